// Masks, fill effects, distortion, additive blending, snapshot canvas, sprites and emitters,
// checked on rendered pixels (offscreen opengles2) with a tolerance.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/canvas.h"
#include "engine/effects.h"
#include "engine/emitter.h"
#include "engine/gfx/test_images.h"
#include "engine/outline.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "engine/tween.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;
using gfx::ImageData;

// One pixel read back from a picture, 0 to 255 a channel, widened to int so that differences can
// go negative.
struct Rgba {
    int r, g, b, a;
};

// Fixture pictures written into a fresh asset folder for each test.
class Graphics : public ::testing::Test {
  protected:
    // The pictures are on disk before the harness starts on the same folder. A failed assertion
    // directly in here keeps the test body from running, while TearDown still runs.
    void SetUp() override {
        // 100 x 100 red square; its mask: left half white, right half black.
        write("red.png", gfx::testing::filled(100, 100, 255, 0, 0, 255));
        // Both halves are opaque, so a mask test on this picture depends on brightness and not on
        // alpha.
        ImageData half = gfx::testing::filled(100, 100, 0, 0, 0, 255);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 50; ++x) half.at(x, y)[0] = half.at(x, y)[1] = half.at(x, y)[2] = 255;
        write("half.png", half);
        // A white 20 x 20 square in a 60 x 60 transparent picture.
        ImageData sq(60, 60);
        for (int y = 20; y < 40; ++y)
            for (int x = 20; x < 40; ++x)
                sq.at(x, y)[0] = sq.at(x, y)[1] = sq.at(x, y)[2] = sq.at(x, y)[3] = 255;
        write("square.png", sq);
        ImageData disc(100, 100), ring(100, 100);
        gfx::testing::paintRing(disc, 50, 50, 40);
        gfx::testing::paintRing(ring, 50, 50, 40, 20);
        write("disc.png", disc);
        write("ring.png", ring);
        // A sheet of four 10 x 10 frames, frame k filled with grey level 60 * k.
        ImageData sheet(40, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = sheet.at(x, y);
                // x / 10 is the 0-based frame, so columns 30..39 get 60 * 4 = 240. Sprite tests
                // read the frame number back from this grey level.
                p[0] = p[1] = p[2] = uint8_t(60 * (x / 10 + 1));
                p[3] = 255;
            }
        write("sheet.png", sheet);
        test::HarnessOptions o = test::emptyStage(dir_);
        o.draw = true;
        h_ = std::make_unique<test::Harness>(o);
        ASSERT_NE(runtime::renderer(), nullptr)
            << "these tests need a GPU renderer (SDL_RENDER_DRIVER=opengles2)";
        root_ = display::newGroup(stage::layer(Layer::Scenes));
        auto bg = display::newRect(root_.get(), 480, 360, 960, 720);
        // Blue fills the stage behind every test object, so a pixel that is hidden or transparent
        // reads as blue.
        bg->setFillColor(0, 0, 1);
    }
    void TearDown() override {
        // The group is let go while the harness whose stage it was added to still exists.
        root_.reset();
        h_.reset();
    }
    void write(const std::string& name, const ImageData& img) {
        // A failed assertion leaves only this helper; the caller carries on with the test already
        // marked as failed.
        ASSERT_TRUE(canvas::savePng(img, dir_ + "/" + name, {0, 0, 0, 0}));
    }
    // The screen as it is drawn now.
    ImageData shot() {
        // Each call overwrites the same file, so a test that compares two moments keeps the
        // returned pictures.
        std::string f = dir_ + "/shot.png";
        EXPECT_TRUE(h_->screenshot(f));
        return load(f);
    }
    // A file that cannot be loaded gives an empty picture, which is why callers check its width
    // before reading pixels from a saved file.
    static ImageData load(const std::string& f) {
        ImageData img;
        SDL_Surface* s = IMG_Load(f.c_str());
        if (!s) return img;
        // RGBA32 means the bytes lie in the order r, g, b, a on any machine, as px reads them.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        img = ImageData(c->w, c->h);
        // Copied row by row because a surface's pitch may be larger than its width * 4 bytes.
        for (int y = 0; y < c->h; ++y)
            std::copy_n(static_cast<uint8_t*>(c->pixels) + y * c->pitch, c->w * 4, img.at(0, y));
        SDL_FreeSurface(c);
        return img;
    }
    static Rgba px(const ImageData& img, int x, int y) {
        const uint8_t* p = img.at(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Alpha is left out of the comparison; a test that cares about it reads the field a itself.
    static bool near(Rgba a, Rgba b, int tol = 12) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }

    // Must stay above dir_, which is bound to its member, and above h_: members are destroyed in
    // reverse order, so the folder outlives the harness.
    test::TempFolder folder_{"gfx"};  // a fresh asset folder for each test
    const std::string& dir_ = folder_.dir;
    std::unique_ptr<test::Harness> h_;
    GroupPtr root_;
};

