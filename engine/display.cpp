/*
 * Implements the tree of display objects: properties by key, transforms, bounds, hit tests,
 * drawing and removal. Groups hold their children through shared pointers and a child points back
 * with a raw parent_, so code that takes a child out must clear that pointer. Drawing carries
 * matrix and alpha down from the parent, while hit tests take content coordinates and let each
 * object convert them. Children are drawn from first to last, so the last one is on top. Removal
 * ends an object's life for good; moving between groups does not.
 */
#include "engine/display.h"

#include <algorithm>
#include <cmath>

#include "engine/effects.h"
#include "engine/log.h"
#include "engine/render.h"

namespace lumo {

const Lifetime& appLife() {
    static Lifetime l;
    return l;
}

const char* toString(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

// ---------------------------------------------------------------- DisplayObject

DisplayObject::~DisplayObject() = default;

void DisplayObject::setMask(const std::string& path, BaseDir base) {
    Mask m;
    m.path = path;
    m.base = base;
    mask = m;
}

// With no mask or effect, reads give the neutral value (offset 0, scale 1, blur 0) and setProp()
// ignores writes, so callers need not test for one.
double DisplayObject::getProp(Prop p) const {
    switch (p) {
        case Prop::X: return x;
        case Prop::Y: return y;
        case Prop::XScale: return xScale;
        case Prop::YScale: return yScale;
        case Prop::Rotation: return rotation;
        case Prop::Alpha: return alpha;
        case Prop::Width: return width();
        case Prop::Height: return height();
        case Prop::StrokeWidth: return strokeWidth;
        case Prop::MaskX: return mask ? mask->x : 0;
        case Prop::MaskY: return mask ? mask->y : 0;
        case Prop::MaskScaleX: return mask ? mask->scaleX : 1;
        case Prop::MaskScaleY: return mask ? mask->scaleY : 1;
        case Prop::BlurH: return effect ? effect->blurH : 0;
        case Prop::BlurV: return effect ? effect->blurV : 0;
        case Prop::SigmaH: return effect ? effect->sigmaH : 0;
        case Prop::SigmaV: return effect ? effect->sigmaV : 0;
        case Prop::Intensity: return effect ? effect->intensity : 0;
        default: return 0;
    }
}

void DisplayObject::setProp(Prop p, double v) {
    switch (p) {
        case Prop::X: x = v; break;
        case Prop::Y: y = v; break;
        case Prop::XScale: xScale = v; break;
        case Prop::YScale: yScale = v; break;
        case Prop::Rotation: rotation = v; break;
        case Prop::Alpha: alpha = v; break;
        case Prop::Width: setWidth(v); break;
        case Prop::Height: setHeight(v); break;
        case Prop::StrokeWidth: strokeWidth = v; break;
        case Prop::MaskX: if (mask) mask->x = v; break;
        case Prop::MaskY: if (mask) mask->y = v; break;
        case Prop::MaskScaleX: if (mask) mask->scaleX = v; break;
        case Prop::MaskScaleY: if (mask) mask->scaleY = v; break;
        case Prop::BlurH: if (effect) effect->blurH = v; break;
        case Prop::BlurV: if (effect) effect->blurV = v; break;
        case Prop::SigmaH: if (effect) effect->sigmaH = v; break;
        case Prop::SigmaV: if (effect) effect->sigmaV = v; break;
        case Prop::Intensity: if (effect) effect->intensity = v; break;
        default: break;
    }
}

void DisplayObject::endLife() {
    life_.end();
    onTouch_ = nullptr;
}

void DisplayObject::removeSelf() {
    if (removed()) return;
    auto keep = shared_from_this();  // the parent may hold the last reference
    if (parent_) parent_->detach(this);
    endLife();
    // Descendants end too; detach() alone would leave them alive if someone still holds them.
    if (kind == Kind::Group) static_cast<Group*>(this)->clear();
}

// Moves this object to the top (front) or the bottom of its parent's children.
static void restack(DisplayObject* self, std::vector<ObjPtr>& v, bool front) {
    auto it = std::find_if(v.begin(), v.end(), [&](const ObjPtr& o) { return o.get() == self; });
    if (it == v.end()) return;
    // The vector may hold the only reference, and erase would destroy the object before it goes
    // back in. For [A, B, C], front on A gives [B, C, A], so A is drawn last.
    ObjPtr keep = *it;
    v.erase(it);
    v.insert(front ? v.end() : v.begin(), keep);
}

void DisplayObject::toFront() {
    if (parent_) restack(this, parent_->children_, true);
}

void DisplayObject::toBack() {
    if (parent_) restack(this, parent_->children_, false);
}

bool DisplayObject::dispatchTouch(TouchEvent& e) {
    if (!onTouch_ || removed()) return false;
    auto keep = shared_from_this();
    TouchFn fn = onTouch_;  // the handler may replace or clear itself
    e.target = this;
    return fn(e);
}

Affine DisplayObject::local() const { return Affine::trs(x, y, rotation, xScale, yScale); }

Affine DisplayObject::toContent() const {
    Affine m = local();
    // Ancestors multiply from the left: a point goes through its own transform first, then the
    // parent's, up to the root.
    for (const Group* p = parent_; p; p = p->parent_) m = p->local() * m;
    return m;
}

Rect DisplayObject::localBounds() const {
    double w = width(), h = height();
    // The anchor is the local origin: width 100 with anchorX 0.5 spans -50 to 50.
    double x0 = -anchorX * w, y0 = -anchorY * h;
    return {x0, y0, x0 + w, y0 + h};
}

Rect DisplayObject::contentBounds() const {
    Rect lb = localBounds();
    Rect out = Rect::none();
    if (lb.empty()) return out;
    Affine m = toContent();
    for (Vec2 c : {Vec2{lb.xMin, lb.yMin}, Vec2{lb.xMax, lb.yMin}, Vec2{lb.xMin, lb.yMax}, Vec2{lb.xMax, lb.yMax}})
        out.add(m.apply(c));
    return out;
}

bool DisplayObject::effectivelyVisible() const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (!o->isVisible || o->alpha <= 0) return false;
    return true;
}

// The mask test shared by every kind: the point in own units, against the mask image.
static bool maskAllows(const DisplayObject& o, double lx, double ly) {
    if (!o.mask) return true;
    const images::Entry* e = images::get(o.mask->path, o.mask->base);
    if (!e || !e->surface) return false;
    // Zero scale becomes a tiny one to avoid dividing by zero; points off the mask's centre then
    // land far outside the image and are refused.
    double sx = o.mask->scaleX == 0 ? 1e-9 : o.mask->scaleX;
    double sy = o.mask->scaleY == 0 ? 1e-9 : o.mask->scaleY;
    // The mask is centred on its x and y while pixels count from the image's corner, hence the
    // half size: w 100, mask x 10, scale 2 and lx 30 give (30 - 10) / 2 + 50 = 60.
    double mx = (lx - o.mask->x) / sx + e->w / 2.0;
    double my = (ly - o.mask->y) / sy + e->h / 2.0;
    if (mx < 0 || my < 0 || mx >= e->w || my >= e->h) return false;
    // Greyscale mask: use the red channel times alpha.
    const auto* px = static_cast<const uint8_t*>(e->surface->pixels) + int(my) * e->surface->pitch + int(mx) * 4;
    // Passes from about half strength: red 128 at full alpha gives 32640, just enough, while red
    // 255 at alpha 127 gives 32385 and fails.
    return px[0] * px[3] >= 128 * 255;
}

bool DisplayObject::hitTest(double cx, double cy) const {
    Vec2 l = contentToLocal(cx, cy);
    if (!localBounds().contains(l.x, l.y)) return false;
    return maskAllows(*this, l.x, l.y);
}

void DisplayObject::draw(RenderContext&, const Affine&, double) const {}

// ---------------------------------------------------------------- Group

Group::~Group() {
    // Someone else may still hold a child, so its parent_ must not be left pointing at this dying
    // group.
    for (auto& c : children_) {
        c->parent_ = nullptr;
        c->endLife();
        if (c->kind == Kind::Group) static_cast<Group*>(c.get())->clear();
    }
}

void Group::insert(const ObjPtr& child) { insert(children_.size(), child); }

void Group::insert(size_t index, const ObjPtr& child) {
    if (!child) return;
    if (child->removed() || removed()) {
        logLine("display: cannot insert a removed object");
        return;
    }
    // A cycle would make the parent walks in toContent() and effectivelyVisible() endless, so the
    // target and its ancestors are checked against the child.
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (p == child.get()) {
            logLine("display: cannot insert a group into itself");
            return;
        }
    // child may be a reference into the old parent's own list, so it is copied before detach()
    // erases that slot; only keep is used afterwards.
    ObjPtr keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    // Clamped after detaching, since a move within the same group shortens the list: insert(3, A)
    // on [A, B, C] finds size 2 and gives [B, C, A].
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + long(index), keep);
    keep->parent_ = this;
}

