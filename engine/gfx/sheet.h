#pragma once
// Image sheets (one image cut into frames) and frame-animation sequences for sprites.
// Frame numbers are 1-based throughout: frame 1 is the first frame of the sheet.
#include <string>
#include <string_view>
#include <vector>

namespace lumo::gfx {

struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;  // texels of the sheet image
    friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

struct ImageSheet {
    std::vector<FrameRect> frames;  // frames[0] is frame 1

    int frameCount() const { return int(frames.size()); }
    // Frame n (1-based), or nullptr when there is no such frame.
    const FrameRect* frame(int n) const {
        return n >= 1 && n <= frameCount() ? &frames[size_t(n - 1)] : nullptr;
    }
};

// Frames of frameWidth x frameHeight laid row by row from the image's top-left, as many whole
// frames as fit across. count <= 0 takes every whole frame that fits; a count larger than what
// fits is cut to that, with a log line. Bad sizes (frame or image 0 or negative) give no frames
// and a log line.
ImageSheet uniformSheet(int imageWidth, int imageHeight, int frameWidth, int frameHeight, int count);

// Frames given one by one as (x, y, width, height). A rectangle reaching outside the image
// (when its size is known, > 0) is clipped to it; one left with no area is kept as an empty frame
// (it draws nothing) so the numbering of the others holds. Both cases log a line.
ImageSheet rectSheet(std::vector<FrameRect> rects, int imageWidth = 0, int imageHeight = 0);

enum class LoopDirection {
    forward,  // 1, 2, ..., n, 1, 2, ...
    bounce,   // 1, 2, ..., n, n - 1, ..., 2, 1, 2, ...
};

struct SpriteSequence {
    std::string name;
    // Either consecutive sheet frames start .. start + count - 1, or, when `frames` is not
    // empty, those sheet frames in that order (count and start are then ignored).
    int start = 1;
    int count = 1;
    std::vector<int> frames;
    // Time of one pass through the sequence's frames in ms; every frame shows for time / n.
    // 0 or less: every frame shows for one app frame (1000 / 60 ms).
    double timeMs = 0;
    // Passes (forward) or there-and-back trips (bounce) before the sequence stops; 0 = endless.
    int loopCount = 0;
    LoopDirection loopDirection = LoopDirection::forward;

    // Number of frames in the sequence (at least 1).
    int length() const;
    // Sheet frame shown at position i (0-based) of the sequence.
    int sheetFrame(int i) const;
};

struct FrameAtResult {
    int frame = 1;          // sheet frame number (1-based)
    int index = 0;          // position within the sequence, 0-based
    bool finished = false;  // the last loop has ended; the frame stays on the final one
    friend bool operator==(const FrameAtResult&, const FrameAtResult&) = default;
};

// The frame a sequence shows elapsedMs after it started playing (negative counts as 0).
// A finished forward sequence rests on its last frame, a finished bounce on its first.
FrameAtResult frameAt(const SpriteSequence& sequence, double elapsedMs);

// The sequence of that name, or nullptr.
const SpriteSequence* findSequence(const std::vector<SpriteSequence>& sequences, std::string_view name);

// Play state of one sprite, driven by the caller's clock (ms): play, pause, jump to a frame.
class SpritePlayer {
  public:
    // Chooses the sequence (copied) and rewinds it to its first frame, paused.
    void setSequence(const SpriteSequence& sequence);
    const SpriteSequence& sequence() const { return sequence_; }

    void play(double nowMs);
    void pause(double nowMs);
    bool isPlaying() const { return playing_; }
    // Jumps to position i (1-based, clamped to the sequence), as if the first pass had just
    // reached it; keeps playing or paused as it was.
    void setFrame(int i, double nowMs);
    // What shows now. A finished sequence stops playing.
    FrameAtResult current(double nowMs);

  private:
    double elapsedAt(double nowMs) const;
    SpriteSequence sequence_;
    bool playing_ = false;
    double elapsed_ = 0;    // ms into the sequence when last paused or set
    double startedAt_ = 0;  // clock time when play() was called
};

}  // namespace lumo::gfx
