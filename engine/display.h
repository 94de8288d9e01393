#pragma once
// The display tree. Objects are held by std::shared_ptr; a group owns its
// children; removeSelf() detaches an object and ends it (and its subtree): its
// timers, tweens and listeners are cancelled, and it can never be inserted again.
//
// Units are design units (the 960 x 720 design area; the stage's coordinates are
// "content" coordinates). Rotation is in degrees, clockwise on screen. Colours are
// 0..1 per channel. Images draw at natural size (1 texel = 1 unit) unless their
// width or height is set.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/lifetime.h"

namespace lumo {

class DisplayObject;
class Group;
class RenderContext;
using ObjPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* toString(TouchPhase p);

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    int id = 0;              // one id per finger; the desktop mouse is 0
    double x = 0, y = 0;     // content (design) coordinates
    double xStart = 0, yStart = 0;
    double time = 0;         // ms since start
    DisplayObject* target = nullptr;  // the object whose listener is called
};
// Returns true to consume the touch; false lets it pass to what lies below.
using TouchFn = std::function<bool(TouchEvent&)>;

// Tweenable properties (see engine/tween.h).
enum class Prop {
    X, Y, XScale, YScale, Rotation, Alpha, Width, Height, StrokeWidth,
    // image mask placement, in the masked object's own unscaled units
    MaskX, MaskY, MaskScaleX, MaskScaleY,
    // four-corner distortion offsets: top-left, bottom-left, bottom-right, top-right
    X1, Y1, X2, Y2, X3, Y3, X4, Y4,
    // fill-effect parameters
    BlurH, BlurV, SigmaH, SigmaV, Intensity,
};

enum class BlendMode { Normal, Add };
enum class BaseDir { Resources, Documents };

// A greyscale image mask: white shows, black hides, outside the mask hides.
struct Mask {
    std::string path;
    BaseDir base = BaseDir::Resources;
    double x = 0, y = 0, scaleX = 1, scaleY = 1;
};

// A fill effect: "blur", "gaussianBlur" (blurH/blurV sizes, sigmaH/sigmaV) or "swirl" (intensity).
struct FillEffect {
    std::string kind;
    double blurH = 0, blurV = 0, sigmaH = 0, sigmaV = 0, intensity = 0;
};

// Corner offsets of a four-corner distortion, in the image's own unscaled units.
struct Corners {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    bool any() const { return x1 || y1 || x2 || y2 || x3 || y3 || x4 || y4; }
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    enum class Kind { Group, Image, Rect, RoundedRect, Circle, Polygon, Line, Text, Custom };

    explicit DisplayObject(Kind k) : kind(k) {}
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    const Kind kind;

    // Transform and look. anchorX/anchorY: 0 = left/top, 0.5 = centre (default), 1 = right/bottom.
    double x = 0, y = 0, xScale = 1, yScale = 1, rotation = 0, alpha = 1;
    double anchorX = 0.5, anchorY = 0.5;
    bool isVisible = true;
    BlendMode blendMode = BlendMode::Normal;
    // Fill colour of shapes and text; the tint of images (white = the picture as it is).
    Color fill{1, 1, 1, 1};
    Color stroke{0, 0, 0, 1};
    double strokeWidth = 0;
    std::optional<Mask> mask;
    std::optional<FillEffect> effect;
    // Free-form tag for tests and scene code (e.g. "pieza3").
    std::string name;

    // Size in own units before scaling. Setting it stretches images and resizes shapes.
    virtual double width() const { return w_; }
    virtual double height() const { return h_; }
    virtual void setWidth(double w) { w_ = w; }
    virtual void setHeight(double h) { h_ = h; }

