#pragma once
// The main menu's plain logic: the per-install order of the first 19 board
// positions, the board layout as numbers, the texts and names the scene uses,
// and the rate-invitation count.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "shell/globals.h"

namespace lumo {

inline constexpr int kMenuTiles = 28;
inline constexpr int kShuffledPositions = 19;

// Game number at each board position 1..28 before any shuffle.
inline constexpr std::array<int, kMenuTiles> kDefaultBoard = {
    22, 2, 23, 10, 11, 6, 7, 4, 12, 17, 13, 9, 8, 24, 16, 18, 26, 27, 28, 20, 19, 21, 1, 3, 5, 25, 15, 14};

// Shuffles in place and returns the list: for i from its length down to 2, swap
// entry i with entry j drawn uniformly from 1..i (1-based, the app's generator).
template <class T>
std::vector<T>& shuffleTable(std::vector<T>& list) {
    for (int i = int(list.size()); i >= 2; --i) {
        int j = rng::between(1, i);
        std::swap(list[i - 1], list[j - 1]);
    }
    return list;
}

// "lvl1" .. "lvl19": the preference (category "app") holding the game at that position.
std::string lvlKey(int position);
inline constexpr std::string_view kFirstTimeKey = "firstTime";

// What the preferences held when the menu's module loads; nullopt for a key
// that is absent (or not of its type).
struct StoredMenuOrder {
    std::optional<bool> firstTime;
    std::array<std::optional<double>, kShuffledPositions> lvl{};
};

struct MenuOrder {
    std::array<int, kShuffledPositions> SeleccionOrganizada{};  // entry k-1: game at position k
    // When true, store SeleccionOrganizada under "lvl1".."lvl19" in one write,
    // then "firstTime" = true in a second write.
    bool store = false;
    std::vector<std::string> log;  // in order
};

// The order of this module load. A stored order is used when "firstTime" is
// true and "lvl1".."lvl19" are a permutation of the first 19 default games;
// otherwise a new order is drawn with shuffleTable (the caller reseeds the
// generator from the clock first) and must be stored. Log lines: "0", then "1"
// and "MY NUMBER 11111111: " with the 19 numbers each followed by a space, or
// "2" and "MY NUMBER 2222222222: " with the first five numbers; a stored order
// that is no permutation logs a repair line between "1" and "2".
MenuOrder menuOrder(const StoredMenuOrder& stored);

// Game number at every position 1..28 (element k-1): the 19 of the order, then
// the nine fixed ones.
std::array<int, kMenuTiles> boardGames(const std::array<int, kShuffledPositions>& order);

struct MenuTile {
    int Order = 0;        // menu position 1..28
    int id = 0;           // game number
    double x = 0, y = 0;  // centre, in scroll-content coordinates
    std::string image;
};

struct MoreGamesTile {
    double x = 0, y = 0;
    std::string image = "menus/icon29.png";
    std::string caption;                     // "\n" is a line break
    double captionDx = 65, captionDy = -60;  // caption centre relative to the tile centre
    double captionSize = 19;
    double captionRotation = 30;  // degrees
};

// Every number of the board layout. Scroll-content x = 0 lies at the visible
// left edge (design x = LEFT); content y equals design y.
struct MenuLayout {
    double q = 0;  // a quarter of the visible width
    double y1 = 0, y2 = 0, y3 = 0;
    double tileScale = 0;  // s = 0.9 - LEFT / 1500, also the More Games tile's scale
    double logoScale = 0;  // 0.6 - LEFT / 1000
    double logoX = 0, logoY = 0;
    std::string logoImage;
    double contentWidth = 0;  // 11 q
    // The scroll view: ANCHOt wide from LEFT, ALTO high from 0, centred on the design area.
    double scrollLeft = 0, scrollWidth = 0, scrollHeight = 0, scrollCentreX = 0, scrollCentreY = 0;
    // The content starts this far from its resting place and glides back on show "did".
    double contentStartOffset = -300;
    double contentGlideMs = 200;
    double optionsX = 0, optionsY = 0, optionsScale = 0.8;
    std::string optionsImage = "images/settings.png", optionsPressedImage = "images/settingsp.png";
    // A tapped tile bounces from this scale back to tileScale.
    double bounceFromScale = 1.2;
    double bounceMs = 700;
    std::vector<MenuTile> tiles;  // the 28 game tiles in position order
    MoreGamesTile moreGames;      // drawn above the game tiles
};

MenuLayout menuLayout(const Globals& g, const std::array<int, kMenuTiles>& board);

// Horizontal scale of a full-screen backdrop of the given width: stretched to
// ANCHOt when narrower, else 1.
double backdropXScale(double imageWidth, double ANCHOt);

// A touch that has moved more than 5 units sideways from where it began
// belongs to the scroll view from then on.
bool touchGoesToScroll(double beganX, double x);

std::string gameIntroScene(int game);            // "juego1_intro"
std::string tileTouchedLine(int game);           // "game 7 was touched"
std::string launchLine(int position, int game);  // "Playing level with this order in menu: ..."
// The More Games tile's log line and which store page it opens.
std::string_view moreGamesLine(std::string_view platform);  // "abriendo market google" / "... apple"

// The rate invitation: the main menu counts its showings only on Android.
bool menuCountsRateInvitations(std::string_view platform);

struct RateInvitation {
    bool openRate = false;  // go to "rate" (fade, 300 ms), then save the record
    std::string logLine;    // "NV=" followed by NumInvitados - 2, after the save
};
// Adds one showing to record.NumInvitados; the prompt opens on exactly the
// fourth, on platform "android" only. The caller saves the record afterwards.
RateInvitation countRateInvitation(TablaSettings& record, std::string_view platform);

}  // namespace lumo
