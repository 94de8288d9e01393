/*
 * Computes what the main menu shows and logs, leaving drawing, storage and navigation to the
 * caller. Stored preferences enter menuOrder, which keeps or redraws the order of the first
 * positions; boardGames extends that order to the full board, and menuLayout turns the board and
 * the globals into positions, scales and image names. The small functions at the end build names
 * and log lines and decide on touches and the rating prompt. The only outside state changed is the
 * random generator, on a redraw, and the settings record passed to countRateInvitation.
 */
#include "shell/menu_logic.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "shell/language.h"

namespace lumo {

std::string lvlKey(int position) {
    return "lvl" + std::to_string(position);
}

namespace {

std::array<int, kShuffledPositions> defaultShuffled() {
    std::array<int, kShuffledPositions> a{};
    std::copy_n(kDefaultBoard.begin(), kShuffledPositions, a.begin());
    return a;
}

// The stored numbers as game numbers when they are exactly the 19 games of the
// shuffled part of the board, each once.
std::optional<std::array<int, kShuffledPositions>> storedPermutation(const StoredMenuOrder& s) {
    std::array<int, kShuffledPositions> order{};
    for (int k = 0; k < kShuffledPositions; ++k) {
        const auto& v = s.lvl[k];
        // The tests run from left to right: presence before the value is read, and finiteness and
        // range before the cast below, since converting a NaN or a huge double to int is
        // undefined.
        if (!v || !std::isfinite(*v) || *v != std::floor(*v) || *v < 1 || *v > kMenuTiles)
            return std::nullopt;
        order[k] = int(*v);
    }
    // Sorted copies are compared so that order itself keeps the stored sequence. With equal
    // lengths, a duplicate such as a second 22 pushes out another game and the lists differ.
    auto sorted = order;
    auto expected = defaultShuffled();
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    if (sorted != expected) return std::nullopt;
    return order;
}

}  // namespace

MenuOrder menuOrder(const StoredMenuOrder& stored) {
    MenuOrder res;
    res.log.push_back("0");
    // An absent flag counts as false, so a fresh install goes straight to the draw.
    if (stored.firstTime.value_or(false)) {
        res.log.push_back("1");
        if (auto order = storedPermutation(stored)) {
            res.SeleccionOrganizada = *order;
            std::string line = "MY NUMBER 11111111: ";
            for (int n : res.SeleccionOrganizada) line += std::to_string(n) + " ";
            res.log.push_back(line);
            return res;
        }
        res.log.push_back(
            "menu order: the stored order is not a permutation of the 19 games, drawing it again");
    }
    res.log.push_back("2");
    auto d = defaultShuffled();
    // shuffleTable works on a vector, so the array is copied in and back out.
    std::vector<int> list(d.begin(), d.end());
    shuffleTable(list);
    std::copy(list.begin(), list.end(), res.SeleccionOrganizada.begin());
    res.store = true;
    std::string line = "MY NUMBER 2222222222:";
    for (int k = 0; k < 5; ++k) line += " " + std::to_string(res.SeleccionOrganizada[k]);
    res.log.push_back(line);
    return res;
}

std::array<int, kMenuTiles> boardGames(const std::array<int, kShuffledPositions>& order) {
    std::array<int, kMenuTiles> board = kDefaultBoard;
    // Overwrites only the leading 19 entries; the nine fixed games stay from the default board.
    std::copy(order.begin(), order.end(), board.begin());
    return board;
}

MenuLayout menuLayout(const Globals& g, const std::array<int, kMenuTiles>& board) {
    MenuLayout m;
    const double q = g.ANCHOt / 4;
    m.q = q;
    m.y1 = 1.1 * g.ALTO / 5;
    m.y2 = g.ALTO / 2;
    m.y3 = 3.9 * g.ALTO / 5;
    // A negative LEFT enlarges the art: at -160 the tile scale is 0.9 + 0.107 = 1.007 and the logo
    // scale 0.76.
    m.tileScale = 0.9 - g.LEFT / 1500;
    m.logoScale = 0.6 - g.LEFT / 1000;
    m.logoX = 2 * q;
    m.logoY = m.y2;
    m.logoImage = g.IDIOMA == 6 ? "menus/logo_ru.png" : "menus/logo.png";
    m.contentWidth = 11 * q;
    m.scrollLeft = g.LEFT;
    m.scrollWidth = g.ANCHOt;
    m.scrollHeight = g.ALTO;
    m.scrollCentreX = g.ANCHO / 2;
    m.scrollCentreY = g.ALTO / 2;
    m.optionsX = g.LEFT + 50;
    m.optionsY = 50;

    // Tile centres by position, in units of q for x.
    auto centre = [&](int pos) -> std::pair<double, double> {
        // Each test relies on the earlier ones having failed, so the order matters. Positions
        // 1..10 surround the logo at 2q within the first visible width of 4q: four above, one on
        // each side, four below.
        if (pos <= 4) return {(pos - 0.5) * q, m.y1};
        if (pos == 5) return {q, m.y2};
        if (pos == 6) return {3 * q, m.y2};
        if (pos <= 10) return {(pos - 6.5) * q, m.y3};
        if (pos == 11) return {10 * q, m.y2};
        if (pos <= 16) return {(pos - 6.5) * q, m.y1};  // 12 -> 5.5q .. 16 -> 9.5q
        if (pos <= 22) return {(pos - 13) * q, m.y2};   // 17 -> 4q .. 22 -> 9q
        return {(pos - 18.5) * q, m.y3};                // 23 -> 4.5q .. 28 -> 9.5q
    };
    for (int pos = 1; pos <= kMenuTiles; ++pos) {
        MenuTile t;
        t.Order = pos;
        t.id = board[pos - 1];
        std::tie(t.x, t.y) = centre(pos);
        // The icon follows the game number, not the position, so it moves along with a shuffled
        // game.
        t.image = (t.id == 21 && g.IDIOMA == 6) ? "menus/icon21_ru.png"
                                                : "menus/icon" + std::to_string(t.id) + ".png";
        m.tiles.push_back(std::move(t));
    }
    // Fills the gap in the top row between position 4 at 3.5q and position 12 at 5.5q.
    m.moreGames.x = 4.5 * q;
    m.moreGames.y = m.y1;
    static constexpr std::array<std::string_view, kLanguages> captions = {
        "Más\nJuegos", "More\nGames", "Plus de\nJeux", "Piú\nGiochi",
        "Mais\nJogos", "БОЛЬШЕ\nИГР", "Mehr\nSpiele"};
    m.moreGames.caption = std::string(localised(captions, g.IDIOMA));
    return m;
}

double backdropXScale(double imageWidth, double ANCHOt) {
    // Also keeps a zero width out of the division below. An image 960 wide on a width of 1280 gets
    // 1.333.
    if (imageWidth <= 0 || imageWidth >= ANCHOt) return 1;
    return ANCHOt / imageWidth;
}

bool touchGoesToScroll(double beganX, double x) {
    // Either direction counts, and a move of exactly 5 does not yet hand the touch over.
    return std::fabs(x - beganX) > 5;
}

std::string gameIntroScene(int game) {
    return "juego" + std::to_string(game) + "_intro";
}

std::string tileTouchedLine(int game) {
    return "game " + std::to_string(game) + " was touched";
}

std::string launchLine(int position, int game) {
    return "Playing level with this order in menu: " + std::to_string(position) +
           " Game number: " + std::to_string(game);
}

std::string_view moreGamesLine(std::string_view platform) {
    return platform == "android" ? "abriendo market google" : "abriendo market apple";
}

bool menuCountsRateInvitations(std::string_view platform) {
    return platform == "android";
}

RateInvitation countRateInvitation(TablaSettings& record, std::string_view platform) {
    RateInvitation r;
    record.NumInvitados += 1;
    // The count is raised first, so a stored 3 opens the prompt. Equality, not "at least", keeps
    // the counts 5, 6 and onward from opening it again.
    r.openRate = record.NumInvitados == 4 && platform == "android";
    // Uses the raised count: the first showing logs -1, the fourth 2.
    r.logLine = "NV=" + std::to_string(record.NumInvitados - 2);
    return r;
}

}  // namespace lumo
