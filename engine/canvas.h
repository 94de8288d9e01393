#pragma once
// The snapshot canvas, and capture of what a scene shows.
//
// A Canvas is a picture of w x h units (one texel a unit), transparent at first, into which display
// objects are drawn once and kept: add() queues an object (a dab), invalidate() draws every queued
// dab into the picture at once, on top of what is there; earlier dabs are never drawn again. Dab
// coordinates are the canvas's own units with (0, 0) at its centre (use canvas->contentToLocal for
// a touch). The canvas itself draws like an image of w x h at its x, y.
//
// On a GPU renderer the picture lives in a render target. Its content stays recoverable: the dabs
// drawn since the last CPU copy are kept and replayed onto that copy when the target is lost (a
// lost GPU context, a renderer change). Without a renderer (drawing off) dabs are drawn on the CPU:
// images (source rectangle, tint, alpha, any transform) and rectangles, rounded rectangles and
// circles in their fill colour; other kinds are skipped with one log line.
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/gfx/image_data.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace lumo {

class Canvas : public CustomObject {
  public:
    Canvas(int w, int h);
    ~Canvas() override;

    // Queues an object to be drawn into the canvas (pass objects that are not in the tree).
    void add(const ObjPtr& dab);
    // Draws the queued dabs into the picture (call it between frames, not while drawing).
    void invalidate();
    // Empties the picture (transparent) and drops queued dabs.
    void clear();
    // Saves the picture as PNG in the documents folder under fileName (a plain relative name),
    // over the background colour, replacing a file of that name; the image cache forgets that
    // documents path so the new picture shows at once. Committed dabs are drawn first.
    // Returns false (with a log line) on failure.
    bool save(const std::string& fileName, Color background = {1, 1, 1, 1});
    // The picture as premultiplied RGBA (committed dabs drawn first).
    gfx::ImageData pixels();

    int texelsW() const { return tw_; }
    int texelsH() const { return th_; }
    size_t pendingDabs() const { return pending_.size() + queued_.size(); }

    void draw(RenderContext& rc, const Affine& m, double alpha) const override;

    // Called by the module when textures go or render targets lose their content.
    void texturesDropped();
    void targetLost() { lost_ = true; }

  private:
    bool ensureTarget(SDL_Renderer* r) const;
    void drawPending(SDL_Renderer* r) const;
    void readBack(SDL_Renderer* r) const;
    void drawOnCpu(const std::vector<ObjPtr>& dabs) const;

    int tw_, th_;
    std::vector<ObjPtr> queued_;           // added, not yet invalidated
    mutable std::vector<ObjPtr> pending_;  // invalidated, not yet drawn
    mutable std::vector<ObjPtr> strokes_;  // drawn into the target since the CPU copy
    mutable gfx::ImageData cpu_;           // premultiplied; the CPU copy of the picture
    mutable SDL_Texture* target_ = nullptr;
    mutable bool lost_ = false;
};

namespace canvas {

std::shared_ptr<Canvas> newCanvas(Group* parent, int w, int h, double x = 0, double y = 0);

// Captures what the object (a scene's view) shows on screen now: the window's pixels with only that
// object drawn, transparent parts filled white, saved as PNG in the documents folder under fileName
// (replacing it; the image cache forgets that documents path). False with a log line without a
// renderer or on failure.
bool captureView(const DisplayObject& view, const std::string& fileName);

// Writes premultiplied or straight RGBA as PNG over a background colour (atomically: a temporary
// file, then rename). False with a log line on failure.
bool savePng(const gfx::ImageData& img, const std::string& fullPath, Color background);

}  // namespace canvas
}  // namespace lumo
