/*
 * Builds a word as a group of letter groups, one for each code point of the text. createStroke
 * splits the text, stacks three text layers per letter and moves a pen along x to place each
 * letter by its measured box. The word is positioned last, because its offset depends on the box
 * of all its letters.
 */
#include "kit/strokefont.h"

#include <SDL.h>

#include "engine/render.h"

namespace lumo::strokefont {

std::vector<std::string> splitCodePoints(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xC3, which starts "Ñ", shifted right by 5 is 6, so 2
        // bytes. A stray continuation byte matches no pattern and counts as 1, so the loop always
        // advances.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut short by the end of the text becomes a single byte, which also keeps the
        // check below inside the string.
        if (i + n > text.size()) n = 1;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) n = 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

namespace {

// Text whose glyphs are shaded by a vertical gradient from `top` to `bottom`.
class GradientText : public Text {
  public:
    Color top, bottom;
    void draw(RenderContext& rc, const Affine& m, double a) const override {
        Rect l = localBounds();
        SDL_Texture* tex = textcache::texture(textcache::get(font, fontSize, text(), align, wrapWidth));
        if (!tex || l.empty()) return;
        const Vec2 pos[4] = {{l.xMin, l.yMin}, {l.xMax, l.yMin}, {l.xMax, l.yMax}, {l.xMin, l.yMax}};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Only the fill's alpha counts here; the colours come from top and bottom.
        SDL_Color t = RenderContext::color(top, a * fill.a), b = RenderContext::color(bottom, a * fill.a);
        const SDL_Color cs[4] = {t, t, b, b};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        rc.triangles(tex, blendMode, m, pos, uv, cs, 4, idx, 6);
    }
};

std::shared_ptr<Text> layer(Group* g, const std::string& ch, double x, double y, const char* font,
                            double size, double r, double gr, double b) {
    display::TextOptions o;
    o.text = ch;
    o.x = x;
    o.y = y;
    o.font = font;
    o.fontSize = size;
    auto t = display::newText(g, o);
    t->setFillColor(r / 255, gr / 255, b / 255);
    return t;
}

}  // namespace

GroupPtr createStroke(Group* parent, const std::string& text, double x, double y, double size) {
    auto word = display::newGroup(parent);
    const double k = size / 100;
    double pen = 0, prevHalf = 0;
    bool first = true;
    for (const std::string& ch : splitCodePoints(text)) {
        auto letter = display::newGroup(nullptr);
        layer(letter.get(), ch, 5, 5, "bubbleboddyExtraBold.ttf", 115, 200, 93, 31);
        layer(letter.get(), ch, 0, 0, "bubbleboddyExtraBold.ttf", 115, 247, 211, 187);
        auto face = std::make_shared<GradientText>();
        face->setText(ch);
        face->font = "bubbleboddyRegular.ttf";
        face->fontSize = 100;
        face->top = {234 / 255.0, 135 / 255.0, 70 / 255.0, 1};
        face->bottom = {244 / 255.0, 165 / 255.0, 106 / 255.0, 1};
        face->setFillColor(face->top.r, face->top.g, face->top.b);
        letter->insert(face);
        letter->xScale = letter->yScale = k;
        // Letters 100 and 60 wide at size 100 give halves 42.5 and 25.5, so the pen stops at 42.5
        // and then 110.5.
        double half = 0.85 * (letter->width() * k) / 2;
        pen += first ? half : prevHalf + half;
        first = false;
        prevHalf = half;
        // Centre the letter group's drawn box on the pen.
        Rect b = letter->localBounds();
        // The shadow's offset moves the box centre off the group's origin, so the centre is
        // measured, then scaled by k to match the letter.
        double cx = b.empty() ? 0 : (b.xMin + b.xMax) / 2 * k;
        double cy = b.empty() ? 0 : (b.yMin + b.yMax) / 2 * k;
        letter->x = pen - cx;
        letter->y = -cy;
        word->insert(letter);
    }
    Rect wb = word->localBounds();
    // Only roughly centred: a single letter 100 wide has its centre at 42.5, so its box runs from
    // -7.5 to 92.5 and lands at x - 57.5 to x + 42.5.
    word->x = wb.empty() ? x : x - wb.width() / 2;
    word->y = wb.empty() ? y : y + wb.height() / 10;
    return word;
}

}  // namespace lumo::strokefont
