// Factories of the built-in display objects, and the stage's layers.
#include <algorithm>

#include "engine/display.h"
#include "engine/render.h"

namespace lumo {

// Image keeps loaded_ private and names this struct as its friend, so the free functions below can
// set the flag only through here.
struct DisplayFactory {
    static void markLoaded(Image& img, bool ok) { img.loaded_ = ok; }
};

namespace display {

// T is the concrete type, so callers get back a Shape or Text rather than an ObjPtr. With a null
// parent the returned pointer is the only owner, and the object dies when the caller drops it.
template <class T>
static std::shared_ptr<T> place(Group* parent, std::shared_ptr<T> o) {
    if (parent) parent->insert(o);
    return o;
}

GroupPtr newGroup(Group* parent) { return place(parent, std::make_shared<Group>()); }

std::shared_ptr<Image> newImage(Group* parent, const std::string& path, double x, double y, BaseDir base) {
    auto img = std::make_shared<Image>();
    img->path = path;
    img->base = base;
    const images::Entry* e = images::get(path, base);
    // An entry can exist without a surface. The image then takes the entry's size but loaded()
    // stays false; with no entry at all the size is 0 x 0.
    DisplayFactory::markLoaded(*img, e && e->surface);
    img->setWidth(e ? e->w : 0);
    img->setHeight(e ? e->h : 0);
    img->x = x;
    img->y = y;
    return place(parent, img);
}

std::shared_ptr<Image> newImageRect(Group* parent, const std::string& path, double w, double h, BaseDir base) {
    // newImage() sets the natural size first, and w and h then replace it. A picture that failed
    // to load still takes up w x h.
    auto img = newImage(parent, path, 0, 0, base);
    img->setWidth(w);
    img->setHeight(h);
    return img;
}

static std::shared_ptr<Shape> shape(Group* parent, DisplayObject::Kind k, double x, double y, double w, double h) {
    auto s = std::make_shared<Shape>(k);
    s->x = x;
    s->y = y;
    s->setWidth(w);
    s->setHeight(h);
    return place(parent, s);
}

std::shared_ptr<Shape> newRect(Group* parent, double x, double y, double w, double h) {
    return shape(parent, DisplayObject::Kind::Rect, x, y, w, h);
}

std::shared_ptr<Shape> newRoundedRect(Group* parent, double x, double y, double w, double h, double r) {
    auto s = shape(parent, DisplayObject::Kind::RoundedRect, x, y, w, h);
    s->cornerRadius = r;
    return s;
}

std::shared_ptr<Shape> newCircle(Group* parent, double x, double y, double r) {
    // Shape stores the diameter: r = 10 gives a 20 x 20 box, and radius() halves it back to 10.
    return shape(parent, DisplayObject::Kind::Circle, x, y, 2 * r, 2 * r);
}

std::shared_ptr<Shape> newPolygon(Group* parent, double x, double y, const std::vector<double>& xy) {
    Rect b = Rect::none();
    // The i + 1 test drops an odd number left at the end of the list.
    for (size_t i = 0; i + 1 < xy.size(); i += 2) b.add(xy[i], xy[i + 1]);
    auto s = shape(parent, DisplayObject::Kind::Polygon, x, y, b.empty() ? 0 : b.width(), b.empty() ? 0 : b.height());
    // Points (0,0), (10,0), (10,20) have centre (5,10) and become (-5,-10), (5,-10), (5,10). With
    // no complete pair the centre is meaningless, but the loop below then never uses it.
    double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) s->vertices.push_back({xy[i] - cx, xy[i + 1] - cy});
    return s;
}

std::shared_ptr<Line> newLine(Group* parent, double x1, double y1, double x2, double y2) {
    auto l = std::make_shared<Line>();
    l->x = x1;
    l->y = y1;
    l->anchorX = l->anchorY = 0;
    l->strokeWidth = 1;
    l->stroke = {1, 1, 1, 1};
    // Only the end point is stored, as an offset from x, y: a line from (10,10) to (40,50) holds
    // (30,40). Line::append() subtracts the current x, y in the same way, so it must be given
    // parent coordinates.
    l->points.push_back({x2 - x1, y2 - y1});
    return place(parent, l);
}

std::shared_ptr<Text> newText(Group* parent, const TextOptions& o) {
    auto t = std::make_shared<Text>();
    t->font = o.font;
    t->fontSize = o.fontSize;
    // The width option is a wrap limit. Text ignores setWidth(), so it has to go into wrapWidth.
    t->wrapWidth = o.width;
    t->align = o.align;
    t->setText(o.text);
    t->x = o.x;
    t->y = o.y;
    return place(parent, t);
}

std::shared_ptr<Text> newEmbossedText(Group* parent, const TextOptions& o) {
    auto t = newText(parent, o);
    t->embossed = true;
    t->highlight = {1, 1, 1, 0.6};
    t->shadow = {0, 0, 0, 0.5};
    return t;
}

Vec2 imageSize(const std::string& path, BaseDir base) {
    const images::Entry* e = images::get(path, base);
    return e ? Vec2{double(e->w), double(e->h)} : Vec2{};
}

}  // namespace display

namespace stage {
namespace {
struct Stage {
    GroupPtr root = std::make_shared<Group>();
    GroupPtr layers[5];
    Stage() {
        for (auto& l : layers) {
            l = std::make_shared<Group>();
            // Insertion puts each group on top of the last, so array order is drawing order. The
            // array length must match the number of Layer values, since layer() uses the value as
            // an index.
            root->insert(l);
        }
    }
};
Stage& theStage() {
    // Built on the first call and kept until the program exits, so the raw pointers handed out
    // below stay valid without owning anything.
    static Stage s;
    return s;
}
}  // namespace

Group* root() { return theStage().root.get(); }
Group* layer(Layer l) { return theStage().layers[int(l)].get(); }

}  // namespace stage
}  // namespace lumo
