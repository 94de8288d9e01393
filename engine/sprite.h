#pragma once
// Image sheets and sprites: one image cut into frames, shown one frame at a time.
//
// A Sprite is an Image whose source rectangle follows its sequence: play, pause, setSequence and
// setFrame, advanced on the runtime clock by a per-frame listener that belongs to the sprite (it
// ends with removeSelf). Its size is the shown frame's size in texels; scale it with xScale/yScale.
// Frame numbers are 1-based (see engine/gfx/sheet.h for sheets and sequences).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/gfx/sheet.h"

namespace lumo {

class Sprite : public Image {
  public:
    Sprite();

    gfx::ImageSheet sheet;
    std::vector<gfx::SpriteSequence> sequences;

    // Chooses a sequence by name and rewinds it to its first frame, paused; an unknown name logs
    // a line and changes nothing.
    void setSequence(const std::string& name);
    const std::string& sequenceName() const { return player_.sequence().name; }
    void play();
    void pause();
    bool isPlaying() const { return player_.isPlaying(); }
    // Jumps to position i (1-based) of the current sequence, playing on or paused as it was.
    void setFrame(int i);
    // Position within the current sequence (1-based) and the sheet frame shown.
    int frame() const { return shown_.index + 1; }
    int sheetFrame() const { return shown_.frame; }
    int numFrames() const { return player_.sequence().length(); }
    // Called once when a sequence with a loop count ends.
    std::function<void(Sprite&)> onEnded;

    // Shows the current frame now (the per-frame listener calls it; setters call it too).
    void update();

  private:
    void show(const gfx::FrameAtResult& r);
    gfx::SpritePlayer player_;
    gfx::FrameAtResult shown_;
    bool endedTold_ = false;
};

namespace sprite {

// A uniform sheet of an image file: frames of frameW x frameH row by row (count <= 0: all that fit).
gfx::ImageSheet uniformSheet(const std::string& path, int frameW, int frameH, int count = 0,
                             BaseDir base = BaseDir::Resources);
// A sheet of explicit frame rectangles (x, y, width, height) of an image file.
gfx::ImageSheet rectSheet(const std::string& path, std::vector<gfx::FrameRect> rects,
                          BaseDir base = BaseDir::Resources);

// A sprite showing frame 1 of its first sequence (or of every frame in order, one app frame
// each, when no sequence is given), paused.
std::shared_ptr<Sprite> newSprite(Group* parent, const std::string& path, gfx::ImageSheet sheet,
                                  std::vector<gfx::SpriteSequence> sequences = {},
                                  BaseDir base = BaseDir::Resources);

// One sheet frame as a still image (a picture cut into tiles). A missing frame gives an image
// that draws nothing, with a log line.
std::shared_ptr<Image> newFrameImage(Group* parent, const std::string& path, const gfx::ImageSheet& sheet,
                                     int frame, double x = 0, double y = 0,
                                     BaseDir base = BaseDir::Resources);

}  // namespace sprite
}  // namespace lumo