const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// ---------------------------------------------------------------- masks

TEST_F(Graphics, MaskClipsDrawingAndTouchesOnImagesAndGroups) {
    struct Case {
        const char* what;
        bool group, cpu;
    };
    for (Case c :
         {Case{"image", false, false}, Case{"group", true, false}, Case{"image on the CPU", false, true}}) {
        SCOPED_TRACE(c.what);
        // The switch outlasts the object it is used on, so the end of each round turns it off
        // again.
        effects::forceCpuMasks(c.cpu);
        ObjPtr masked;
        if (c.group) {
            auto g = display::newGroup(root_.get());
            g->x = 200, g->y = 200;
            // Centred on the group's origin, so the group covers 150..250 on screen just as the
            // image does and one set of sample points serves both.
            auto r = display::newRect(g.get(), 0, 0, 100, 100);
            r->setFillColor(1, 0, 0);
            masked = g;
        } else {
            masked = display::newImage(root_.get(), "red.png", 200, 200);
        }
        effects::setMask(*masked, "half.png");
        bool touched = false;
        // The assignment records the touch and also makes the handler return true.
        masked->setTouch([&](TouchEvent&) { return touched = true; });
        ImageData s = shot();
        EXPECT_TRUE(near(px(s, 170, 200), kRed));   // white half shows
        EXPECT_TRUE(near(px(s, 230, 200), kBlue));  // black half hides
        // The hidden half is tapped first: touched is never reset, so the other order could not
        // show a miss.
        h_->tap(230, 200);
        EXPECT_FALSE(touched);
        h_->tap(170, 200);
        EXPECT_TRUE(touched);
        // Mask scale halves the white part: local x -25..0 shows, -40 no longer.
        masked->setProp(Prop::MaskScaleX, 0.5);
        h_->frame();
        s = shot();
        EXPECT_TRUE(near(px(s, 190, 200), kRed));
        EXPECT_TRUE(near(px(s, 160, 200), kBlue));
        // Offset moves the mask in the object's own units: white now covers local x 5..30.
        masked->setProp(Prop::MaskX, 30);
        h_->frame();
        // At half scale the mask is 50 wide, and moved by 30 it spans local x 5..55. Screen x 220
        // is local 20, in the white; 195 is local -5, before the mask begins; 240 is local 40, in
        // the black.
        s = shot();
        EXPECT_TRUE(near(px(s, 220, 200), kRed));
        EXPECT_TRUE(near(px(s, 195, 200), kBlue));  // outside the mask hides
        EXPECT_TRUE(near(px(s, 240, 200), kBlue));
        // Turned a quarter clockwise, the white (left) half is on top; the area around the mask's
        // turned rectangle stays hidden.
        masked->setProp(Prop::MaskX, 0);
        masked->setProp(Prop::MaskScaleX, 1);
        masked->rotation = 90;
        h_->frame();
        s = shot();
        EXPECT_TRUE(near(px(s, 200, 170), kRed));
        EXPECT_TRUE(near(px(s, 200, 230), kBlue));
        masked->rotation = 45;
        s = shot();
        // Turned back by 45 degrees, the point 25 above the centre is local (-17.7, -17.7), in the
        // white half, and the one 25 below is (17.7, 17.7), in the black.
        EXPECT_TRUE(near(px(s, 200, 175), kRed));
        EXPECT_TRUE(near(px(s, 200, 225), kBlue));
        EXPECT_TRUE(near(px(s, 152, 152), kBlue));  // outside the turned square
        // Each round uses the same spot, so the old object has to go before the next one is drawn
        // there.
        masked->removeSelf();
        effects::forceCpuMasks(false);
    }
}

// ---------------------------------------------------------------- outlines

