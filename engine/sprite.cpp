/*
 * Drives an image's source rectangle and size from a sequence player read at the runtime clock.
 * Playback calls change the player and then run update(), the same path the per-frame listener
 * takes, so a change shows at once. The sprite namespace builds sheets from an image's size and
 * assembles sprites and still frames from them.
 */
#include "engine/sprite.h"

#include "engine/log.h"
#include "engine/render.h"
#include "engine/runtime.h"

namespace lumo {

Sprite::Sprite() {
    // Owned by the sprite's life: the listener never runs after removeSelf.
    runtime::addEnterFrame(life(), [this](double) { update(); });
}

void Sprite::setSequence(const std::string& name) {
    const gfx::SpriteSequence* s = gfx::findSequence(sequences, name);
    if (!s) {
        logf("sprite: no sequence %s", name.c_str());
        return;
    }
    player_.setSequence(*s);
    endedTold_ = false;
    update();
}

void Sprite::play() {
    // Only a finished sequence is rewound; one paused midway resumes where it stopped.
    if (player_.current(runtime::now()).finished) {
        // A finished sequence starts over.
        player_.setFrame(1, runtime::now());
        endedTold_ = false;
    }
    player_.play(runtime::now());
    update();
}

void Sprite::pause() {
    player_.pause(runtime::now());
    update();
}

void Sprite::setFrame(int i) {
    player_.setFrame(i, runtime::now());
    // Clearing the flag lets the sequence report its end again after a jump.
    endedTold_ = false;
    update();
}

void Sprite::update() {
    bool wasPlaying = player_.isPlaying();
    gfx::FrameAtResult r = player_.current(runtime::now());
    show(r);
    if (r.finished && wasPlaying && !endedTold_) {
        // Set before the callback runs: if onEnded calls play() to restart, that call clears the
        // flag, and setting it afterwards would suppress the next end.
        endedTold_ = true;
        if (onEnded) {
            // The extra reference keeps the sprite alive if the callback drops the last one, and
            // the copied function lets the callback replace onEnded while running.
            auto keep = shared_from_this();
            auto fn = onEnded;
            fn(*this);
        }
    }
}

void Sprite::show(const gfx::FrameAtResult& r) {
    shown_ = r;
    const gfx::FrameRect* f = sheet.frame(r.frame);
    if (!f) {
        src = Rect{0, 0, 0, 0};  // an empty frame draws nothing
        w_ = h_ = 0;
        return;
    }
    // Rect takes edges, not a size: x 32 with width 16 gives a right edge of 48.
    src = Rect{double(f->x), double(f->y), double(f->x + f->width), double(f->y + f->height)};
    w_ = f->width;
    h_ = f->height;
}

namespace sprite {

gfx::ImageSheet uniformSheet(const std::string& path, int frameW, int frameH, int count, BaseDir base) {
    Vec2 size = display::imageSize(path, base);
    return gfx::uniformSheet(int(size.x), int(size.y), frameW, frameH, count);
}

gfx::ImageSheet rectSheet(const std::string& path, std::vector<gfx::FrameRect> rects, BaseDir base) {
    Vec2 size = display::imageSize(path, base);
    return gfx::rectSheet(std::move(rects), int(size.x), int(size.y));
}

std::shared_ptr<Sprite> newSprite(Group* parent, const std::string& path, gfx::ImageSheet sheet,
                                  std::vector<gfx::SpriteSequence> sequences, BaseDir base) {
    auto s = std::make_shared<Sprite>();
    s->path = path;
    s->base = base;
    images::get(path, base);  // loads it (and logs a missing file once)
    if (sequences.empty()) {
        gfx::SpriteSequence all;
        all.name = "default";
        all.start = 1;
        // Reads the sheet before it is moved from below; the count stays at least 1 even for an
        // empty sheet.
        all.count = std::max(1, sheet.frameCount());
        sequences.push_back(all);
    }
    s->sheet = std::move(sheet);
    s->sequences = std::move(sequences);
    // Needs both fields assigned first, because it searches the sprite's own sequences and shows a
    // frame from its sheet.
    s->setSequence(s->sequences.front().name);
    if (parent) parent->insert(s);
    return s;
}

std::shared_ptr<Image> newFrameImage(Group* parent, const std::string& path, const gfx::ImageSheet& sheet,
                                     int frame, double x, double y, BaseDir base) {
    auto img = display::newImage(parent, path, x, y, base);
    const gfx::FrameRect* f = sheet.frame(frame);
    if (!f) {
        logf("sprite: no frame %d in the sheet of %s", frame, path.c_str());
        // The image has already been created with its parent, so a missing frame blanks it instead
        // of returning null.
        img->src = Rect{0, 0, 0, 0};
        img->setWidth(0);
        img->setHeight(0);
        return img;
    }
    img->src = Rect{double(f->x), double(f->y), double(f->x + f->width), double(f->y + f->height)};
    img->setWidth(f->width);
    img->setHeight(f->height);
    return img;
}

}  // namespace sprite
}  // namespace lumo
