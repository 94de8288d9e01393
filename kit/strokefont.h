#pragma once
// Large outlined lettering: each character (a Unicode code point) is a letter group of three
// centred texts, bottom to top: a dark orange shadow at (5, 5) and a pale outline, both in
// "bubbleboddyExtraBold.ttf" at 115, and the orange face in "bubbleboddyRegular.ttf" at 100.
// Letter groups are scaled by size / 100 and spaced by 0.85 of their half drawn widths, so
// neighbours overlap a little. The word group is placed at x minus half its width and y plus
// a tenth of its height.
#include <string>

#include "engine/display.h"

namespace lumo::strokefont {

GroupPtr createStroke(Group* parent, const std::string& text, double x, double y, double size);

// The code points of UTF-8 text, each as its own UTF-8 string (invalid bytes stand alone).
std::vector<std::string> splitCodePoints(const std::string& text);

}  // namespace lumo::strokefont
