// The services as the running app sees them: wired into the loop by the runtime.
#include <gtest/gtest.h>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/documents.h"
#include "engine/runtime.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

// The rectangle's handler adds one only for the Began phase, so a tap counts once however many
// phases it sends.
TEST(ServicesInTheLoop, InterstitialTakesEveryTouchUntilClosed) {
    test::Harness h(test::emptyStage());
    auto g = display::newGroup(stage::layer(Layer::Scenes));
    int below = 0;
    auto r = display::newRect(g.get(), 480, 360, 960, 720);
    r->setTouch([&](TouchEvent& e) {
        below += e.phase == TouchPhase::Began;
        return true;
    });
    std::vector<std::string> phases;
    Lifetime owner;
    ads::network1().init(owner, [&](const ads::Event& e) { phases.push_back(e.phase); }, "app");
    ads::network1().load({});
    h.advance(2000);
    // Showing comes only after this check, because an ad still loading would make the later touch
    // results meaningless.
    ASSERT_TRUE(ads::network1().isLoaded());
    ads::network1().show();
    h.advance(100);
    ASSERT_TRUE(ads::showing());
    h.tap(480, 360);
    EXPECT_EQ(below, 0);
    // The close control sits in the top-right corner of the visible area.
    auto close = h.findAll([](const DisplayObject& d) { return d.name == "interstitial.close"; });
    ASSERT_EQ(close.size(), 1u);
    Vec2 c = test::centreOf(close[0]);
    h.tap(c.x, c.y);
    h.advance(100);
    EXPECT_FALSE(ads::showing());
    // The list is compared whole, so it also shows that loading sent no event to this callback.
    EXPECT_EQ(phases, (std::vector<std::string>{"init", "displayed", "closed"}));
    // This is the same point as the first tap. The count going from 0 to 1 proves that the
    // rectangle was reachable all along and that the ad alone held the earlier touch back.
    h.tap(480, 360);
    EXPECT_EQ(below, 1);
}

TEST(ServicesInTheLoop, SoundsRunOnTheVirtualClockAndOverridesApply) {
    // A 500 ms WAV written into a private asset folder.
    test::TempFolder assets("sound");
    ASSERT_TRUE(test::writeWav(assets.path("mp3/beep.wav"), 500, 22050));
    test::HarnessOptions o = test::emptyStage(assets.dir);
    o.platform = "ios";
    o.locale = "ru_RU";
    test::Harness h(o);
    EXPECT_EQ(device::platform(), "ios");
    EXPECT_EQ(device::country(), "RU");
    Lifetime owner;
    // A negative value stands for "not ended yet", which the check at 900 ms relies on.
    double endedAt = -1;
    bool natural = false;
    // One loop means one repeat after the first play, so the sound ends at 2 x 500 = 1000 ms. The
    // callback reads the harness clock, not real time.
    audio::play("mp3/beep.wav", 1, 0, owner, [&](int, bool completed) {
        endedAt = h.now();
        natural = completed;
    });
    h.advance(900);
    EXPECT_LT(endedAt, 0);  // two plays of 500 ms
    h.advance(300);
    EXPECT_NEAR(endedAt, 1000, 40);
    EXPECT_TRUE(natural);
    auto started = audio::takeStarted();
    // The repeat is part of the same start, so one entry is expected, not two.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].file, "mp3/beep.wav");
    EXPECT_EQ(started[0].loops, 1);
}

TEST(ServicesInTheLoop, ADocumentWrittenAgainShowsItsNewContent) {
    test::Harness h(test::emptyStage());
    auto write = [](int w) {
        // Four bytes per pixel and eight rows: a width of 10 needs 320 bytes, with 40 bytes per
        // row.
        std::vector<uint8_t> px(size_t(w) * 8 * 4, 200);
        return documents::writePng("cuadro1.png", px.data(), w, 8, w * 4);
    };
    ASSERT_TRUE(write(10));
    // Reading the size between the two writes matters: a size remembered from here would make the
    // check after the second write fail.
    EXPECT_EQ(display::imageSize("cuadro1.png", BaseDir::Documents).x, 10);
    ASSERT_TRUE(write(20));
    EXPECT_EQ(display::imageSize("cuadro1.png", BaseDir::Documents).x, 20);
    // The resources' file of the same name is another picture.
    EXPECT_EQ(display::imageSize("cuadro1.png").x, 0);
}

}  // namespace
}  // namespace lumo