// Unlinks without ending the child's life, which lets insert() use it for moves.
void Group::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const ObjPtr& o) { return o.get() == child; });
    if (it != children_.end()) {
        (*it)->parent_ = nullptr;
        children_.erase(it);
    }
}

void Group::clear() {
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) {
        c->parent_ = nullptr;
        c->endLife();
        if (c->kind == Kind::Group) static_cast<Group*>(c.get())->clear();
    }
}

Rect Group::localBounds() const {
    Rect r = Rect::none();
    for (const auto& c : children_) {
        Rect lb = c->localBounds();
        if (lb.empty()) continue;
        Affine m = c->local();
        for (Vec2 p : {Vec2{lb.xMin, lb.yMin}, Vec2{lb.xMax, lb.yMin}, Vec2{lb.xMin, lb.yMax}, Vec2{lb.xMax, lb.yMax}})
            r.add(m.apply(p));
    }
    return r;
}

bool Group::hitTest(double cx, double cy) const {
    if (mask) {
        Vec2 l = contentToLocal(cx, cy);
        if (!maskAllows(*this, l.x, l.y)) return false;
    }
    // Each child converts the content point itself, so it is passed on unchanged. Visibility is
    // tested here because the hitTest() methods do not check the object's own.
    for (const auto& c : children_)
        if (c->isVisible && c->alpha > 0 && c->hitTest(cx, cy)) return true;
    return false;
}