    void setFillColor(double r, double g, double b, double a = 1) { fill = {r, g, b, a}; }
    void setStrokeColor(double r, double g, double b, double a = 1) { stroke = {r, g, b, a}; }
    void scale(double sx, double sy) { xScale *= sx, yScale *= sy; }
    void translate(double dx, double dy) { x += dx, y += dy; }
    void setMask(const std::string& path, BaseDir base = BaseDir::Resources);
    void clearMask() { mask.reset(); }

    virtual double getProp(Prop p) const;
    virtual void setProp(Prop p, double v);

    // Tree.
    Group* parent() const { return parent_; }
    void removeSelf();
    bool removed() const { return !life_.alive(); }
    void toFront();
    void toBack();

    // Touch: only objects with a listener take touches.
    void setTouch(TouchFn fn) { onTouch_ = std::move(fn); }
    bool hasTouch() const { return static_cast<bool>(onTouch_); }
    bool dispatchTouch(TouchEvent& e);
    // Called for the ancestors of the object a touch began on, before each later phase;
    // returning true takes the touch over (the object gets "cancelled"). Scroll views use it.
    virtual bool interceptTouch(const TouchEvent&) { return false; }

    // Lifetime of this object, for timers, tweens and listeners owned by it.
    const Lifetime& life() const { return life_; }

    // Transforms. local() maps own units to the parent's; toContent() maps own units to the stage.
    Affine local() const;
    Affine toContent() const;
    Vec2 localToContent(double lx, double ly) const { return toContent().apply(lx, ly); }
    Vec2 contentToLocal(double cx, double cy) const { return toContent().inverse().apply(cx, cy); }
    // Bounds of the drawn area in own units, and in content coordinates.
    virtual Rect localBounds() const;
    Rect contentBounds() const;
    // Is the object (and every parent) visible with non-zero alpha?
    bool effectivelyVisible() const;
    // Does the point (content coordinates) lie on the object? Honours the mask.
    virtual bool hitTest(double cx, double cy) const;

    // Drawing, called by the renderer with the object's full transform and alpha.
    virtual void draw(RenderContext& rc, const Affine& m, double alpha) const;

protected:
    double w_ = 0, h_ = 0;

private:
    friend class Group;
    void endLife();
    Group* parent_ = nullptr;
    TouchFn onTouch_;
    Lifetime life_;
};

class Group : public DisplayObject {
public:
    Group() : DisplayObject(Kind::Group) {}
    ~Group() override;

    // Inserts on top (or at index, 0 = bottom). An object in another group leaves it first.
    // A removed object, or the group itself, is refused with a log line.
    void insert(const ObjPtr& child);
    void insert(size_t index, const ObjPtr& child);
    size_t numChildren() const { return children_.size(); }
    const ObjPtr& child(size_t i) const { return children_[i]; }
    const std::vector<ObjPtr>& children() const { return children_; }
    // Removes and ends every child.
    void clear();

    double width() const override { return localBounds().width(); }
    double height() const override { return localBounds().height(); }
    void setWidth(double) override {}
    void setHeight(double) override {}
    Rect localBounds() const override;
    bool hitTest(double cx, double cy) const override;
    void draw(RenderContext& rc, const Affine& m, double alpha) const override;

private:
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<ObjPtr> children_;
};

// An image from a file (PNG or JPEG), or a frame of an image sheet.
class Image : public DisplayObject {
public:
    Image() : DisplayObject(Kind::Image) {}
    std::string path;
    BaseDir base = BaseDir::Resources;
    // Source rectangle in texels (a sheet frame); empty = the whole image.
    Rect src = Rect::none();
    std::optional<Corners> corners;
    bool loaded() const { return loaded_; }

    double getProp(Prop p) const override;
    void setProp(Prop p, double v) override;
    void draw(RenderContext& rc, const Affine& m, double alpha) const override;
    bool hitTest(double cx, double cy) const override;

private:
    friend struct DisplayFactory;
    bool loaded_ = false;
};

// A rectangle filled with an image that repeats (tile size in units) or stretches.
struct ImageFill {
    std::string path;
    bool repeat = false;
    double tileW = 256, tileH = 256;
};

