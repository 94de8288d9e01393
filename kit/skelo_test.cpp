// Characters: loading, the per-frame step, decay and mirroring.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

#include "engine/runtime.h"
#include "kit/kit_fixture.h"
#include "kit/skelo.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

GroupPtr layerGroup() {
    return display::newGroup(stage::layer(Layer::Scenes));
}

TEST(Skelo, DecayIsPerFrameAndStopsJustUnderTheFloor) {
    test::Harness h(test::emptyStage(kit::testing::fixtureAssets()));
    auto g = layerGroup();
    SkeletonList decaying(SkeletonList::Start::ModuleLoad, SkeletonDecay{0.8, 0.9991});
    SkeletonList plain;
    auto fast = loadSkeleton(g.get(), "tumbo", 100, 500, 1, 1, "reposo", 0.9, "normal");
    auto atFloor = loadSkeleton(g.get(), "zelia", 300, 500, 1, 1, "reposo", 0.8, "normal");
    auto slow = loadSkeleton(g.get(), "pirla", 500, 500, 1, 1, "reposo", 0.7, "normal");
    decaying.add(fast);
    decaying.add(atFloor);
    plain.add(slow);
    decaying.start(appLife());
    plain.start(appLife());
    h.advance(130 * test::Harness::kFrame);
    EXPECT_GT(fast.skeleton->animSpeed, 0.8);
    h.frame();
    EXPECT_LT(fast.skeleton->animSpeed, 0.8);
    EXPECT_NEAR(fast.skeleton->animSpeed, 0.7999, 0.0001);
    double settled = fast.skeleton->animSpeed;
    h.advance(1000);
    EXPECT_EQ(fast.skeleton->animSpeed, settled);
    EXPECT_EQ(atFloor.skeleton->animSpeed, 0.8);
    EXPECT_EQ(slow.skeleton->animSpeed, 0.7);
    // Raising it again starts a new decay.
    fast.skeleton->animSpeed = 2;
    h.frame();
    EXPECT_NEAR(fast.skeleton->animSpeed, 2 * 0.9991, 1e-12);
}

TEST(Skelo, ACharacterLoadedDuringPlayShowsOnTheNextFramePosed) {
    test::Harness h(test::emptyStage(kit::testing::fixtureAssets()));
    auto g = layerGroup();
    SkeletonList list;
    list.start(appLife());
    h.advance(500);
    auto c = loadSkeleton(g.get(), "tumbo", 200, 600, 1, 1, "salto", 1, "normal");
    list.add(c);
    EXPECT_EQ(c.skeleton->group->parent(), g.get());
    EXPECT_EQ(g->child(g->numChildren() - 1), c.skeleton->group);
    EXPECT_FALSE(c.skeleton->group->isVisible);
    EXPECT_EQ(c.state->currentName(0), "salto");
    EXPECT_TRUE(c.state->isLooping(0));
    h.frame();
    EXPECT_TRUE(c.skeleton->group->isVisible);
    // Posed in its start animation: the head turned by the jump's 20 degrees.
    const Bone* head = c.skeleton->runtime().findBone("head");
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(c.skeleton->display->quads().empty());
    EXPECT_EQ(c.skeleton->runtime().bones()[2].rotation, 20);
    // A scene hides a character through alpha: the step shows every group on every frame.
    c.skeleton->group->isVisible = false;
    h.frame();
    EXPECT_TRUE(c.skeleton->group->isVisible);
}

TEST(Skelo, MirroredCharacterStandsUprightFacingTheOtherWay) {
    test::Harness h(test::emptyStage(kit::testing::fixtureAssets()));
    auto g = layerGroup();
    SkeletonList list;
    auto normal = loadSkeleton(g.get(), "pirla", 300, 500, 1, 1, "reposo", 1, "normal");
    auto mirrored = loadSkeleton(g.get(), "pirla", 600, 500, -1, 1, "reposo", 1, "normal");
    list.add(normal);
    list.add(mirrored);
    list.start(appLife());
    h.frame();
    // The group keeps scale 1; the mirror lies on the skeleton root.
    EXPECT_EQ(mirrored.skeleton->group->xScale, 1);
    Rect a = normal.skeleton->display->localBounds();
    Rect b = mirrored.skeleton->display->localBounds();
    ASSERT_FALSE(a.empty());
    // Upright: the body lies above the root (negative y on the screen).
    EXPECT_LT(a.yMin, -50);
    EXPECT_LE(a.yMax, 0.01);
    EXPECT_NEAR(b.yMin, a.yMin, 1e-4);
    // Mirrored: the first quad's top-left corner lands on the other side.
    const auto& qa = normal.skeleton->display->quads()[0].corners[0];
    const auto& qb = mirrored.skeleton->display->quads()[0].corners[0];
    EXPECT_NEAR(qb.x, -qa.x, 1e-4);
    EXPECT_NEAR(qb.y, qa.y, 1e-4);
    // Turning the group round (as scenes do) flips it back without changing its size.
    mirrored.skeleton->group->xScale = -1;
    Rect cb = mirrored.skeleton->group->contentBounds();
    EXPECT_NEAR(cb.width(), a.width(), 1e-3);
}

