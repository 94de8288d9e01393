/*
 * Builds image buttons and horizontally scrolling views from display groups, each with its own
 * touch handler. Both take the focus for a touch when it begins and give it back when it ends or
 * is cancelled. A button follows one touch id and calls onRelease only if that touch ends inside
 * it. A scroll view moves its content group by dragging or by a timed animation, and passes the
 * position through clampX() in both cases; starting a drag stops the animation.
 */
#include "engine/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/easing.h"
#include "engine/runtime.h"

namespace lumo {

// The default image is hidden only when there is an over image to take its place, so a button with
// one image stays visible while pressed.
void ImageButton::setPressed(bool on) {
    pressed_ = on;
    if (overImage) {
        overImage->isVisible = on;
        if (defaultImage) defaultImage->isVisible = !on;
    }
    if (label) label->fill = on ? labelOverColor : labelColor;
}

namespace widget {

std::shared_ptr<ImageButton> newButton(Group* parent, const ButtonOptions& o) {
    auto b = std::make_shared<ImageButton>();
    b->x = o.x;
    b->y = o.y;
    b->onPress = o.onPress;
    b->onRelease = o.onRelease;
    b->labelColor = o.labelColor;
    b->labelOverColor = o.labelOverColor;
    if (!o.defaultFile.empty()) b->defaultImage = display::newImage(b.get(), o.defaultFile);
    if (!o.overFile.empty()) {
        b->overImage = display::newImage(b.get(), o.overFile);
        b->overImage->isVisible = false;
    }
    if (!o.label.empty()) {
        display::TextOptions t;
        t.text = o.label;
        t.font = o.font;
        t.fontSize = o.fontSize;
        b->label = o.embossed ? display::newEmbossedText(b.get(), t) : display::newText(b.get(), t);
        b->label->fill = o.labelColor;
    }
    // The button holds this handler, so capturing a shared pointer would make the button keep
    // itself alive.
    std::weak_ptr<ImageButton> weak = b;
    b->setTouch([weak](TouchEvent& e) {
        auto self = weak.lock();
        if (!self) return true;
        Rect r = self->contentBounds();
        bool inside = r.contains(e.x, e.y);
        switch (e.phase) {
            case TouchPhase::Began:
                runtime::setFocus(self.get(), e.id);
                self->activeTouch = e.id;
                self->setPressed(true);
                if (self->onPress) self->onPress(e);
                break;
            case TouchPhase::Moved:
                // Sliding off the button shows it released and sliding back shows it pressed
                // again; the touch stays active either way.
                if (self->activeTouch == e.id) self->setPressed(inside);
                break;
            case TouchPhase::Ended: {
                bool mine = self->activeTouch == e.id;
                if (!mine) break;
                // The touch is cleared and the focus given back before onRelease, so the callback
                // finds the button idle.
                self->activeTouch = -1;
                self->setPressed(false);
                runtime::setFocus(nullptr, e.id);
                if (inside && self->onRelease) self->onRelease(e);
                break;
            }
            case TouchPhase::Cancelled:
                if (self->activeTouch != e.id) break;
                self->activeTouch = -1;
                self->setPressed(false);
                runtime::setFocus(nullptr, e.id);
                break;
        }
        return true;
    });
    if (parent) parent->insert(b);
    return b;
}

std::shared_ptr<ScrollView> newScrollView(Group* parent, double x, double y, double w, double h) {
    auto v = std::make_shared<ScrollView>();
    v->x = x;
    v->y = y;
    v->viewWidth = w;
    v->viewHeight = h;
    // Content as wide as the view cannot scroll; the caller must set a larger contentWidth to
    // allow it.
    v->contentWidth = w;
    if (parent) parent->insert(v);
    return v;
}

}  // namespace widget

ScrollView::ScrollView() {
    content = std::make_shared<Group>();
    insert(content);
    setTouch([this](TouchEvent& e) { return onTouchEvent(e); });
}

// Tests the view's whole rectangle, so a touch on a gap between items still hits it.
bool ScrollView::hitTest(double cx, double cy) const {
    Vec2 l = contentToLocal(cx, cy);
    return localBounds().contains(l.x, l.y);
}

// A view of 300 with content of 1000 allows -700 to 0. Content narrower than the view gives a
// minimum of 0, which pins it at the left edge.
double ScrollView::clampX(double x) const {
    double minX = std::min(0.0, viewWidth - contentWidth);
    return std::clamp(x, minX, 0.0);
}

// Turns a touch into a drag once it has moved more than 5 sideways. It sets the same drag state as
// Began does, so later Moved events work without one. Measuring from xStart means the content also
// catches up on those first units.
bool ScrollView::interceptTouch(const TouchEvent& e) {
    if (e.phase != TouchPhase::Moved || std::abs(e.x - e.xStart) <= 5) return false;
    animating_ = false;
    dragging_ = true;
    dragStartX_ = content->x;
    touchStartX_ = e.xStart;
    return true;
}

bool ScrollView::onTouchEvent(TouchEvent& e) {
    switch (e.phase) {
        case TouchPhase::Began:
            animating_ = false;
            dragging_ = true;
            dragStartX_ = content->x;
            touchStartX_ = e.x;
            runtime::setFocus(this, e.id);
            break;
        case TouchPhase::Moved:
            if (dragging_) content->x = clampX(dragStartX_ + (e.x - touchStartX_));
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (dragging_) content->x = clampX(dragStartX_ + (e.x - touchStartX_));
            dragging_ = false;
            runtime::setFocus(nullptr, e.id);
            break;
    }
    return true;
}

void ScrollView::scrollToPosition(double x, double timeMs) {
    double target = clampX(x);
    if (timeMs <= 0) {
        content->x = target;
        animating_ = false;
        return;
    }
    // Starting from the current position lets a new call redirect a running animation without a
    // jump.
    animFrom_ = content->x;
    animTo_ = target;
    animStart_ = runtime::now();
    animTime_ = timeMs;
    animating_ = true;
    // The frame callback is added once and reads the fields above each frame, so later calls reuse
    // it; while nothing is animating it returns at once.
    if (!frameHooked_) {
        frameHooked_ = true;
        std::weak_ptr<DisplayObject> weak = weak_from_this();
        runtime::addEnterFrame(life(), [weak](double now) {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self || !self->animating_) return;
            // animTime_ is above zero here, because shorter times return early. The clamp makes a
            // late frame land exactly on the target: 450 into a 400 animation gives 1, not 1.125.
            double f = std::clamp((now - self->animStart_) / self->animTime_, 0.0, 1.0);
            self->content->x = self->animFrom_ + (self->animTo_ - self->animFrom_) * ease::outQuad(f);
            if (f >= 1) self->animating_ = false;
        });
    }
}

}  // namespace lumo
