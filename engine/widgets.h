#pragma once
// Image buttons and horizontal scroll views.
#include <functional>
#include <string>

#include "engine/display.h"

namespace lumo {

// A button from a default and an optional pressed image, with an optional label.
// It shows pressed while the touch is inside, calls onRelease on "ended" inside of a
// touch that began on it (a finger that only lifts over it does nothing), and
// consumes every phase of its touches. A hidden button takes none.
class ImageButton : public Group {
public:
    std::function<void(TouchEvent&)> onPress;
    std::function<void(TouchEvent&)> onRelease;
    std::shared_ptr<Image> defaultImage, overImage;
    std::shared_ptr<Text> label;
    Color labelColor{0, 0, 0, 1}, labelOverColor{0, 0, 0, 0.5};
    bool pressed() const { return pressed_; }
    void setPressed(bool on);

    // The touch that began on the button (-1: none); only it can release the button.
    int activeTouch = -1;

private:
    bool pressed_ = false;
};

struct ButtonOptions {
    std::string defaultFile, overFile;
    double x = 0, y = 0;
    std::string label, font;
    double fontSize = 24;
    Color labelColor{0, 0, 0, 1}, labelOverColor{0, 0, 0, 0.5};
    bool embossed = false;
    std::function<void(TouchEvent&)> onPress, onRelease;
};

namespace widget {
std::shared_ptr<ImageButton> newButton(Group* parent, const ButtonOptions& o);
}

// A horizontal scroll view: `width` wide and `height` high from its top-left corner at
// (x, y); content scrolls sideways only, within the content width. A touch that began
// on an item inside is taken over once it moves sideways more than 5 units.
class ScrollView : public Group {
public:
    ScrollView();
    double viewWidth = 960, viewHeight = 720;
    double contentWidth = 960;
    // Items go here; content coordinates start at the view's left edge.
    GroupPtr content;
    // Moves the content so that its x is -pos (pos >= 0 scrolls right), over timeMs.
    void scrollToPosition(double x, double timeMs);
    double contentX() const { return content->x; }

    Rect localBounds() const override { return {0, 0, viewWidth, viewHeight}; }
    bool hitTest(double cx, double cy) const override;
    bool interceptTouch(const TouchEvent& e) override;

private:
    bool onTouchEvent(TouchEvent& e);
    double clampX(double x) const;
    double dragStartX_ = 0, touchStartX_ = 0;
    bool dragging_ = false;
    // Our own motion, outside the app's tweens, so "cancel every tween" never stops it.
    double animFrom_ = 0, animTo_ = 0, animStart_ = 0, animTime_ = 0;
    bool animating_ = false;
    bool frameHooked_ = false;
};

namespace widget {
std::shared_ptr<ScrollView> newScrollView(Group* parent, double x, double y, double w, double h);
}

}  // namespace lumo