TEST(Skelo, RememberedTimeStartsAtModuleLoadOrZero) {
    test::Harness h(test::emptyStage(kit::testing::fixtureAssets()));
    h.advance(1000);
    auto g = layerGroup();
    SkeletonList fromLoad(SkeletonList::Start::ModuleLoad);
    SkeletonList fromZero(SkeletonList::Start::Zero);
    auto a = loadSkeleton(g.get(), "tumbo", 0, 0, 1, 1, "reposo", 1, "normal");
    auto b = loadSkeleton(g.get(), "tumbo", 0, 0, 1, 1, "reposo", 0.5, "normal");
    fromLoad.add(a);
    fromZero.add(b);
    double t = runtime::now();
    fromLoad.update(t + 100);
    fromZero.update(t + 100);
    EXPECT_NEAR(a.state->trackTime(0), 0.1, 1e-6);
    EXPECT_NEAR(b.state->trackTime(0), (t + 100) / 1000 * 0.5, 1e-6);  // two handles, own speeds
    // An empty list only moves its remembered time.
    SkeletonList empty;
    empty.update(t + 500);
    EXPECT_EQ(empty.rememberedTime(), t + 500);
}

TEST(Skelo, MissingCharacterGivesAHandleThatDrawsNothing) {
    test::Harness h(test::emptyStage(kit::testing::fixtureAssets()));
    auto g = layerGroup();
    SkeletonList list;
    auto c = loadSkeleton(g.get(), "nadie", 10, 20, 1, 1, "reposo", 1, "normal");
    ASSERT_TRUE(c);
    list.add(c);
    list.update(100);
    EXPECT_TRUE(c.skeleton->display->quads().empty());
    EXPECT_EQ(c.skeleton->group->x, 10);
    EXPECT_TRUE(h.logged("nadie"));
    // An unknown animation is logged; the character keeps its current one.
    auto d = loadSkeleton(g.get(), "tumbo", 0, 0, 1, 1, "reposo", 1, "normal");
    EXPECT_FALSE(d.state->setAnimation(0, "volar", true));
    EXPECT_EQ(d.state->currentName(0), "reposo");
}

// The display adapter draws the page's regions where the skeleton puts them, mirrored too.
TEST(Skelo, CharactersDrawTheirPageRegions) {
    auto o = test::emptyStage(kit::testing::fixtureAssets());
    o.draw = true;
    test::Harness h(o);
    auto g = layerGroup();
    SkeletonList list;
    list.add(loadSkeleton(g.get(), "tumbo", 200, 600, 1, 1, "reposo", 1, "normal"));
    list.add(loadSkeleton(g.get(), "pirla", 600, 600, -1, 1, "reposo", 1, "buzo"));
    list.start(appLife());
    h.frame();
    std::string file = (std::filesystem::path(h.prefDir()) / "chars.png").string();
    ASSERT_TRUE(h.screenshot(file));
    SDL_Surface* s = IMG_Load(file.c_str());
    ASSERT_NE(s, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    auto px = [&](int x, int y) {
        const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Body: 32 x 48 standing on the root; head: 24 x 24, 60 units above it.
    EXPECT_EQ(px(200, 580), (std::array<int, 3>{230, 120, 40}));
    EXPECT_EQ(px(200, 540), (std::array<int, 3>{255, 220, 180}));
    EXPECT_NE(px(200, 610), (std::array<int, 3>{230, 120, 40}));  // nothing below the root
    EXPECT_NE(px(222, 580), (std::array<int, 3>{230, 120, 40}));  // nor beside the body
    EXPECT_EQ(px(600, 580), (std::array<int, 3>{60, 140, 220}));
    EXPECT_EQ(px(600, 540), (std::array<int, 3>{80, 80, 90}));  // the diving skin's head
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace lumo
