/*
 * Saves and loads JSON tables as named files in one folder, on top of a crash-safe write that
 * other code can call too. A save checks the name, encodes the table and stages the bytes in a
 * temporary file, which replaces the real one only after it has been written, synced and closed. A
 * load checks the text before decoding it and renames a file that does not parse. The folder and
 * the test fault hook are process-wide state; until setDir() gives a folder, save() returns false
 * and load() returns null.
 */
#include "engine/tablefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace lumo {
namespace fileio {
namespace {

std::function<bool(WriteStep)> g_fault;

bool faultAt(WriteStep s) {
    return g_fault && g_fault(s);
}

// "a.json" gives ".", "/a.json" gives "/" and "/data/a.json" gives "/data".
std::string parentDir(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// Flushes the folder entry so that a finished rename survives a power loss. Errors are ignored,
// because the rename has already taken effect by then.
void syncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool writeAllFd(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may accept fewer bytes than asked: if it takes 4 of 10, the loop goes on with
        // the last 6.
        p += w;
        n -= size_t(w);
    }
    return true;
}

bool fail(const std::string& path, const char* step, const std::string& tmp) {
    logf("file: cannot save %s (%s failed: %s); the previous content is kept", path.c_str(), step,
         errno ? std::strerror(errno) : "fault");
    if (!tmp.empty()) ::unlink(tmp.c_str());
    return false;
}

bool renameInto(const std::string& tmp, const std::string& path) {
    if (faultAt(WriteStep::Rename) || std::rename(tmp.c_str(), path.c_str()) != 0)
        return fail(path, "rename", tmp);
    syncDir(parentDir(path));
    return true;
}

}  // namespace

// The temporary file sits in the same folder as the target, since rename() replaces a file
// atomically only within one file system.
std::string tempPath(const std::string& path) {
    return path + ".tmp";
}

void setFaultHook(std::function<bool(WriteStep)> hook) {
    g_fault = std::move(hook);
}

bool writeAtomic(const std::string& path, const std::string& bytes) {
    const std::string tmp = tempPath(path);
    errno = 0;
    int fd = faultAt(WriteStep::Open) ? -1 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return fail(path, "open", "");
    bool ok;
    if (faultAt(WriteStep::Write)) {
        writeAllFd(fd, bytes.data(), bytes.size() / 2);
        // This failure is simulated, so errno is cleared to make fail() log "fault" instead of a
        // system error.
        errno = 0;
        ok = false;
    } else {
        ok = writeAllFd(fd, bytes.data(), bytes.size());
    }
    if (!ok) {
        ::close(fd);
        return fail(path, "write", tmp);
    }
    if (faultAt(WriteStep::Sync) || ::fsync(fd) != 0) {
        ::close(fd);
        return fail(path, "sync", tmp);
    }
    // Some file systems report a delayed write error only at close, so this result also decides
    // whether the rename may go ahead.
    if (::close(fd) != 0) return fail(path, "close", tmp);
    return renameInto(tmp, path);
}

bool commitTemp(const std::string& tmpPath, const std::string& path) {
    errno = 0;
    // A temporary file written by someone else (an encoder) is synced here first.
    int fd = ::open(tmpPath.c_str(), O_RDONLY);
    if (fd < 0) return fail(path, "open", tmpPath);
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) return fail(path, "sync", tmpPath);
    return renameInto(tmpPath, path);
}

std::string moveAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        // rename() would replace an existing file, so taken numbers are skipped: with .corrupt-1
        // present the file becomes .corrupt-2. Once all 999 are taken, the file stays where it is.
        if (isFile(aside) || std::filesystem::exists(aside)) continue;
        if (std::rename(path.c_str(), aside.c_str()) != 0) {
            logf("file: cannot move %s aside: %s", path.c_str(), std::strerror(errno));
            return "";
        }
        syncDir(parentDir(path));
        return aside;
    }
    logf("file: cannot move %s aside: too many old copies", path.c_str());
    return "";
}

// An empty file counts as read and gives an empty string. `out` is changed only on success.
bool readAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A NUL is refused because c_str() would end the path there and name a different file.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace fileio

namespace tablefile {
namespace {
std::string g_dir;

std::string pathFor(const std::string& name, const char* what) {
    if (!fileio::isPlainName(name)) {
        logf("table: refused %s of \"%s\": not a plain file name", what, name.c_str());
        return "";
    }
    if (g_dir.empty()) {
        logf("table: cannot %s %s: no writable folder set", what, name.c_str());
        return "";
    }
    return g_dir + "/" + name;
}
}  // namespace

void setDir(const std::string& dir) {
    // Trailing slashes are dropped because pathFor() adds its own: "/data//" becomes "/data",
    // while the size check keeps "/" whole.
    g_dir = dir;
    while (g_dir.size() > 1 && g_dir.back() == '/') g_dir.pop_back();
    if (g_dir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(g_dir, ec);
    if (ec) logf("table: cannot create folder %s: %s", g_dir.c_str(), ec.message().c_str());
}

const std::string& dir() {
    return g_dir;
}

bool save(const std::string& name, const Json& table) {
    std::string path = pathFor(name, "save");
    if (path.empty()) return false;
    return fileio::writeAtomic(path, jsonEncode(table));
}

Json load(const std::string& name) {
    std::string path = pathFor(name, "load");
    if (path.empty()) return Json();
    std::string text;
    if (!fileio::readAll(path, text)) {
        logf("table: no file %s", name.c_str());
        return Json();
    }
    // An empty file is not valid JSON either, so it is moved aside like a truncated one.
    if (!Json::accept(text)) {
        std::string aside = fileio::moveAside(path);
        logf("table: %s is not valid JSON%s%s", name.c_str(), aside.empty() ? "" : "; moved aside to ",
             aside.c_str());
        return Json();
    }
    return jsonDecode(text, path);
}

}  // namespace tablefile
}  // namespace lumo