TEST_F(Graphics, OutlineOfDiscAndRingFollowsTheOuterEdge) {
    for (const char* f : {"disc.png", "ring.png"}) {
        SCOPED_TRACE(f);
        for (int coarseness : {2, 4}) {
            gfx::Polygon poly = outline::outline(f, coarseness);
            // The size is checked first because the loop over the points would pass on an empty
            // polygon.
            ASSERT_GE(poly.size(), 8u);
            // Points are measured from the picture's centre. The ring's hole has radius 20, so a
            // single point taken from the inner edge would fail here.
            for (auto p : poly) EXPECT_NEAR(std::hypot(p.x, p.y), 40, 2);
            EXPECT_FALSE(outline::convexPieces(poly).empty());
        }
    }
    EXPECT_TRUE(outline::outline("missing.png", 2).empty());
    EXPECT_TRUE(h_->logged("image not found: missing.png"));
}

// ---------------------------------------------------------------- fill effects

TEST_F(Graphics, BlurSpreadsAndItsRemovalRestores) {
    for (const char* kind : {"blur", "gaussianBlur"}) {
        SCOPED_TRACE(kind);
        // The white square fills pixels 20..39 of 60, so on screen it spans 290..310, like the
        // rectangle's 590..610. Both are then sampled 4 units past the right edge.
        auto img = display::newImage(root_.get(), "square.png", 300, 300);
        auto rect = display::newRect(root_.get(), 600, 300, 20, 20);
        ImageData s = shot();
        // 4 units outside the square's edge: background before the blur.
        EXPECT_TRUE(near(px(s, 314, 300), kBlue));
        EXPECT_TRUE(near(px(s, 614, 300), kBlue));
        // The casts to the common base give the braced list one element type, which the loop
        // needs.
        for (auto* o : {static_cast<DisplayObject*>(img.get()), static_cast<DisplayObject*>(rect.get())}) {
            effects::setEffect(*o, kind);
            o->setProp(Prop::BlurH, 10);
            o->setProp(Prop::BlurV, 10);
        }
        h_->frame();  // one blur is built per frame
        h_->frame();
        s = shot();
        for (int x : {314, 614}) {
            // The background has no red at all, so red alone measures how much white has arrived.
            Rgba p = px(s, x, 300);
            EXPECT_GT(p.r, 20) << x;  // white spread over the blue
            Rgba centre = px(s, x - 14, 300);
            EXPECT_GT(centre.r, 120) << x;
        }
        // Dropping the effect must bring back the sharp edge, with the background pure blue again
        // 4 units outside it.
        img->effect.reset();
        rect->effect.reset();
        s = shot();
        EXPECT_TRUE(near(px(s, 314, 300), kBlue));
        EXPECT_TRUE(near(px(s, 300, 300), {255, 255, 255, 255}));
        img->removeSelf();
        rect->removeSelf();
    }
}

TEST_F(Graphics, TweenedBlurBuildsOncePerSizeAndFrame) {
    auto a = display::newImage(root_.get(), "square.png", 300, 300);
    auto b = display::newImage(root_.get(), "disc.png", 500, 300);
    for (auto& o : {a, b}) {
        effects::setEffect(*o, "gaussianBlur");
        o->setProp(Prop::BlurH, 20);
        o->setProp(Prop::BlurV, 20);
    }
    // Only growth from here on is compared, since earlier tests may have built blurs already.
    long before = effects::blurBuilds();
    runtime::drawNow();
    EXPECT_EQ(effects::blurBuilds() - before, 1);  // the other waits a frame
    tween::to(a, {{Prop::BlurH, 0}, {Prop::BlurV, 0}}, {.time = 1000});
    // Runs 100 ms past the end of the tween, so that size 0 is reached within the count.
    h_->advance(1100);
    // Whole-unit sizes 20..1 of one picture, plus the other picture's one: no rebuild per frame.
    EXPECT_LE(effects::blurBuilds() - before, 22);
    EXPECT_LE(effects::blurCacheSize(), 96u);
}

