// "graphicsdemo": one scene using every graphics facility (masks, outlines, fill effects,
// distortion, additive blending, sheets and sprites, particles, the snapshot canvas and the view
// capture), for screenshot checks with lumotiks-run. It paints its own pictures into the
// documents folder, so it needs no asset files.
#include <cmath>
#include <fstream>

#include "engine/canvas.h"
#include "engine/effects.h"
#include "engine/emitter.h"
#include "engine/gfx/image_data.h"
#include "engine/log.h"
#include "engine/outline.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/timer.h"
#include "engine/tween.h"

namespace lumo::test {
namespace {

// Passed to every load of a generated picture, because picture() and the sparks file write to the
// documents folder and not to the assets.
constexpr BaseDir kDocs = BaseDir::Documents;

using Paint = std::function<void(int x, int y, uint8_t* p)>;

// Calls paint once for each pixel, row by row, with a pointer to that pixel's four bytes, then
// writes the PNG under the documents folder. The cached image is invalidated after the file is
// written, so that a second run of the scene loads the new pixels and not those kept under the
// same name.
void picture(const std::string& name, int w, int h, const Paint& paint) {
    gfx::ImageData img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) paint(x, y, img.at(x, y));
    canvas::savePng(img, resources::documentsDir() + name, {0, 0, 0, 0});
    images::invalidate(name, kDocs);
}

// The casts keep only the low eight bits, so callers must stay within 0 to 255. The photo does:
// its red peaks at 40 + 159 = 199 and its green falls no lower than 200 - 159 = 41.
void rgba(uint8_t* p, int r, int g, int b, int a = 255) {
    p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = uint8_t(a);
}

// A five-pointed star's coverage at (x, y) of a w x w picture.
bool inStar(double x, double y, double w) {
    // Works in polar form around the centre and compares the distance with an edge that depends on
    // the angle. The quarter turn added to a puts angle zero at the top, where a tip belongs since
    // y grows downward.
    double cx = x - w / 2, cy = y - w / 2, r = std::hypot(cx, cy);
    double a = std::atan2(cy, cx) + M_PI / 2;
    // k runs from 0 to 1 over each 72 degrees. At k = 0 the edge is 0.48 w, a tip (57.6 for w =
    // 120); at k = 0.5 it is 0.2 w, a notch (24).
    double k = std::fmod(std::fabs(a) * 5 / (2 * M_PI) + 100, 1.0);
    double edge = w * (0.2 + 0.28 * std::fabs(1 - 2 * k));
    return r < edge;
}

// Must run before anything in the scene is created, since the images, masks, outline, sheet and
// emitter all read these files.
void paintPictures() {
    picture("gd_photo.png", 160, 160, [](int x, int y, uint8_t* p) {
        rgba(p, 40 + x, 200 - y, 120 + (x + y) / 4);
        // Halves the green in alternate 20-pixel squares: at (20, 0) the sum is 1, so 200 becomes
        // 100. The checks make distortion and blur easy to see.
        if ((x / 20 + y / 20) % 2) p[1] = uint8_t(p[1] / 2);
    });
    picture("gd_mask.png", 160, 160, [](int x, int y, uint8_t* p) {
        double d = std::hypot(x + 0.5 - 80, y + 0.5 - 80);
        // Solid white up to radius 70, then a linear fall to black at 74, for a soft rim: at d =
        // 72 the value is 127. The shape is in the brightness, as alpha stays 255 throughout.
        int v = d < 70 ? 255 : d < 74 ? int((74 - d) / 4 * 255) : 0;
        rgba(p, v, v, v);
    });
    picture("gd_star.png", 120, 120, [](int x, int y, uint8_t* p) {
        if (inStar(x + 0.5, y + 0.5, 120))
            rgba(p, 255, 210, 40);
        else
            rgba(p, 0, 0, 0, 0);
    });
    picture("gd_sheet.png", 256, 64, [](int x, int y, uint8_t* p) {
        // Four frames of a ball bouncing inside its frame.
        int f = x / 64, lx = x % 64;
        // The ball's centre drops 12 pixels a frame, at y = 16, 28, 40 and 52. Its x is measured
        // within the frame, so no ball reaches into the neighbouring one.
        double by = 16 + 12 * f;
        double d = std::hypot(lx + 0.5 - 32, y + 0.5 - by);
        if (d < 14)
            rgba(p, 230, 60 + 40 * f, 60);
        else
            rgba(p, 0, 0, 0, 0);
    });
    picture("gd_dot.png", 32, 32, [](int x, int y, uint8_t* p) {
        double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
        // Alpha fades linearly from the centre, giving 127 at distance 8. The clamp is needed in
        // the corners, where d exceeds 16 and the result would turn negative. The dot is white so
        // that a fill colour can tint it.
        int a = int(std::clamp(1 - d / 16, 0.0, 1.0) * 255);
        rgba(p, 255, 255, 255, a);
    });
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the emitter reads it. The texture it names is the dot painted just
    // above.
    std::ofstream(resources::documentsDir() + "gd_sparks.json")
        << R"({"textureFileName": "gd_dot.png", "maxParticles": 80, "particleLifespan": 1.2,
              "particleLifespanVariance": 0.3, "angle": 90, "angleVariance": 25, "speed": 180,
              "speedVariance": 40, "gravityy": -160, "startParticleSize": 22, "finishParticleSize": 4,
              "startColorRed": 1, "startColorGreen": 0.6, "startColorBlue": 0.2, "startColorAlpha": 1,
              "finishColorRed": 1, "finishColorGreen": 0.2, "finishColorBlue": 0.1, "finishColorAlpha": 0,
              "blendFuncSource": 770, "blendFuncDestination": 1})";
}

