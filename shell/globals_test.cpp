/*
 * Checks the boot values, the letterbox arithmetic and the exact log lines of the two measuring
 * routines. The reset test works on the shared instance, while the logging test uses its own
 * Globals objects so that start-up and splash values can be followed in isolation.
 */
#include "shell/globals.h"

#include <gtest/gtest.h>

#include <set>

namespace lumo {

TEST(Globals, ResetGivesBootValues) {
    // Fields are dirtied first, since a fresh instance would pass even if reset did nothing.
    Globals& g = G();
    g.nJuego = 5;
    g.MusicOn = false;
    g.minminutosTenths = 7;
    g.TablaSettings.NumInvitados = 3;
    g.downPress = true;
    g.reset();
    EXPECT_EQ(g.nJuego, 18);
    EXPECT_EQ(g.nivel, 1);
    EXPECT_EQ(g.IDIOMA, 2);
    EXPECT_EQ(g.audioI, "audio_en/");
    EXPECT_EQ(g.mfont, "ComicRelief-Bold.ttf");
    EXPECT_TRUE(g.MusicOn);
    EXPECT_TRUE(g.SoundOn);
    EXPECT_FALSE(g.MainMenu);
    EXPECT_FALSE(g.OptionsMenu);
    EXPECT_FALSE(g.downPress);
    EXPECT_DOUBLE_EQ(g.minminutos(), 1.0);
    EXPECT_EQ(g.TablaSettings.NumInvitados, 0);
    EXPECT_EQ(&g, &G());

    // With three equally likely values, 200 draws practically cannot miss one, so the set shows
    // that the whole range is reached and nothing outside it.
    std::set<int> variants;
    for (int i = 0; i < 200; ++i) {
        g.reset();
        variants.insert(g.ncb);
    }
    EXPECT_EQ(variants, (std::set<int>{1, 2, 3}));
}

TEST(Geometry, LetterboxFromWindowSize) {
    struct Case {
        int w, h;
        double ANCHOt, ALTOt, LEFT, RIGHT, TOP, BOTTOM;
    } cases[] = {
        {960, 720, 960, 720, 0, 960, 0, 720},         // 4:3 at design size
        {2048, 1536, 960, 720, 0, 960, 0, 720},       // 4:3, scaled
        {1280, 720, 1280, 720, -160, 1120, 0, 720},   // 16:9
        {2560, 1440, 1280, 720, -160, 1120, 0, 720},  // 16:9, scaled
        {960, 900, 960, 900, 0, 960, -90, 810},       // taller than 4:3
        {0, 0, 960, 720, 0, 960, 0, 720},             // unusable: the design area
    };
    for (const auto& c : cases) {
        ScreenGeometry s = measureScreen(c.w, c.h);
        // Names the window size in a failure message, since all cases share the same checks.
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(s.ANCHO, 960);
        EXPECT_EQ(s.ALTO, 720);
        EXPECT_EQ(s.ANCHOt, c.ANCHOt);
        EXPECT_EQ(s.ALTOt, c.ALTOt);
        EXPECT_EQ(s.LEFT, c.LEFT);
        EXPECT_EQ(s.RIGHT, c.RIGHT);
        EXPECT_EQ(s.TOP, c.TOP);
        EXPECT_EQ(s.BOTTOM, c.BOTTOM);
    }
    // A non-integral width keeps its fraction.
    EXPECT_NEAR(measureScreen(1366, 768).ANCHOt, 1280.625, 1e-9);
    // The height sets the scale here, 768 / 720 = 1.0667, so the visible height is the design
    // height and only the width grows.
    EXPECT_EQ(measureScreen(1366, 768).ALTOt, 720);
}

TEST(Geometry, StartupAndSplashLogEachValue) {
    Globals g;
    auto log = applyStartupGeometry(g, 1280, 720);
    EXPECT_EQ(log, (std::vector<std::string>{"ANCHO = 960", "ALTO = 720", "ANCHOt = 1280", "ALTOt = 720",
                                             "LEFT = -160", "RIGHT = 1120", "TOP = 0", "BOTTOM = 720"}));
    EXPECT_EQ(g.LEFT, -160);

    // The splash measures only the width again; TOP and BOTTOM keep their start-up values.
    Globals h;
    // This window is too tall, which gives TOP = (720 - 900) / 2 = -90. The second window has
    // scale 1080 / 720 = 1.5 and would give TOP 0 and ALTOt 720, so the old values below prove
    // that they were left alone.
    applyStartupGeometry(h, 960, 900);
    auto again = applySplashGeometry(h, 2560, 1080);
    EXPECT_EQ(again, (std::vector<std::string>{"ANCHO = 960", "ANCHOt = 1706.6666666667",
                                               "LEFT = -373.33333333333", "RIGHT = 1333.3333333333"}));
    EXPECT_EQ(h.TOP, -90);
    EXPECT_EQ(h.ALTOt, 900);

    // One bad side is enough to reject the size. The warning comes before the eight values, which
    // moves ANCHOt from index 2 to 3.
    auto bad = applyStartupGeometry(g, -1, 600);
    ASSERT_EQ(bad.size(), 9u);
    EXPECT_NE(bad[0].find("unusable"), std::string::npos);
    EXPECT_EQ(bad[3], "ANCHOt = 960");
}

}  // namespace lumo