TEST_F(Graphics, SwirlTurnsTheMiddleAndKeepsTheEdges) {
    ImageData split(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            uint8_t* p = split.at(x, y);
            // Red on the left and green on the right, so any turn of the middle carries one colour
            // across the line x = 50.
            p[0] = x < 50 ? 255 : 0;
            p[1] = x < 50 ? 0 : 255;
            p[3] = 255;
        }
    write("split.png", split);
    auto img = display::newImage(root_.get(), "split.png", 300, 300);
    ImageData before = shot();
    effects::setEffect(*img, "swirl");
    img->setProp(Prop::Intensity, 0.1);
    ImageData after = shot();
    // The picture spans 250..350, so this point lies 2 pixels inside its left edge.
    EXPECT_TRUE(near(px(after, 252, 300), px(before, 252, 300)));  // corner region stays
    int changed = 0;
    // Takes 6 x 6 = 36 samples around the centre. The wide tolerance of 40 counts a real change of
    // colour and not slight smoothing.
    for (int y = 285; y < 315; y += 5)
        for (int x = 285; x < 315; x += 5) changed += !near(px(after, x, y), px(before, x, y), 40);
    EXPECT_GT(changed, 6);
}

// ---------------------------------------------------------------- distortion and blending

TEST_F(Graphics, CornerDistortionMovesTheCorners) {
    auto img = display::newImage(root_.get(), "red.png", 300, 300);
    ImageData s = shot();
    EXPECT_TRUE(near(px(s, 365, 255), kBlue));
    img->setProp(Prop::X4, 30);  // top-right corner 30 units to the right
    img->setProp(Prop::Y4, -20);
    img->setProp(Prop::Y2, 20);  // bottom-left 20 units down
    s = shot();
    // The top edge now runs from (250, 250) to (380, 230), and at x = 370 it lies near y = 231, so
    // this point is inside the stretched shape.
    EXPECT_TRUE(near(px(s, 370, 240), kRed));
    EXPECT_TRUE(near(px(s, 255, 362), kRed));
    // The bottom edge falls from (350, 350) to (250, 370). At x = 345 it is at y = 351, so 355 is
    // still background.
    EXPECT_TRUE(near(px(s, 345, 355), kBlue));  // the bottom-right corner did not move
}

TEST_F(Graphics, AdditiveBlendingBrightens) {
    auto under = display::newRect(root_.get(), 300, 300, 100, 100);
    under->setFillColor(0.25, 0.25, 0.25);
    auto over = display::newRect(root_.get(), 300, 300, 50, 50);
    over->setFillColor(0.5, 0.25, 0);
    ImageData s = shot();
    // The upper rectangle is opaque, so with normal blending the grey below it leaves no trace.
    EXPECT_TRUE(near(px(s, 300, 300), {128, 64, 0, 255}, 4));
    over->blendMode = BlendMode::Add;
    s = shot();
    // The channels are summed: 128 + 64 is about 191 in red, 64 + 64 = 128 in green, and blue
    // keeps the 64 from below.
    EXPECT_TRUE(near(px(s, 300, 300), {191, 128, 64, 255}, 4));
    EXPECT_TRUE(near(px(s, 340, 300), {64, 64, 64, 255}, 4));
}

// ---------------------------------------------------------------- snapshot canvas and capture

TEST_F(Graphics, CanvasKeepsDabsSavesAndSurvivesALostTarget) {
    auto cv = canvas::newCanvas(root_.get(), 200, 200, 480, 360);
    auto dab = [](double x, double y, double r, double g, double b) {
        // Made without a parent, because the canvas takes the object through add.
        auto d = display::newRect(nullptr, x, y, 20, 20);
        d->setFillColor(r, g, b);
        return d;
    };
    cv->add(dab(-50, 0, 1, 0, 0));
    cv->invalidate();
    ImageData s = shot();
    // The canvas is centred at (480, 360), so a dab at local x -50 lands at screen x 430 and one
    // at 50 lands at 530.
    EXPECT_TRUE(near(px(s, 430, 360), kRed));
    EXPECT_TRUE(near(px(s, 530, 360), kBlue));  // transparent where nothing was drawn
    cv->add(dab(50, 0, 0, 1, 0));
    cv->invalidate();
    h_->frame();
    // Nothing is left waiting after a frame, so the later checks depend on the canvas having kept
    // the dabs it already drew.
    EXPECT_EQ(cv->pendingDabs(), 0u);
    s = shot();
    EXPECT_TRUE(near(px(s, 430, 360), kRed));
    EXPECT_TRUE(near(px(s, 530, 360), {0, 255, 0, 255}));

    // A lost target is rebuilt from the CPU copy and the dabs since.
    cv->targetLost();
    s = shot();
    EXPECT_TRUE(near(px(s, 430, 360), kRed));
    EXPECT_TRUE(near(px(s, 530, 360), {0, 255, 0, 255}));

    // Textures dropped (a renderer change): the picture is copied to the CPU first and comes back.
    images::dropTextures();
    s = shot();
    EXPECT_TRUE(near(px(s, 430, 360), kRed));
    EXPECT_TRUE(near(px(s, 530, 360), {0, 255, 0, 255}));

    ASSERT_TRUE(cv->save("dibujo.png", {1, 1, 1, 1}));
    ImageData f = load(resources::documentsDir() + "dibujo.png");
    ASSERT_EQ(f.width, 200);
    // The file has its origin at the top-left of a canvas 200 wide, so local (-50, 0) is pixel
    // (50, 100).
    EXPECT_TRUE(near(px(f, 50, 100), kRed));
    EXPECT_TRUE(near(px(f, 150, 100), {0, 255, 0, 255}));
    // No dab reached this pixel, so it holds the background colour given to save, at full alpha.
    EXPECT_TRUE(near(px(f, 100, 20), {255, 255, 255, 255}));
    EXPECT_EQ(px(f, 100, 20).a, 255);

    cv->clear();
    s = shot();
    EXPECT_TRUE(near(px(s, 430, 360), kBlue));
    // A name that leads out of the folder must be refused, with false as the result.
    EXPECT_FALSE(cv->save("../escape.png"));
}