std::shared_ptr<Text> label(Group* g, const std::string& s, double x, double y) {
    display::TextOptions t;
    t.text = s;
    t.x = x;
    t.y = y;
    t.font = "ComicRelief-Bold.ttf";
    t.fontSize = 18;
    auto txt = display::newText(g, t);
    txt->setFillColor(0.1, 0.1, 0.2);
    return txt;
}

// create() lays out the whole scene once; after that the tweens, a frame callback and a one-shot
// timer change it. The two callbacks share canvas_, which paintDabs fills and the timer saves, so
// the saved canvas holds the dabs made up to that moment.
class GraphicsDemo : public Scene {
  public:
    void create(SceneEvent&) override {
        paintPictures();
        Group* v = view.get();
        auto bg = display::newRect(v, 480, 360, 960, 720);
        bg->setFillColor(0.85, 0.9, 0.95);

        // Row 1: a masked image with a tweened mask scale, a masked group, the outline of a star.
        auto photo = display::newImage(v, "gd_photo.png", 110, 120, kDocs);
        effects::setMask(*photo, "gd_mask.png", 0, 0, 1, 1, kDocs);
        tween::to(photo, {{Prop::MaskScaleX, 0.6}, {Prop::MaskScaleY, 0.6}},
                  {.time = 1200, .easing = ease::continuousLoop, .iterations = 0});
        label(v, "mask", 110, 215);

        auto grp = display::newGroup(v);
        grp->x = 300, grp->y = 120;
        // Three strips, red, green and blue, centred at -50, 0 and 50 in the group's own
        // coordinates; together they span -75 to 75 without gaps.
        for (int i = 0; i < 3; ++i) {
            auto r = display::newRect(grp.get(), -50 + 50 * i, 0, 50, 160);
            r->setFillColor(i == 0, i == 1, i == 2);
        }
        // At scale 0.8 the mask's solid disc of radius 70 shrinks to 56, so it cuts across all
        // three strips and shows that the group is masked as one.
        effects::setMask(*grp, "gd_mask.png", 10, 0, 0.8, 0.8, kDocs);
        grp->rotation = 15;
        label(v, "masked group", 300, 215);

        auto star = display::newImage(v, "gd_star.png", 490, 120, kDocs);
        std::vector<Vec2> pts;
        // The points are used as offsets from the picture's centre, hence the 490 and 120 added to
        // each below. The first point is appended again at the end to close the loop.
        for (auto p : outline::outline("gd_star.png", 2, kDocs)) pts.push_back({p.x, p.y});
        if (!pts.empty()) {
            auto line = display::newLine(v, 490 + pts[0].x, 120 + pts[0].y, 490 + pts[1].x, 120 + pts[1].y);
            for (size_t i = 2; i < pts.size(); ++i) line->append(490 + pts[i].x, 120 + pts[i].y);
            line->append(490 + pts[0].x, 120 + pts[0].y);
            line->strokeWidth = 3;
            line->setStrokeColor(0.8, 0.1, 0.3);
        }
        label(v, "outline", 490, 215);

        // Row 1, right: additive circles on a dark panel.
        auto night = display::newRoundedRect(v, 760, 112, 230, 172, 14);
        night->setFillColor(0.08, 0.08, 0.15);
        for (int i = 0; i < 3; ++i) {
            // The centres lie 120 degrees apart, 35 from the middle. With a radius of 55 all three
            // circles cover the middle, where each channel gains 0.7 + 0.05 + 0.05 = 0.8 and the
            // colours add up to a light grey.
            double a = i * 2 * M_PI / 3;
            auto c = display::newCircle(v, 760 + 35 * std::cos(a), 115 + 35 * std::sin(a), 55);
            c->setFillColor(i == 0 ? 0.7 : 0.05, i == 1 ? 0.7 : 0.05, i == 2 ? 0.7 : 0.05);
            c->blendMode = BlendMode::Add;
        }
        label(v, "additive", 760, 215);

        // Row 2: gaussian blur 12 x 6, a blur tweened 20 -> 0 then removed, a blurred shadow, swirl.
        auto g1 = display::newImage(v, "gd_star.png", 110, 330, kDocs);
        effects::setEffect(*g1, "gaussianBlur");
        g1->setProp(Prop::BlurH, 12);
        g1->setProp(Prop::BlurV, 6);
        label(v, "gaussian 12 x 6", 110, 420);

        auto g2 = display::newImage(v, "gd_photo.png", 300, 330, kDocs);
        g2->xScale = g2->yScale = 0.6;
        effects::setEffect(*g2, "gaussianBlur");
        g2->setProp(Prop::BlurH, 20);
        g2->setProp(Prop::BlurV, 20);
        // A weak pointer, so that the tween's callback does not keep the image alive and does
        // nothing if it is already gone.
        std::weak_ptr<Image> wg2 = g2;
        // The effect is dropped about 4000 ms after the start, once the blur has reached zero; a
        // screenshot within the first 3000 ms still shows the full blur.
        tween::to(g2, {{Prop::BlurH, 0}, {Prop::BlurV, 0}},
                  {.time = 1000, .delay = 3000, .onComplete = [wg2] {
                       if (auto o = wg2.lock()) o->effect.reset();
                   }});
        label(v, "blur 20 -> 0", 300, 420);

        // Created before the card and 8 pixels to the right and down from it, so that the card
        // covers all but the blurred rim.
        auto shadow = display::newRoundedRect(v, 498, 338, 120, 80, 16);
        shadow->setFillColor(0, 0, 0, 0.5);
        effects::setEffect(*shadow, "blur");
        shadow->setProp(Prop::BlurH, 8);
        shadow->setProp(Prop::BlurV, 8);
        auto card = display::newRoundedRect(v, 490, 330, 120, 80, 16);
        card->setFillColor(1, 1, 1);
        label(v, "blurred shadow", 490, 420);

        auto sw = display::newImage(v, "gd_photo.png", 760, 330, kDocs);
        sw->xScale = sw->yScale = 0.9;
        effects::setEffect(*sw, "swirl");
        tween::to(sw, {{Prop::Intensity, 0.08}},
                  {.time = 1500, .easing = ease::continuousLoop, .iterations = 0});
        sw->setProp(Prop::Intensity, 0.05);
        label(v, "swirl", 760, 420);

        // Row 3: four-corner distortion, a sprite, a still frame, the emitter, the canvas.
        auto d = display::newImage(v, "gd_photo.png", 110, 560, kDocs);
        d->xScale = d->yScale = 0.7;
        // Corners 1 and 3 get no offset, so the shape stops being a parallelogram. No scaling,
        // rotation or shear could produce it, which is what makes it a test of distortion.
        tween::to(d, {{Prop::X4, 50}, {Prop::Y4, -30}, {Prop::X2, -30}},
                  {.time = 1000, .easing = ease::continuousLoop, .iterations = 0});
        d->setProp(Prop::X4, 40);
        d->setProp(Prop::Y4, -25);
        d->setProp(Prop::X2, -25);
        label(v, "distortion", 110, 660);

        // The frame size and count must match the gd_sheet.png painting, which draws four 64-pixel
        // frames side by side in 256 x 64.
        gfx::ImageSheet sheet = sprite::uniformSheet("gd_sheet.png", 64, 64, 4, kDocs);
        gfx::SpriteSequence bounce{.name = "bounce",
                                   .start = 1,
                                   .count = 4,
                                   .timeMs = 600,
                                   .loopDirection = gfx::LoopDirection::bounce};
        auto sp = sprite::newSprite(v, "gd_sheet.png", sheet, {bounce}, kDocs);
        sp->x = 260, sp->y = 560;
        sp->xScale = sp->yScale = 1.5;
        sp->play();
        for (int i = 1; i <= 4; ++i) {
            // Frames are numbered from 1. The stills stand at x = 352, 374, 396 and 418; at half
            // size each ball is 14 wide, so they stay apart.
            auto still = sprite::newFrameImage(v, "gd_sheet.png", sheet, i, 330 + 22 * i, 560, kDocs);
            still->xScale = still->yScale = 0.5;
        }
        label(v, "sprite and frames", 320, 660);

        auto sky = display::newRoundedRect(v, 520, 545, 150, 190, 14);
        sky->setFillColor(0.08, 0.08, 0.15);
        auto base = display::newRect(v, 520, 610, 120, 12);
        base->setFillColor(0.3, 0.2, 0.15);
        particles::newEmitter(v, "gd_sparks.json", 520, 600, kDocs);
        label(v, "particles", 520, 660);

        // Two pixels larger than the canvas on each side, so that a white border shows around it.
        auto frame = display::newRect(v, 760, 555, 244, 164);
        frame->setFillColor(1, 1, 1);
        frame->strokeWidth = 2;
        frame->setStrokeColor(0.4, 0.4, 0.5);
        canvas_ = canvas::newCanvas(v, 240, 160, 760, 555);
        label(v, "canvas", 760, 660);
        runtime::addEnterFrame(life(), [this](double t) { paintDabs(t); });

        // After a moment, capture the view and show the capture small in a corner.
        timer::after(life(), 1000, [this] {
            // The view may be gone when the timer fires. The capture is taken before the thumbnail
            // is added, so the thumbnail does not appear in its own picture; if the capture fails,
            // the canvas is still saved.
            if (!view) return;
            if (canvas::captureView(*view, "gd_capture.png")) {
                auto shot = display::newImage(view.get(), "gd_capture.png", 905, 690, kDocs);
                shot->xScale = shot->yScale = 0.1;
                shot->strokeWidth = 2;
                shot->setStrokeColor(0, 0, 0);
            }
            if (canvas_) canvas_->save("gd_canvas.png");
        });
    }

