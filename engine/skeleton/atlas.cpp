/*
 * Turns atlas text into an Atlas in one pass over its lines. The first line without a colon at the
 * start of the text or after a blank line names a page; later ones name regions of that page.
 * Lines with a colon set values on the open region, or on the page while no region is open. A
 * region is gathered in a Pending and enters the atlas only when the next name, a blank line or
 * the end of the text closes it, so its keys may come in any order.
 */
#include "engine/skeleton/atlas.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/log.h"

namespace lumo {
namespace {

// Also strips the '\r' that CRLF text leaves on each line, since parseAtlas() splits at '\n' only.
// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// "a, b, c" -> whole numbers; nullopt unless exactly `count` numbers are found.
std::optional<std::vector<int>> ints(std::string_view value, size_t count) {
    std::vector<int> out;
    while (true) {
        size_t comma = value.find(',');
        // With no comma left, substr takes the rest as the last part. An empty part, as in "1,,2",
        // fails below instead of counting as 0.
        std::string_view part = trim(value.substr(0, comma));
        double d = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), d);
        // from_chars stops at the first character it cannot use, so the ptr check is what rejects
        // "12px". It does accept "nan" and "inf", which have no whole number to round to.
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || !std::isfinite(d))
            return std::nullopt;
        // Fractions are rounded, halves away from zero: "2.5" gives 3 and "-2.5" gives -3.
        out.push_back(int(std::lround(d)));
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

// A region still being read. The flags are needed because 0 is a legal position and size, so the
// values alone cannot show that a key was missing.
struct Pending {
    AtlasRegion region;
    bool hasXY = false, hasSize = false, hasOrig = false;
    int line = 0;
};

}  // namespace

// Linear search; among duplicate names the first in the text wins. The pointer goes into regions,
// so adding regions can invalidate it.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    for (const AtlasRegion& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

Atlas parseAtlas(std::string_view text, std::string_view where) {
    Atlas atlas;
    std::optional<Pending> pending;
    bool expectPage = true;
    int lineNo = 0;
    // "%.*s" takes its length as an int, and a string_view need not end in a null character.
    const int w = int(where.size());

    // Closes the open region, if there is one: stores it or logs why it is dropped.
    auto finish = [&] {
        if (!pending) return;
        Pending& p = *pending;
        if (!p.hasXY || !p.hasSize) {
            logf("atlas: region \"%s\" without xy or size dropped (line %d of %.*s)", p.region.name.c_str(),
                 p.line, w, where.data());
        } else {
            // Decided only here because size may come after other keys. A 40 x 16 region without
            // orig or offsets gets the original size 40 x 16.
            if (!p.hasOrig) {
                p.region.origWidth = p.region.width;
                p.region.origHeight = p.region.height;
            }
            atlas.regions.push_back(std::move(p.region));
        }
        pending.reset();
    };
    auto bad = [&](std::string_view line) {
        logf("atlas: bad line %d \"%.*s\" in %.*s", lineNo, int(line.size()), line.data(), w, where.data());
    };

    size_t pos = 0;
    // When the text ends in '\n', pos equals the size once more and gives a last empty line; pos
    // then becomes size + 1 and the loop ends.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        ++lineNo;

        if (line.empty()) {
            finish();
            expectPage = true;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            // Must run before emplace() below, which would discard the region still open.
            finish();
            if (expectPage) {
                atlas.pages.push_back(AtlasPage{std::string(line), 0, 0});
                expectPage = false;
            } else {
                pending.emplace();
                pending->region.name = std::string(line);
                pending->region.page = int(atlas.pages.size()) - 1;
                pending->line = lineNo;
            }
            continue;
        }
        if (expectPage) {
            // A key before any page line: nothing to attach it to.
            bad(line);
            continue;
        }
        std::string_view key = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));

        if (!pending) {
            // There is a last page here, because expectPage turns false only when a page has been
            // added.
            AtlasPage& page = atlas.pages.back();
            if (key == "size") {
                if (auto v = ints(value, 2); v && (*v)[0] > 0 && (*v)[1] > 0) {
                    page.width = (*v)[0];
                    page.height = (*v)[1];
                } else {
                    bad(line);
                }
            } else if (key != "format" && key != "filter" && key != "repeat" && key != "pma") {
                // The four keys named above are legal but change nothing in the result, so they
                // pass without a log line.
                bad(line);
            }
            continue;
        }

        AtlasRegion& r = pending->region;
        if (key == "rotate") {
            // Only a quarter turn can be stored; another angle, such as 180, is logged and leaves
            // the flag as it was.
            if (value == "true" || value == "90") {
                r.rotated = true;
            } else if (value == "false" || value == "0") {
                r.rotated = false;
            } else {
                bad(line);
            }
        } else if (key == "xy") {
            if (auto v = ints(value, 2)) {
                r.x = (*v)[0];
                r.y = (*v)[1];
                pending->hasXY = true;
            } else {
                bad(line);
            }
        } else if (key == "size") {
            if (auto v = ints(value, 2); v && (*v)[0] >= 0 && (*v)[1] >= 0) {
                r.width = (*v)[0];
                r.height = (*v)[1];
                pending->hasSize = true;
            } else {
                bad(line);
            }
        } else if (key == "bounds") {
            // Position and size in one key: "5, 6, 7, 8" is a 7 x 8 image at (5, 6). The position
            // may be negative, the size may not.
            if (auto v = ints(value, 4); v && (*v)[2] >= 0 && (*v)[3] >= 0) {
                r.x = (*v)[0];
                r.y = (*v)[1];
                r.width = (*v)[2];
                r.height = (*v)[3];
                pending->hasXY = pending->hasSize = true;
            } else {
                bad(line);
            }
        } else if (key == "orig") {
            if (auto v = ints(value, 2); v && (*v)[0] >= 0 && (*v)[1] >= 0) {
                r.origWidth = (*v)[0];
                r.origHeight = (*v)[1];
                pending->hasOrig = true;
            } else {
                bad(line);
            }
        } else if (key == "offset") {
            if (auto v = ints(value, 2)) {
                r.offsetX = (*v)[0];
                r.offsetY = (*v)[1];
            } else {
                bad(line);
            }
        } else if (key == "offsets") {
            // Offset and original size in one key: "1, 2, 9, 10" is offset (1, 2) in a 9 x 10
            // original. Setting hasOrig keeps finish() from overwriting that size.
            if (auto v = ints(value, 4); v && (*v)[2] >= 0 && (*v)[3] >= 0) {
                r.offsetX = (*v)[0];
                r.offsetY = (*v)[1];
                r.origWidth = (*v)[2];
                r.origHeight = (*v)[3];
                pending->hasOrig = true;
            } else {
                bad(line);
            }
        } else if (key == "index") {
            if (auto v = ints(value, 1)) {
                r.index = (*v)[0];
            } else {
                bad(line);
            }
        } else {
            bad(line);
        }
    }
    // Text that does not end in a newline leaves its last region open.
    finish();

    // Such pages are logged but kept, since removing one would shift the page indexes held by the
    // regions.
    for (const AtlasPage& page : atlas.pages)
        if (page.width <= 0 || page.height <= 0)
            logf("atlas: page \"%s\" has no size in %.*s", page.name.c_str(), w, where.data());
    return atlas;
}

}  // namespace lumo