TEST_F(Graphics, CanvasWithoutRendererDrawsOnTheCpu) {
    auto cv = canvas::newCanvas(nullptr, 100, 100);
    // Taken away after the canvas was made, so adding, drawing and saving all have to manage
    // without a renderer.
    images::setRenderer(nullptr);
    auto d = display::newImage(nullptr, "red.png", -25, 0);
    // At half scale the red picture is 50 wide and centred at -25, so it fills the left half of
    // the canvas, columns 0..49 of the file.
    d->xScale = d->yScale = 0.5;
    cv->add(d);
    cv->invalidate();
    ASSERT_TRUE(cv->save("cpu.png", {1, 1, 1, 1}));
    EXPECT_FALSE(canvas::captureView(*root_, "x.png"));
    EXPECT_TRUE(h_->logged("canvas: no renderer, no capture"));
    // Handed back before the test ends, as the images module would otherwise stay without one.
    images::setRenderer(runtime::renderer());
    ImageData f = load(resources::documentsDir() + "cpu.png");
    ASSERT_EQ(f.width, 100);
    EXPECT_TRUE(near(px(f, 25, 50), kRed));
    EXPECT_TRUE(near(px(f, 75, 50), {255, 255, 255, 255}));
}

TEST_F(Graphics, CaptureViewFillsWhiteAndShowsTheNewFileAtOnce) {
    // A group beside root_ and not inside it, so the blue background is no part of what is
    // captured.
    auto view = display::newGroup(stage::layer(Layer::Scenes));
    auto r = display::newRect(view.get(), 240, 360, 480, 720);
    r->setFillColor(1, 0, 0);
    ASSERT_TRUE(canvas::captureView(*view, "cuadro1.png"));
    // Puts the first version in use, so the second capture has to replace a picture that is
    // already loaded.
    auto shown = display::newImage(nullptr, "cuadro1.png", 0, 0, BaseDir::Documents);
    ImageData f = load(resources::documentsDir() + "cuadro1.png");
    ASSERT_EQ(f.width, 960);
    EXPECT_TRUE(near(px(f, 100, 100), kRed));
    EXPECT_TRUE(near(px(f, 800, 100), {255, 255, 255, 255}));  // the blue background is not part of the view
    // Capture again with another colour: the cache shows the new content.
    r->setFillColor(0, 1, 0);
    ASSERT_TRUE(canvas::captureView(*view, "cuadro1.png"));
    // Asks for the picture by name through effects instead of reading the file with load, so a
    // stale red copy would show up here.
    ImageData cached = effects::imageData("cuadro1.png", BaseDir::Documents);
    ASSERT_FALSE(cached.empty());
    EXPECT_EQ(cached.at(100, 100)[1], 255);
    EXPECT_EQ(cached.at(100, 100)[0], 0);
}

// ---------------------------------------------------------------- sprites

