// Outlined lettering: letters by code point, three layers each, spacing and placement.
#include <gtest/gtest.h>

#include "engine/display.h"
#include "kit/strokefont.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

TEST(Strokefont, LettersAreCodePointsOfThreeLayers) {
    test::Harness h(test::emptyStage());
    auto g = display::newGroup(stage::layer(Layer::Scenes));
    struct Case {
        const char* text;
        // Counted in code points, not bytes: "Ñandú" takes 7 bytes in UTF-8 but makes 5 letters.
        size_t letters;
    } cases[] = {{"", 0}, {"Sol", 3}, {"Ñandú", 5}, {"Мир", 3}};
    for (const auto& c : cases) {
        auto w = strokefont::createStroke(g.get(), c.text, 480, 300, 100);
        ASSERT_EQ(w->numChildren(), c.letters) << c.text;
        for (size_t i = 0; i < w->numChildren(); ++i) {
            // The casts rely on createStroke's insertion order: shadow, outline, face. Reordering
            // the layers there breaks these indexes.
            auto* letter = static_cast<Group*>(w->child(i).get());
            ASSERT_EQ(letter->numChildren(), 3u);
            auto* shadow = static_cast<Text*>(letter->child(0).get());
            auto* outline = static_cast<Text*>(letter->child(1).get());
            auto* face = static_cast<Text*>(letter->child(2).get());
            EXPECT_EQ(shadow->text(), face->text());
            EXPECT_EQ(shadow->font, "bubbleboddyExtraBold.ttf");
            EXPECT_EQ(shadow->fontSize, 115);
            EXPECT_EQ(shadow->x, 5);
            EXPECT_EQ(shadow->y, 5);
            // Fill channels are stored as 0 to 1, so they are scaled back to 255 and compared with
            // a tolerance for rounding.
            EXPECT_NEAR(shadow->fill.r * 255, 200, 1e-9);
            EXPECT_NEAR(outline->fill.g * 255, 211, 1e-9);
            EXPECT_EQ(face->font, "bubbleboddyRegular.ttf");
            EXPECT_EQ(face->fontSize, 100);
        }
        if (c.letters == 0) {
            // With no letters the word's box is empty, so the requested point is used without any
            // offset.
            EXPECT_EQ(w->x, 480);
            EXPECT_EQ(w->y, 300);
        } else {
            // Half its width left of x (about centred), a tenth of its height below y.
            Rect b = w->contentBounds();
            EXPECT_NEAR(w->x, 480 - b.width() / 2, 1e-6);
            // The tolerance is needed because the pen starts from 0.85 of the first half width,
            // which leaves the box slightly off centre.
            EXPECT_NEAR((b.xMin + b.xMax) / 2, 480, b.width() / 10);
            EXPECT_NEAR(w->y, 300 + b.height() / 10, 1e-6);
        }
    }
}

// Guards against applying the scale twice or not at all: the letter group is scaled by k, and the
// pen steps and centring offsets are multiplied by k separately.
TEST(Strokefont, HalfSizeHalvesLayersAndSpacing) {
    test::Harness h(test::emptyStage());
    auto g = display::newGroup(stage::layer(Layer::Scenes));
    auto full = strokefont::createStroke(g.get(), "ab", 480, 300, 100);
    auto half = strokefont::createStroke(g.get(), "ab", 480, 300, 50);
    auto* l0 = full->child(0).get();
    auto* h0 = half->child(0).get();
    EXPECT_EQ(h0->xScale, 0.5);
    EXPECT_NEAR(half->contentBounds().width(), full->contentBounds().width() / 2, 1e-6);
    double gapFull = full->child(1)->x - l0->x, gapHalf = half->child(1)->x - h0->x;
    EXPECT_NEAR(gapHalf, gapFull / 2, 1e-6);
    // Neighbours overlap: the pen moves by 0.85 of the two half widths.
    double w0 = l0->width(), w1 = full->child(1)->width();
    Rect b0 = l0->localBounds(), b1 = full->child(1)->localBounds();
    // Box centres are compared, not x values, because createStroke subtracts each letter's own
    // centre offset from the pen.
    double c0 = l0->x + (b0.xMin + b0.xMax) / 2, c1 = full->child(1)->x + (b1.xMin + b1.xMax) / 2;
    EXPECT_NEAR(c1 - c0, 0.85 * (w0 + w1) / 2, 1e-6);
}

}  // namespace
}  // namespace lumo
