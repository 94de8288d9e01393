/*
 * Runs parseAtlas() on short texts and checks both the atlas and the log lines that a LogCapture
 * collects. One test reads well-formed text and expects no log line; the other mixes in bad lines
 * and expects one log line per problem with the rest kept.
 */
#include "engine/skeleton/atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

using test::LogCapture;

TEST(Atlas, ReadsPageAndRegionsWithRotationOffsetsAndCrLf) {
    // Mixes CRLF and LF line ends, starts with a blank line, and writes the last region with the
    // combined keys bounds and offsets.
    const char* text =
        "\r\ndemo.png\r\nsize: 256, 128\r\nformat: RGBA8888\r\nfilter: Linear,Linear\r\nrepeat: none\r\n"
        "head\r\n  rotate: false\r\n  xy: 2, 4\r\n  size: 96, 104\r\n  orig: 100, 110\r\n  offset: 1, 3\r\n"
        "  index: -1\r\n"
        "eye\r\n  rotate: true\r\n  xy: 100, 2\r\n  size: 40, 16\r\n"
        "new\n  bounds: 5, 6, 7, 8\n  offsets: 1, 2, 9, 10\n  rotate: 90\n";
    LogCapture log;
    Atlas a = parseAtlas(text, "demo.atlas");
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    ASSERT_EQ(a.pages.size(), 1u);
    EXPECT_EQ(a.pages[0].name, "demo.png");
    EXPECT_EQ(a.pages[0].width, 256);
    EXPECT_EQ(a.pages[0].height, 128);
    ASSERT_EQ(a.regions.size(), 3u);

    const AtlasRegion* head = a.findRegion("head");
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->rotated);
    EXPECT_EQ(head->x, 2);
    EXPECT_EQ(head->y, 4);
    EXPECT_EQ(head->width, 96);
    EXPECT_EQ(head->height, 104);
    EXPECT_EQ(head->origWidth, 100);
    EXPECT_EQ(head->origHeight, 110);
    EXPECT_EQ(head->offsetX, 1);
    EXPECT_EQ(head->offsetY, 3);

    const AtlasRegion* eye = a.findRegion("eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_TRUE(eye->rotated);
    EXPECT_EQ(eye->origWidth, 40);  // orig defaults to size
    EXPECT_EQ(eye->origHeight, 16);

    const AtlasRegion* n = a.findRegion("new");
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->rotated);
    EXPECT_EQ(n->x, 5);
    EXPECT_EQ(n->height, 8);
    EXPECT_EQ(n->offsetY, 2);
    EXPECT_EQ(n->origWidth, 9);
    EXPECT_EQ(a.findRegion("missing"), nullptr);
}

TEST(Atlas, BadInputIsLoggedAndTheRestKept) {
    const char* text =
        "page.png\nsize: 64\n"  // bad size
        "a\n  xy: 1, 2\n  size: 3, 4\n  weird: 1\n"
        "b\n  size: 3, 4\n"  // no xy: dropped
        "c\n  xy: one, 2\n  rotate: maybe\n  xy: 0, 0\n  size: 1, 1\n";
    LogCapture log;
    Atlas a = parseAtlas(text, "bad.atlas");
    // "c" survives its unreadable xy because the later "xy: 0, 0" still sets the position.
    ASSERT_EQ(a.regions.size(), 2u);
    EXPECT_EQ(a.regions[0].name, "a");
    EXPECT_EQ(a.regions[1].name, "c");
    // "size: 64" has one number where two are needed, so the page stays with its default size.
    EXPECT_EQ(a.pages[0].width, 0);
    // size, weird, b dropped, xy, rotate, and the page without a size.
    EXPECT_EQ(log.lines.size(), 6u);
    for (const std::string& l : log.lines) EXPECT_NE(l.find("atlas: "), std::string::npos) << l;

    EXPECT_TRUE(parseAtlas("").empty());
    // A key before any page line is skipped, so no region comes of it.
    EXPECT_TRUE(parseAtlas("size: 2, 2\n").empty());
}

}  // namespace
}  // namespace lumo