// Rectangles, rounded rectangles, circles and polygons.
class Shape : public DisplayObject {
public:
    explicit Shape(Kind k) : DisplayObject(k) {}
    double cornerRadius = 0;            // rounded rectangles
    std::vector<Vec2> vertices;         // polygons, centred on their bounding box
    std::optional<ImageFill> imageFill;
    double radius() const { return w_ / 2; }
    void setRadius(double r) { w_ = h_ = 2 * r; }
    void draw(RenderContext& rc, const Affine& m, double alpha) const override;
    bool hitTest(double cx, double cy) const override;
};

// A polyline; its x, y is the first point and the points are relative to it.
class Line : public DisplayObject {
public:
    Line() : DisplayObject(Kind::Line) {}
    std::vector<Vec2> points;
    void append(double px, double py) { points.push_back({px - x, py - y}); }
    Rect localBounds() const override;
    void draw(RenderContext& rc, const Affine& m, double alpha) const override;
};

enum class TextAlign { Left, Center, Right };

// Text in a TTF font; "\n" breaks lines. Embossed text draws a light highlight and a
// dark shadow one unit apart under the text.
class Text : public DisplayObject {
public:
    Text() : DisplayObject(Kind::Text) {}
    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    std::string font;
    double fontSize = 24;
    TextAlign align = TextAlign::Center;
    double wrapWidth = 0;  // 0 = no wrapping
    bool embossed = false;
    Color highlight{1, 1, 1, 1}, shadow{0, 0, 0, 1};

    double width() const override;
    double height() const override;
    void setWidth(double) override {}
    void setHeight(double) override {}
    void draw(RenderContext& rc, const Affine& m, double alpha) const override;

private:
    void measure() const;
    std::string text_;
    mutable bool measured_ = false;
    mutable std::string measuredKey_;
};

// Base for objects that draw themselves (characters, emitters, canvases).
class CustomObject : public DisplayObject {
public:
    CustomObject() : DisplayObject(Kind::Custom) {}
};

// ---- Factories. parent may be null: the object is then not in the tree.
namespace display {

GroupPtr newGroup(Group* parent);
std::shared_ptr<Image> newImage(Group* parent, const std::string& path, double x = 0, double y = 0,
                                BaseDir base = BaseDir::Resources);
// An image stretched to w x h.
std::shared_ptr<Image> newImageRect(Group* parent, const std::string& path, double w, double h,
                                    BaseDir base = BaseDir::Resources);
std::shared_ptr<Shape> newRect(Group* parent, double x, double y, double w, double h);
std::shared_ptr<Shape> newRoundedRect(Group* parent, double x, double y, double w, double h, double r);
std::shared_ptr<Shape> newCircle(Group* parent, double x, double y, double r);
// Vertices are flat x, y pairs; the polygon's reference point is its bounding box's centre.
std::shared_ptr<Shape> newPolygon(Group* parent, double x, double y, const std::vector<double>& xy);
std::shared_ptr<Line> newLine(Group* parent, double x1, double y1, double x2, double y2);

struct TextOptions {
    std::string text;
    double x = 0, y = 0;
    std::string font;
    double fontSize = 24;
    double width = 0;  // wrap width, 0 = none
    TextAlign align = TextAlign::Center;
};
std::shared_ptr<Text> newText(Group* parent, const TextOptions& o);
std::shared_ptr<Text> newEmbossedText(Group* parent, const TextOptions& o);

// The natural size of an image file (0 x 0 when it cannot be read).
Vec2 imageSize(const std::string& path, BaseDir base = BaseDir::Resources);

}  // namespace display

// ---- The stage: fixed layers from bottom to top.
enum class Layer { Background, Scenes, Overlay, Above, Top };
namespace stage {
Group* root();
Group* layer(Layer l);
}  // namespace stage

}  // namespace lumo
