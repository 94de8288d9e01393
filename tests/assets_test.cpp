// Checks that the asset files the code names exist in assets/.
//
// Two sources of names:
//  1. Every string literal in engine/, shell/, kit/ and games/ (*.cpp, *.h, unit tests excluded) that ends
//     in an asset extension. Fragments that the code joins to other text are skipped: literals starting
//     with '.', '_' or '/', holding '%', '{', whitespace or "://". A literal is found when it exists
//     relative to assets/, or under every voice folder (audio_en/, audio_fr/, audio_ru/: the code prefixes
//     voices with the chosen folder), or under a folder the source file declares with a comment
//     `assets-base: juego25/` (for scenes that prefix their own folder). A line carrying the comment
//     `assets-ignore` is not checked (files written at run time, test fixtures).
//  2. tests/asset_patterns.txt: names that the code builds from numbers or other names. Each line is a
//     path with optional `{a..b}` number ranges and `{x,y,z}` alternatives; every expansion must exist.
//     Lines starting with '#' are comments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = LUMO_SOURCE_DIR;
const fs::path kAssets = LUMO_SOURCE_ASSETS;
const char* const kVoiceFolders[] = {"audio_en/", "audio_fr/", "audio_ru/"};

bool hasAssetExtension(const std::string& s) {
    static const std::regex ext(R"(\.(png|jpg|mp3|ogg|wav|json|atlas|ttf|csv)$)", std::regex::icase);
    return std::regex_search(s, ext);
}

bool isFragment(const std::string& s) {
    if (s.empty() || s[0] == '.' || s[0] == '_' || s[0] == '/') return true;
    for (char c : s)
        if (c == '%' || c == '{' || c == ' ' || c == '\t' || c == '\\') return true;
    return s.find("://") != std::string::npos;
}

// Expands `{a..b}` ranges and `{x,y}` lists, left to right.
std::vector<std::string> expand(const std::string& pattern) {
    auto open = pattern.find('{');
    if (open == std::string::npos) return {pattern};
    auto close = pattern.find('}', open);
    if (close == std::string::npos) return {pattern};
    std::string inner = pattern.substr(open + 1, close - open - 1);
    std::string head = pattern.substr(0, open), tail = pattern.substr(close + 1);
    std::vector<std::string> choices;
    auto dots = inner.find("..");
    if (dots != std::string::npos) {
        int a = std::stoi(inner.substr(0, dots)), b = std::stoi(inner.substr(dots + 2));
        for (int i = a; i <= b; ++i) choices.push_back(std::to_string(i));
    } else {
        std::stringstream ss(inner);
        for (std::string item; std::getline(ss, item, ',');) choices.push_back(item);
    }
    std::vector<std::string> out;
    for (const auto& c : choices)
        for (auto& rest : expand(tail)) out.push_back(head + c + rest);
    return out;
}

struct Literal {
    std::string text;
    std::string where;  // file:line
    std::vector<std::string> bases;
};

std::vector<Literal> scanSources() {
    static const std::regex literal(R"lit("((?:[^"\\\n]|\\.)*)")lit");
    static const std::regex base(R"(assets-base:\s*(\S+))");
    std::vector<Literal> found;
    for (const char* dir : {"engine", "shell", "kit", "games"}) {
        fs::path root = kSource / dir;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::string name = entry.path().filename().string();
            std::string ext = entry.path().extension().string();
            if ((ext != ".cpp" && ext != ".h") || name.ends_with("_test.cpp")) continue;
            std::ifstream in(entry.path());
            std::vector<std::string> lines;
            std::vector<std::string> bases;
            for (std::string line; std::getline(in, line);) {
                lines.push_back(line);
                std::smatch m;
                if (std::regex_search(line, m, base)) bases.push_back(m[1].str());
            }
            for (size_t i = 0; i < lines.size(); ++i) {
                const std::string& line = lines[i];
                if (line.find("assets-ignore") != std::string::npos) continue;
                for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
                    std::string text = (*it)[1].str();
                    if (!hasAssetExtension(text) || isFragment(text)) continue;
                    found.push_back({text, fs::relative(entry.path(), kSource).string() + ":" + std::to_string(i + 1),
                                     bases});
                }
            }
        }
    }
    return found;
}

bool existsAsset(const std::string& rel) { return fs::is_regular_file(kAssets / rel); }

// Empty when the literal names existing files; otherwise what is missing.
std::string checkLiteral(const Literal& lit) {
    if (existsAsset(lit.text)) return "";
    for (const auto& b : lit.bases)
        if (existsAsset(b + lit.text)) return "";
    std::string missingVoices;
    int present = 0;
    for (const char* v : kVoiceFolders) {
        if (existsAsset(std::string(v) + lit.text))
            ++present;
        else
            missingVoices += std::string(" ") + v + lit.text;
    }
    if (present == 3) return "";
    if (present > 0) return "voice missing in some languages:" + missingVoices;
    return "no such asset";
}

TEST(Assets, PatternExpansion) {
    EXPECT_EQ(expand("a{1..3}.png"), (std::vector<std::string>{"a1.png", "a2.png", "a3.png"}));
    EXPECT_EQ(expand("{x,y}/f{0..1}.mp3"),
              (std::vector<std::string>{"x/f0.mp3", "x/f1.mp3", "y/f0.mp3", "y/f1.mp3"}));
    EXPECT_EQ(expand("plain.json"), (std::vector<std::string>{"plain.json"}));
}

TEST(Assets, FragmentsAreNotChecked) {
    EXPECT_TRUE(isFragment(".png"));
    EXPECT_TRUE(isFragment("_ru.png"));
    EXPECT_TRUE(isFragment("/fondo.png"));
    EXPECT_TRUE(isFragment("juego%d/fondo.png"));
    EXPECT_FALSE(isFragment("juego1/fondo1.png"));
    EXPECT_TRUE(hasAssetExtension("skelo/tumbo/tumbo.ATLAS"));
    EXPECT_FALSE(hasAssetExtension("notes.txt"));
}

TEST(Assets, EveryPathWrittenInTheCodeExists) {
    ASSERT_TRUE(fs::is_directory(kAssets)) << kAssets;
    std::vector<std::string> problems;
    for (const auto& lit : scanSources()) {
        std::string why = checkLiteral(lit);
        if (!why.empty()) problems.push_back(lit.where + ": \"" + lit.text + "\": " + why);
    }
    std::string all;
    for (const auto& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " asset path(s) named in the code are missing:" << all;
}

TEST(Assets, EveryDeclaredPatternExists) {
    std::ifstream in(kSource / "tests" / "asset_patterns.txt");
    ASSERT_TRUE(in.good()) << "tests/asset_patterns.txt is missing";
    std::vector<std::string> missing;
    size_t checked = 0;
    for (std::string line; std::getline(in, line);) {
        auto start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start, line.find_last_not_of(" \t\r") - start + 1);
        for (const auto& path : expand(line)) {
            ++checked;
            if (!existsAsset(path)) missing.push_back(path);
        }
    }
    EXPECT_GT(checked, 0u);
    std::string all;
    for (const auto& m : missing) all += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " declared asset(s) missing:" << all;
}

}  // namespace
