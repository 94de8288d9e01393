/*
 * Checks the menu's shuffle, stored order, layout, names and rating count without a scene or real
 * preferences. storedOf builds the preference data that menuOrder reads, and kShuffledGames is the
 * yardstick for a drawn order. Tests that draw and depend on chance seed the shared generator
 * first, so their results repeat from run to run. Layout tests fill a Globals by hand and compare
 * with numbers worked out beforehand.
 */
#include "shell/menu_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace lumo {

namespace {

// Written out instead of derived from kDefaultBoard, so a changed split between shuffled and fixed
// games makes the tests fail.
const std::set<int> kShuffledGames = {22, 2, 23, 10, 11, 6, 7, 4, 12, 17, 13, 9, 8, 24, 16, 18, 26, 27, 28};

// Builds preferences with "firstTime" set. A list shorter than 19 leaves the remaining keys
// absent, and entries beyond 19 are ignored.
StoredMenuOrder storedOf(const std::vector<double>& numbers) {
    StoredMenuOrder s;
    s.firstTime = true;
    for (size_t k = 0; k < numbers.size() && k < s.lvl.size(); ++k) s.lvl[k] = numbers[k];
    return s;
}

}  // namespace

TEST(ShuffleTable, GivesEveryPermutationOfASmallList) {
    rng::seed(11);
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v = {1, 2, 3};
        // Comparing addresses proves that the same list comes back, not a shuffled copy.
        EXPECT_EQ(&shuffleTable(v), &v);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    // Six permutations share 6000 draws, so about 1000 each. The standard deviation is near 29,
    // which makes 150 about five of them: wide enough for chance, narrow enough to expose a biased
    // shuffle.
    for (const auto& [perm, n] : seen) EXPECT_NEAR(n, 1000, 150);
    // With fewer than two entries the shuffle loop never runs and the list must come back
    // unchanged.
    std::vector<int> empty, one = {4};
    EXPECT_TRUE(shuffleTable(empty).empty());
    EXPECT_EQ(shuffleTable(one), std::vector<int>{4});
}

TEST(MenuOrder, FirstLoadDrawsAndStoresAPermutation) {
    rng::seed(3);
    MenuOrder o = menuOrder(StoredMenuOrder{});
    EXPECT_TRUE(o.store);
    // The order has 19 entries, so a set equal to the 19 games also rules out duplicates.
    EXPECT_EQ(std::set<int>(o.SeleccionOrganizada.begin(), o.SeleccionOrganizada.end()), kShuffledGames);
    ASSERT_EQ(o.log.size(), 3u);
    EXPECT_EQ(o.log[0], "0");
    EXPECT_EQ(o.log[1], "2");
    std::string expected = "MY NUMBER 2222222222:";
    for (int k = 0; k < 5; ++k) expected += " " + std::to_string(o.SeleccionOrganizada[k]);
    EXPECT_EQ(o.log[2], expected);

    // firstTime stored false also draws.
    StoredMenuOrder notYet;
    notYet.firstTime = false;
    EXPECT_TRUE(menuOrder(notYet).store);
}

TEST(MenuOrder, StoredPermutationIsKept) {
    // The default order reversed: falling back to the default, or sorting the stored numbers,
    // would show up as a difference.
    std::vector<double> stored = {28, 27, 26, 18, 16, 24, 8, 9, 13, 17, 12, 4, 7, 6, 11, 10, 23, 2, 22};
    MenuOrder o = menuOrder(storedOf(stored));
    EXPECT_FALSE(o.store);
    EXPECT_EQ(std::vector<double>(o.SeleccionOrganizada.begin(), o.SeleccionOrganizada.end()), stored);
    ASSERT_EQ(o.log.size(), 3u);
    EXPECT_EQ(o.log[1], "1");
    EXPECT_EQ(o.log[2], "MY NUMBER 11111111: 28 27 26 18 16 24 8 9 13 17 12 4 7 6 11 10 23 2 22 ");

    auto board = boardGames(o.SeleccionOrganizada);
    // Elements 0 and 18 are the ends of the stored part; element 19 is the first fixed position.
    EXPECT_EQ(board[0], 28);
    EXPECT_EQ(board[18], 22);
    EXPECT_EQ(std::vector<int>(board.begin() + 19, board.end()),
              (std::vector<int>{20, 19, 21, 1, 3, 5, 25, 15, 14}));
}