void Group::draw(RenderContext& rc, const Affine& m, double a) const {
    for (const auto& c : children_) {
        // m and a already include this group; a child adds its own, so alpha 0.5 inside 0.5 draws
        // at 0.25. A child's mask is applied from here, as Group::draw() does not look at its own.
        if (!c->isVisible || c->alpha <= 0) continue;
        if (c->mask) effects::drawMasked(rc, *c, m * c->local(), a * c->alpha);
        else c->draw(rc, m * c->local(), a * c->alpha);
    }
}

// ---------------------------------------------------------------- Image

double Image::getProp(Prop p) const {
    if (corners) {
        switch (p) {
            case Prop::X1: return corners->x1;
            case Prop::Y1: return corners->y1;
            case Prop::X2: return corners->x2;
            case Prop::Y2: return corners->y2;
            case Prop::X3: return corners->x3;
            case Prop::Y3: return corners->y3;
            case Prop::X4: return corners->x4;
            case Prop::Y4: return corners->y4;
            default: break;
        }
    }
    return DisplayObject::getProp(p);
}

void Image::setProp(Prop p, double v) {
    switch (p) {
        case Prop::X1: case Prop::Y1: case Prop::X2: case Prop::Y2:
        case Prop::X3: case Prop::Y3: case Prop::X4: case Prop::Y4: {
            if (!corners) corners = Corners{};
            // The order must match the Prop enumerators, which have to be consecutive from X1 to
            // Y4: Y2 is three past X1 and picks f[3].
            double* f[] = {&corners->x1, &corners->y1, &corners->x2, &corners->y2,
                           &corners->x3, &corners->y3, &corners->x4, &corners->y4};
            *f[int(p) - int(Prop::X1)] = v;
            return;
        }
        default: DisplayObject::setProp(p, v);
    }
}

bool Image::hitTest(double cx, double cy) const {
    // Images take touches over their whole rectangle (transparent parts included), as
    // the scenes expect; the mask still clips.
    return DisplayObject::hitTest(cx, cy);
}

}  // namespace lumo
