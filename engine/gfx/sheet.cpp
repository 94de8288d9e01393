/*
 * Cuts a sheet image into frame rectangles and works out which frame of a sequence is due at a
 * given time. The timing sits in frameAt, which keeps no state: it turns elapsed milliseconds into
 * a step, a position and then a sheet frame. SpritePlayer supplies the elapsed time from the
 * caller's clock, adding the running stretch to what the last pause or jump stored. A sequence
 * that has run out is marked as stopped only when current is called.
 */
#include "engine/gfx/sheet.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace lumo::gfx {

ImageSheet uniformSheet(int imageWidth, int imageHeight, int frameWidth, int frameHeight, int count) {
    ImageSheet sheet;
    if (frameWidth <= 0 || frameHeight <= 0 || imageWidth < frameWidth || imageHeight < frameHeight) {
        logf("sheet: frames of %d x %d do not fit an image of %d x %d", frameWidth, frameHeight, imageWidth,
             imageHeight);
        return sheet;
    }
    int columns = imageWidth / frameWidth, rowsFit = imageHeight / frameHeight;
    int fit = columns * rowsFit;
    if (count > fit) logf("sheet: %d frames asked, %d fit; using %d", count, fit, fit);
    int n = count <= 0 ? fit : std::min(count, fit);
    for (int k = 0; k < n; ++k)
        sheet.frames.push_back(
            {(k % columns) * frameWidth, (k / columns) * frameHeight, frameWidth, frameHeight});
    return sheet;
}

ImageSheet rectSheet(std::vector<FrameRect> rects, int imageWidth, int imageHeight) {
    ImageSheet sheet;
    for (size_t k = 0; k < rects.size(); ++k) {
        FrameRect r = rects[k];
        FrameRect c = r;
        if (r.width < 0) c.width = 0;
        if (r.height < 0) c.height = 0;
        if (imageWidth > 0 && imageHeight > 0) {
            int x0 = std::clamp(r.x, 0, imageWidth), y0 = std::clamp(r.y, 0, imageHeight);
            // Cutting the two edges, not the size, keeps x1 >= x0: (146, 0, 221, 36) in an image
            // 300 wide spans 146..300, width 154, and a frame starting at 400 ends as 300..300,
            // width 0.
            int x1 = std::clamp(r.x + std::max(0, r.width), 0, imageWidth);
            int y1 = std::clamp(r.y + std::max(0, r.height), 0, imageHeight);
            c = {x0, y0, x1 - x0, y1 - y0};
        }
        if (!(c == r))
            logf("sheet: frame %zu (%d, %d, %d, %d) cut to (%d, %d, %d, %d)", k + 1, r.x, r.y, r.width,
                 r.height, c.x, c.y, c.width, c.height);
        sheet.frames.push_back(c);
    }
    return sheet;
}

int SpriteSequence::length() const {
    return frames.empty() ? std::max(1, count) : int(frames.size());
}

int SpriteSequence::sheetFrame(int i) const {
    i = std::clamp(i, 0, length() - 1);
    return frames.empty() ? start + i : frames[size_t(i)];
}

FrameAtResult frameAt(const SpriteSequence& s, double elapsedMs) {
    const int n = s.length();
    const double frameMs = s.timeMs > 0 ? s.timeMs / n : 1000.0 / 60.0;
    double t = std::isfinite(elapsedMs) && elapsedMs > 0 ? elapsedMs : 0;
    // A tiny bias so a time exactly on a frame boundary shows the new frame despite rounding.
    long long step = (long long)std::floor(t / frameMs + 1e-9);
    const bool bounce = s.loopDirection == LoopDirection::bounce && n > 1;
    // A trip shows each end frame once: n = 3 gives a period of 4 with positions 0, 1, 2, 1.
    const long long period = bounce ? 2LL * n - 2 : n;
    if (s.loopCount > 0 && step >= period * s.loopCount) {
        int last = bounce ? 0 : n - 1;
        return {s.sheetFrame(last), last, true};
    }
    long long p = step % period;
    int index = int(p < n ? p : period - p);
    return {s.sheetFrame(index), index, false};
}

const SpriteSequence* findSequence(const std::vector<SpriteSequence>& sequences, std::string_view name) {
    for (const auto& s : sequences)
        if (s.name == name) return &s;
    return nullptr;
}

void SpritePlayer::setSequence(const SpriteSequence& sequence) {
    sequence_ = sequence;
    playing_ = false;
    elapsed_ = 0;
}

double SpritePlayer::elapsedAt(double nowMs) const {
    return playing_ ? elapsed_ + (nowMs - startedAt_) : elapsed_;
}

void SpritePlayer::play(double nowMs) {
    // A second play must not move startedAt_, or the time run since the first would be lost.
    if (playing_) return;
    // Playing again after the end starts the sequence over.
    if (frameAt(sequence_, elapsed_).finished) elapsed_ = 0;
    playing_ = true;
    startedAt_ = nowMs;
}

void SpritePlayer::pause(double nowMs) {
    // Read before playing_ is cleared, because elapsedAt adds the running stretch only while
    // playing.
    elapsed_ = elapsedAt(nowMs);
    playing_ = false;
}

void SpritePlayer::setFrame(int i, double nowMs) {
    const int n = sequence_.length();
    i = std::clamp(i, 1, n);
    const double frameMs = sequence_.timeMs > 0 ? sequence_.timeMs / n : 1000.0 / 60.0;
    elapsed_ = (i - 1) * frameMs;
    // Starts a new stretch here, so time already played is not added on top of the new position.
    startedAt_ = nowMs;
}

FrameAtResult SpritePlayer::current(double nowMs) {
    FrameAtResult r = frameAt(sequence_, elapsedAt(nowMs));
    // The stored time lies past the end, so later calls still report finished and play knows to
    // rewind.
    if (r.finished && playing_) pause(nowMs);
    return r;
}

}  // namespace lumo::gfx