TEST(MenuOrder, StoredOrderThatIsNoPermutationIsDrawnAgain) {
    std::vector<double> good = {22, 2, 23, 10, 11, 6, 7, 4, 12, 17, 13, 9, 8, 24, 16, 18, 26, 27, 28};
    std::vector<std::vector<double>> bad;
    bad.push_back({22, 2, 23});  // keys missing
    auto dup = good;
    // The 22 replaces the 6. Every number is still whole and in range, so only the comparison of
    // the sorted lists can reject it.
    dup[5] = 22;  // a game twice
    bad.push_back(dup);
    auto fixedGame = good;
    // 20 is a valid game number, yet it belongs to position 20 and must not appear among the first
    // 19.
    fixedGame[0] = 20;  // a game of the fixed positions
    bad.push_back(fixedGame);
    auto fraction = good;
    fraction[3] = 10.5;
    bad.push_back(fraction);
    auto outside = good;
    outside[7] = 99;
    bad.push_back(outside);
    rng::seed(5);
    for (const auto& b : bad) {
        MenuOrder o = menuOrder(storedOf(b));
        EXPECT_TRUE(o.store);
        EXPECT_EQ(std::set<int>(o.SeleccionOrganizada.begin(), o.SeleccionOrganizada.end()), kShuffledGames);
        // The five lines are "0", "1", the repair line, "2" and the drawn numbers.
        ASSERT_EQ(o.log.size(), 5u);
        EXPECT_EQ(o.log[1], "1");
        EXPECT_NE(o.log[2].find("not a permutation"), std::string::npos);
        EXPECT_EQ(o.log[3], "2");
    }
    EXPECT_EQ(lvlKey(1), "lvl1");
    EXPECT_EQ(lvlKey(19), "lvl19");
}

TEST(MenuLayout, FourThreeAndSixteenNine) {
    // Two screen shapes with expected values worked out by hand. For the wide one q = 1280 / 4 =
    // 320, the logo scale is 0.6 + 0.16 = 0.76 and the content width 11 * 320 = 3520.
    struct Case {
        double ANCHOt, LEFT;
        double q, s, logo, width;
    } cases[] = {{960, 0, 240, 0.9, 0.6, 2640}, {1280, -160, 320, 0.9 + 160.0 / 1500, 0.76, 3520}};
    for (const auto& c : cases) {
        Globals g;
        g.ANCHOt = c.ANCHOt;
        g.LEFT = c.LEFT;
        g.RIGHT = 960 - c.LEFT;
        MenuLayout m = menuLayout(g, kDefaultBoard);
        // Adds the width to every failure message, telling which of the two shapes broke.
        SCOPED_TRACE(c.ANCHOt);
        EXPECT_DOUBLE_EQ(m.q, c.q);
        EXPECT_DOUBLE_EQ(m.tileScale, c.s);
        EXPECT_DOUBLE_EQ(m.logoScale, c.logo);
        EXPECT_DOUBLE_EQ(m.contentWidth, c.width);
        // The row heights rest on the default ALTO, which is left untouched: 1.1 * 720 / 5 = 158.4
        // and 3.9 * 720 / 5 = 561.6. They stay the same for both widths.
        EXPECT_DOUBLE_EQ(m.y1, 158.4);
        EXPECT_DOUBLE_EQ(m.y2, 360);
        EXPECT_DOUBLE_EQ(m.y3, 561.6);
        EXPECT_DOUBLE_EQ(m.logoX, 2 * c.q);
        EXPECT_EQ(m.scrollLeft, c.LEFT);
        EXPECT_EQ(m.scrollWidth, c.ANCHOt);
        EXPECT_EQ(m.optionsX, c.LEFT + 50);
        EXPECT_EQ(m.optionsY, 50);

        ASSERT_EQ(m.tiles.size(), 28u);
        // Tile centres in units of q, by position 1..28.
        const double xq[28] = {0.5, 1.5, 2.5, 3.5, 1, 3, 0.5, 1.5, 2.5, 3.5, 10,  5.5, 6.5, 7.5,
                               8.5, 9.5, 4,   5,   6, 7, 8,   9,   4.5, 5.5, 6.5, 7.5, 8.5, 9.5};
        const double y[28] = {158.4, 158.4, 158.4, 158.4, 360,   360,   561.6, 561.6, 561.6, 561.6,
                              360,   158.4, 158.4, 158.4, 158.4, 158.4, 360,   360,   360,   360,
                              360,   360,   561.6, 561.6, 561.6, 561.6, 561.6, 561.6};
        // Index k stands for position k + 1, in the tables as in the tiles.
        for (int k = 0; k < 28; ++k) {
            EXPECT_EQ(m.tiles[k].Order, k + 1);
            EXPECT_EQ(m.tiles[k].id, kDefaultBoard[k]);
            EXPECT_DOUBLE_EQ(m.tiles[k].x, xq[k] * c.q) << "position " << k + 1;
            EXPECT_DOUBLE_EQ(m.tiles[k].y, y[k]) << "position " << k + 1;
        }
        EXPECT_DOUBLE_EQ(m.moreGames.x, 4.5 * c.q);
        EXPECT_DOUBLE_EQ(m.moreGames.y, 158.4);
    }
}

