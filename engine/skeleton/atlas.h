#pragma once
// Texture atlas in the libGDX text format (see engine/skeleton/FORMAT.md). Plain data, no SDL:
// the display adapter draws every region from the character's one page image.
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct AtlasPage {
    std::string name;  // the page line (informative; the image drawn is always the character's .png)
    int width = 0;     // page image size in pixels, from "size:"
    int height = 0;
};

struct AtlasRegion {
    std::string name;
    int page = 0;          // index into Atlas::pages
    bool rotated = false;  // stored turned 90 degrees clockwise on the page
    int x = 0, y = 0;      // top-left of the packed rectangle on the page, pixels, y down
    int width = 0;         // packed image size as drawn (before turning)
    int height = 0;
    int origWidth = 0;  // original image size before transparent edges were stripped
    int origHeight = 0;
    int offsetX = 0;  // packed image inside the original: from its left edge
    int offsetY = 0;  // ... and from its bottom edge
    int index = -1;
};

struct Atlas {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;

    const AtlasRegion* findRegion(std::string_view name) const;
    bool empty() const { return regions.empty(); }
};

// Parses atlas text. Never throws: bad lines are logged ("atlas: ..." with `where` and the line number)
// and skipped, a region without position or size is dropped, and whatever could be read is returned.
Atlas parseAtlas(std::string_view text, std::string_view where = "");

}  // namespace lumo