TEST_F(Graphics, SpriteSequenceAdvancesOnTheVirtualClock) {
    gfx::ImageSheet sheet = sprite::uniformSheet("sheet.png", 10, 10, 4);
    ASSERT_EQ(sheet.frameCount(), 4);
    // Each frame lasts 100 ms: 150 ms is frame 2, 350 ms is frame 4, and the single loop is over
    // at 400 ms.
    gfx::SpriteSequence run{.name = "run", .start = 1, .count = 4, .timeMs = 400, .loopCount = 1};
    gfx::SpriteSequence two{.name = "two", .start = 3, .count = 2, .timeMs = 200};
    auto s = sprite::newSprite(root_.get(), "sheet.png", sheet, {run, two});
    s->x = 300, s->y = 300;
    // Frames are only 10 texels wide; at 4 times the size the sampled centre is well away from
    // neighbouring frames and edges.
    s->xScale = s->yScale = 4;
    int ended = 0;
    s->onEnded = [&](Sprite&) { ++ended; };
    EXPECT_EQ(s->sheetFrame(), 1);
    s->play();
    h_->advance(150);
    EXPECT_EQ(s->sheetFrame(), 2);
    h_->advance(200);
    EXPECT_EQ(s->sheetFrame(), 4);
    h_->advance(200);
    EXPECT_EQ(s->sheetFrame(), 4);  // one loop: rests on the last frame
    // The clock ran about 150 ms past the end, so this also shows that the callback fires once and
    // not on every later frame.
    EXPECT_EQ(ended, 1);
    ImageData shotNow = shot();
    EXPECT_NEAR(px(shotNow, 300, 300).r, 240, 3);
    s->setSequence("two");
    // Position 2 of a sequence starting at sheet frame 3 is sheet frame 4. It starts 100 ms in, so
    // after 110 ms more the time is 210 and the endless loop is back at frame 3.
    s->setFrame(2);
    EXPECT_EQ(s->sheetFrame(), 4);
    s->play();
    h_->advance(110);
    EXPECT_EQ(s->sheetFrame(), 3);
    s->pause();
    h_->advance(300);
    EXPECT_EQ(s->sheetFrame(), 3);
    shotNow = shot();
    EXPECT_NEAR(px(shotNow, 300, 300).r, 180, 3);
    EXPECT_NEAR(s->contentBounds().width(), 40, 0.01);

    auto still = sprite::newFrameImage(root_.get(), "sheet.png", sheet, 2, 500, 300);
    EXPECT_EQ(still->width(), 10);
    shotNow = shot();
    // Sheet frame 2 has grey level 60 * 2 = 120.
    EXPECT_NEAR(px(shotNow, 500, 300).r, 120, 3);
    s->removeSelf();
    h_->advance(500);  // its frame listener is gone with it
}

// ---------------------------------------------------------------- emitter

TEST_F(Graphics, EmitterEmitsAtItsRateAndStopsWithItsGroup) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before the emitter reads it.
    std::ofstream(dir_ + "/chispas.json")
        << R"({"maxParticles": 20, "particleLifespan": 2, "speed": 100, "angleVariance": 180,
              "startParticleSize": 8, "blendFuncDestination": 1, "textureFileName": ""})";
    auto g = display::newGroup(root_.get());
    auto e = particles::newEmitter(g.get(), "chispas.json", 300, 300);
    h_->advance(1000);
    // 20 / 2 = 10 a second.
    EXPECT_NEAR(double(e->system().emittedCount()), 10, 1);
    e->pause();
    long n = e->system().emittedCount();
    h_->advance(500);
    EXPECT_EQ(e->system().emittedCount(), n);
    e->start();
    h_->advance(500);
    // Ten from the first second and five from this half second; the paused 500 ms add none.
    EXPECT_NEAR(double(e->system().emittedCount()), 15, 1);
    e->stop();
    n = e->system().emittedCount();
    h_->advance(500);
    EXPECT_EQ(e->system().emittedCount(), n);
    e->start();
    h_->advance(100);
    EXPECT_GT(e->system().emittedCount(), n);
    // Read again right before the removal, because the emitter was running until then.
    n = e->system().emittedCount();
    g->removeSelf();
    h_->advance(500);
    EXPECT_EQ(e->system().emittedCount(), n);

    auto missing = particles::newEmitter(root_.get(), "nada.json");
    EXPECT_TRUE(h_->logged("particles: cannot read nada.json"));
}

}  // namespace
}  // namespace lumo