TEST(MenuLayout, ImagesAndCaptionFollowTheLanguage) {
    Globals g;
    g.IDIOMA = 6;
    MenuLayout ru = menuLayout(g, kDefaultBoard);
    EXPECT_EQ(ru.logoImage, "menus/logo_ru.png");
    EXPECT_EQ(ru.moreGames.caption, "БОЛЬШЕ\nИГР");
    // Searched by game number, because the special icon belongs to the game wherever it lies on
    // the board.
    auto tile21 =
        std::find_if(ru.tiles.begin(), ru.tiles.end(), [](const MenuTile& t) { return t.id == 21; });
    EXPECT_EQ(tile21->image, "menus/icon21_ru.png");
    // A game other than 21 keeps its plain icon in Russian too.
    EXPECT_EQ(ru.tiles[0].image, "menus/icon22.png");

    g.IDIOMA = 3;
    MenuLayout fr = menuLayout(g, kDefaultBoard);
    EXPECT_EQ(fr.logoImage, "menus/logo.png");
    EXPECT_EQ(fr.moreGames.caption, "Plus de\nJeux");
    // Index 21 is position 22, which on the default board happens to hold game 21.
    EXPECT_EQ(fr.tiles[21].image, "menus/icon21.png");
    EXPECT_EQ(fr.moreGames.image, "menus/icon29.png");
}

TEST(MenuLogic, NamesLinesAndTouches) {
    EXPECT_EQ(gameIntroScene(1), "juego1_intro");
    EXPECT_EQ(gameIntroScene(28), "juego28_intro");
    EXPECT_EQ(tileTouchedLine(7), "game 7 was touched");
    EXPECT_EQ(launchLine(3, 23), "Playing level with this order in menu: 3 Game number: 23");
    EXPECT_EQ(moreGamesLine("android"), "abriendo market google");
    EXPECT_EQ(moreGamesLine("ios"), "abriendo market apple");
    // Both sides of the limit are tried in both directions: 5 stays with the tile, 5.5 and 6 go to
    // the scroll view.
    EXPECT_FALSE(touchGoesToScroll(100, 105));
    EXPECT_FALSE(touchGoesToScroll(100, 95));
    EXPECT_TRUE(touchGoesToScroll(100, 105.5));
    EXPECT_TRUE(touchGoesToScroll(100, 94));
    EXPECT_DOUBLE_EQ(backdropXScale(960, 1280), 1280.0 / 960);
    EXPECT_EQ(backdropXScale(1400, 1280), 1);
}

TEST(RateInvitation, OnlyTheFourthAndroidShowingOpensThePrompt) {
    EXPECT_TRUE(menuCountsRateInvitations("android"));
    EXPECT_FALSE(menuCountsRateInvitations("ios"));
    TablaSettings r = newSettings(2);
    std::vector<bool> opened;
    std::vector<std::string> lines;
    // Goes past the fourth showing to prove that the prompt opens once and not from then on.
    for (int showing = 1; showing <= 6; ++showing) {
        RateInvitation inv = countRateInvitation(r, "android");
        opened.push_back(inv.openRate);
        lines.push_back(inv.logLine);
    }
    EXPECT_EQ(opened, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_EQ(lines[0], "NV=-1");
    EXPECT_EQ(lines[3], "NV=2");
    // Six showings ending at 6 also show that a new record starts its count at 0.
    EXPECT_EQ(r.NumInvitados, 6);

    // The prompt's YES sets 5: the next showings never open it again.
    TablaSettings yes = newSettings(2);
    // The next showing raises 5 to 6, so the count never passes through 4 again.
    yes.NumInvitados = 5;
    EXPECT_FALSE(countRateInvitation(yes, "android").openRate);
    // Elsewhere the count runs but the prompt never opens.
    TablaSettings other = newSettings(2);
    // One below the trigger: this showing reaches 4, so the platform alone keeps the prompt shut.
    other.NumInvitados = 3;
    EXPECT_FALSE(countRateInvitation(other, "ios").openRate);
}

}  // namespace lumo