  private:
    // A few tinted dabs a frame along a curve: earlier ones stay without being drawn again.
    void paintDabs(double t) {
        // Tested once per frame, before three dabs are added: the last pass starts at 600, so
        // painting ends after 201 frames with 603 dabs.
        if (!view || !canvas_ || dabs_ > 600) return;
        for (int k = 0; k < 3; ++k, ++dabs_) {
            double s = dabs_ * 0.05;
            // The dab centres stay within 100 and 60 of the middle. With a dot radius of 16 * 0.7
            // = 11.2, each dab fits inside the 240 x 160 canvas.
            double x = 100 * std::sin(s * 1.3), y = 60 * std::sin(s * 2.1 + 0.5);
            // Made without a parent because it belongs in the canvas, not in the view.
            auto dab = display::newImage(nullptr, "gd_dot.png", x, y, kDocs);
            // The hue cycles every 2000 ms and shifts a little with each dab. The three sines are
            // about a third of a turn apart and are mapped from -1..1 to 0..1.
            double hue = std::fmod(t / 2000 + dabs_ * 0.003, 1.0);
            dab->setFillColor(0.5 + 0.5 * std::sin(6.28 * hue), 0.5 + 0.5 * std::sin(6.28 * hue + 2.1),
                              0.5 + 0.5 * std::sin(6.28 * hue + 4.2));
            dab->xScale = dab->yScale = 0.7;
            canvas_->add(dab);
        }
        // Once after the three additions, so that they are drawn together.
        canvas_->invalidate();
    }

    std::shared_ptr<Canvas> canvas_;
    // Besides limiting the painting, the count sets each dab's place on the curve and part of its
    // hue.
    int dabs_ = 0;
};

LUMO_SCENE(GraphicsDemo, "graphicsdemo");

}  // namespace
}  // namespace lumo::test
