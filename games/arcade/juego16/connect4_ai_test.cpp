/*
 * Tests a Connect Four board, its line counting, the computer's move choice and a whole game,
 * using boards drawn as text with row 1 at the top, row 6 at the bottom and columns numbered from
 * 1. The tests build upwards: coins and fours first, then line counts, the evaluation made from
 * them, the search that compares evaluations, the tactical pass, and at last the column choice and
 * the game with its turns. A fixture silences the log and reseeds the shared random generator
 * before each test, so a result does not depend on which tests ran earlier.
 */
#include "games/arcade/juego16/connect4_ai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "engine/log.h"
#include "engine/random.h"

namespace lumo::juego16 {
namespace {

// Boards are written as they look, top row first: '.' empty, 'X' the child (-1), 'O' the
// computer (+1). clang-format would fold them onto one line, so it is off for this file.
// clang-format off
using Rows = std::initializer_list<std::string_view>;
// Rows is an initializer_list, which only points at its array of strings, so copying one does not
// copy the text. The tables here keep those arrays alive for as long as the cases that refer to
// them; a Rows returned from a function would dangle, whereas the Tablero built here can be
// returned by value.
Tablero tab(Rows rows) { return Tablero::fromRows(rows); }

// A full board with no four anywhere: pairs of columns alternate by row.
const Rows kFullNoFour = {"XXOOXXO",
                          "OOXXOOX",
                          "XXOOXXO",
                          "OOXXOOX",
                          "XXOOXXO",
                          "OOXXOOX"};

// A full board, 21 coins each, whose only four is the top row's O O O O.
const Rows kFullTopFour = {"OOOOXXX",
                           "OOXXOOX",
                           "XXOOXXO",
                           "OOXXOOX",
                           "XXOOXXO",
                           "XOXXOOX"};

// Shared setup for the tests. Both the log switch and the random generator live outside the
// fixture object, which is why they are set again before each test instead of once in a
// constructor of some board.
class Connect4Test : public ::testing::Test {
protected:
    void SetUp() override {
        setLogQuiet(true);
        // A fixed seed makes the random opening moves repeat from run to run, so the tests that
        // collect the columns drawn cannot pass one day and fail the next.
        rng::seed(2024);
    }
    // Quiet mode is global and would outlast the test, so it is switched off again here.
    void TearDown() override { setLogQuiet(false); }
};

// ---- board operations --------------------------------------------------------------------

TEST_F(Connect4Test, DropsStackFromTheBottomAndAFullColumnIsRefused) {
    Tablero board;
    // Six drops fill column 3 from row 6 up to row 1. The colour follows the row number: even rows
    // get +1 and odd rows -1, so the first coin is O in row 6 and the last is X in row 1.
    // Alternating also keeps a vertical four from forming.
    for (int expectedRow = 6; expectedRow >= 1; --expectedRow) {
        const DropResult drop = insertaficha(board, 3, expectedRow % 2 ? -1 : +1);
        EXPECT_TRUE(drop.placed);
        EXPECT_EQ(drop.row, expectedRow);
    }
    EXPECT_EQ(board, tab({"..X....",
                          "..O....",
                          "..X....",
                          "..O....",
                          "..X....",
                          "..O...."}));
    EXPECT_TRUE(isColumnFull(board, 3));
    const Tablero before = board;
    const DropResult refused = insertaficha(board, 3, -1);
    EXPECT_FALSE(refused.placed);
    // A refused drop in a full column still reports row 1, so the row alone does not tell success
    // from failure; placed has to be read first.
    EXPECT_EQ(refused.row, 1);
    // Columns outside 1..7 follow the same path as full ones: isColumnFull says true and the drop
    // is refused. The board comparison after the loop shows that none of these attempts changed a
    // cell.
    for (int outside : {0, 8, -1}) {
        EXPECT_FALSE(insertaficha(board, outside, -1).placed);
        EXPECT_TRUE(isColumnFull(board, outside));
    }
    EXPECT_EQ(board, before);
    EXPECT_EQ(board.coinCount(), 6);
}

TEST_F(Connect4Test, TakingBackClearsTheTopmostCoinOnly) {
    const Tablero board = tab({".......",
                               ".......",
                               ".......",
                               "...O...",
                               "...X...",
                               "O..X..."});
    const Tablero taken = tab({".......",
                               ".......",
                               ".......",
                               ".......",
                               "...X...",
                               "O..X..."});
    Tablero copy = copiaTablero(board);
    // Column 4 holds O in row 4 above X in rows 5 and 6, so only the O goes and the two X stay.
    quitaFicha(copy, 4);
    EXPECT_EQ(copy, taken);
    quitaFicha(copy, 2);  // an empty column: nothing happens
    // Column 9 does not exist, and the call must leave the board alone just as it does for an
    // empty column.
    quitaFicha(copy, 9);
    EXPECT_EQ(copy, taken);
    EXPECT_EQ(board.at(4, 4), +1) << "the copy is independent of the original";
}

TEST_F(Connect4Test, PlayableColumnsAreThoseWithAnEmptyTopCell) {
    const Tablero board = tab({"X.O...X",
                               "O.X...O",
                               "X.O...X",
                               "O.X...O",
                               "X.O...X",
                               "O.X...O"});
    const Columns moves = JugadasPosibles(board);
    // Compared as a sequence, so ascending order is part of the contract: the search tests rely on
    // it when equal values go to the lower column. Here the top row is X.O...X, which leaves 2, 4,
    // 5 and 6.
    EXPECT_EQ(std::vector<int>(moves.begin(), moves.end()), (std::vector<int>{2, 4, 5, 6}));
    EXPECT_TRUE(JugadasPosibles(tab(kFullNoFour)).empty());
}

// ---- fours and the end test --------------------------------------------------------------

TEST_F(Connect4Test, FourIsFoundWithItsOwnerAndCellsInWindowOrder) {
    // One board with the four that must be reported. The cells are compared in order, starting
    // from the end where the window begins: the left end for rows, the upper end for columns and
    // for both kinds of diagonal. Some boards have floating coins, since fromRows takes the
    // picture as drawn and the scan looks at cells, not at how they were reached.
    struct Case {
        const char* name;
        int owner;
        std::array<Cell, 4> cells;
        Rows rows;
    } cases[] = {
        {"horizontal", -1, {{{6, 3}, {6, 4}, {6, 5}, {6, 6}}},
         {".......",
          ".......",
          ".......",
          ".......",
          ".....O.",
          "..XXXXO"}},
        {"vertical", +1, {{{3, 2}, {4, 2}, {5, 2}, {6, 2}}},
         {".......",
          ".......",
          ".O.....",
          ".O.....",
          ".OX....",
          ".OXX..."}},
        {"down and right", -1, {{{3, 1}, {4, 2}, {5, 3}, {6, 4}}},
         {".......",
          ".......",
          "X......",
          "OX.....",
          "OOX....",
          "OOOX..."}},
        {"down and left from the right edge", +1, {{{3, 7}, {4, 6}, {5, 5}, {6, 4}}},
         {".......",
          ".......",
          "......O",
          ".....OX",
          "....OXX",
          "...OXXX"}},
        {"down and left from the top row", -1, {{{1, 5}, {2, 4}, {3, 3}, {4, 2}}},
         {"....X..",
          "...X...",
          "..X....",
          ".X.....",
          ".......",
          "......."}},
        // One coin completing two fours: rows come before columns...
        {"row before column", -1, {{{6, 1}, {6, 2}, {6, 3}, {6, 4}}},
         {".......",
          ".......",
          "...X...",
          "...X...",
          "...X...",
          "XXXXOOO"}},
        // ...columns before diagonals...
        {"column before diagonal", +1, {{{3, 4}, {4, 4}, {5, 4}, {6, 4}}},
         {".......",
          ".......",
          "...O..O",
          "..OO.OX",
          ".O.OXXX",
          "O..OXXX"}},
        // ...and diagonal groups in their fixed order: the group of (1, 1) comes first, so its
        // down-left window from (1, 6) is reported before the down-right one from (3, 1).
        {"diagonal groups in order", -1, {{{1, 6}, {2, 5}, {3, 4}, {4, 3}}},
         {".....X.",
          "....X..",
          "X..X...",
          ".XX....",
          "..X....",
          "...X..."}},
    };
    for (const Case& c : cases) {
        const Tablero board = tab(c.rows);
        const FourLine four = comprueba_linea_Cuatro(board);
        EXPECT_EQ(four.owner, c.owner) << c.name;
        EXPECT_EQ(four.cells, c.cells) << c.name;
        EXPECT_TRUE(finPartida(board)) << c.name;
    }
}

// finPartida answers one question, whether a four exists. A full board without one gives false and
// owner 0, so a draw has to be recognised separately, by whoever knows that no cell is left.
TEST_F(Connect4Test, EndTestIgnoresAFullBoardWithoutAFour) {
    EXPECT_FALSE(finPartida(tab(kFullNoFour)));
    EXPECT_EQ(comprueba_linea_Cuatro(tab(kFullNoFour)).owner, 0);
    EXPECT_FALSE(finPartida(Tablero{}));
    // Threes must not end the game: X has rows 4 to 6 of column 1 and O has columns 2 to 4 of row
    // 6, each one coin short.
    EXPECT_FALSE(finPartida(tab({".......",
                                 ".......",
                                 ".......",
                                 "X......",
                                 "X......",
                                 "XOOO..."})));
    EXPECT_TRUE(finPartida(tab(kFullTopFour)));
}

TEST_F(Connect4Test, EveryWindowOfFourIsSeen) {
    // Collects each window once, as a sorted list of its cells. Both players' passes produce the
    // same key, so the set ends with one entry for each distinct window.
    std::set<std::vector<int>> seen;
    for (int r = 1; r <= kFilas; ++r) {
        for (int c = 1; c <= kColumnas; ++c) {
            // Four directions are enough: right, down, down-right and down-left. Their opposites
            // would only visit the same windows from the other end.
            for (auto [dr, dc] : {std::pair{0, 1}, {1, 0}, {1, 1}, {1, -1}}) {
                const int er = r + 3 * dr;
                const int ec = c + 3 * dc;
                // The fourth cell lies three steps from the first, and checking that end is enough
                // because the start is already on the board. From (4, 1) going down it would be
                // row 7, so that window is skipped; going down-left needs a start in column 4 or
                // higher.
                if (er < 1 || er > kFilas || ec < 1 || ec > kColumnas) continue;
                for (int player : {-1, +1}) {
                    Tablero board;
                    for (int k = 0; k < 4; ++k) board.set(r + k * dr, c + k * dc, player);
                    ASSERT_TRUE(finPartida(board)) << board.toString();
                    const FourLine four = comprueba_linea_Cuatro(board);
                    EXPECT_EQ(four.owner, player);
                    std::vector<int> key;
                    // Row times ten plus column is unique because columns stop at 7: (3, 4)
                    // becomes 34. Sorting then makes the key independent of the order in which the
                    // cells are reported.
                    for (const Cell& cell : four.cells) key.push_back(cell.row * 10 + cell.column);
                    std::sort(key.begin(), key.end());
                    seen.insert(key);
                    // Empties the second cell of the window, leaving one coin, a gap and two
                    // coins. This fails any test that counts coins along a line without requiring
                    // them to be adjacent.
                    board.set(r + dr, c + dc, 0);
                    EXPECT_FALSE(finPartida(board)) << board.toString();
                }
            }
        }
    }
    EXPECT_EQ(seen.size(), 69u);  // 24 in rows, 21 in columns, 24 on diagonals
}

// ---- counting lines and the evaluation ---------------------------------------------------

TEST_F(Connect4Test, LineCountsFollowTheScan) {
    struct Case {
        const char* name;
        // n is the window length, player the coin value whose windows are counted, and expected
        // the resulting number of windows, not of coins.
        int n, player, expected;
        Rows rows;
    } cases[] = {
        {"a row of three: two twos", 2, -1, 2,
         {".......",
          ".......",
          ".......",
          ".......",
          ".......",
          "..XXX.."}},
        {"a row of three: one three", 3, -1, 1,
         {".......",
          ".......",
          ".......",
          ".......",
          ".......",
          "..XXX.."}},
        {"a column of four: three twos", 2, +1, 3,
         {".......",
          ".......",
          "O......",
          "O......",
          "O......",
          "O......"}},
        {"a column of four: one four", 4, +1, 1,
         {".......",
          ".......",
          "O......",
          "O......",
          "O......",
          "O......"}},
        // The four two-cell diagonals at the corners are never visited.
        {"corner pair bottom left", 2, -1, 0,
         {".......",
          ".......",
          ".......",
          ".......",
          "X......",
          "OX....."}},
        {"corner pair top right", 2, -1, 0,
         {".....X.",
          "......X",
          ".......",
          ".......",
          ".......",
          "......."}},
        {"corner pair bottom right", 2, -1, 0,
         {".......",
          ".......",
          ".......",
          ".......",
          "......X",
          ".....X."}},
        {"corner pair top left", 2, -1, 0,
         {".X.....",
          "X......",
          ".......",
          ".......",
          ".......",
          "......."}},
        {"a diagonal pair next to a corner", 2, -1, 1,
         {".......",
          ".......",
          ".......",
          "X......",
          ".X.....",
          "......."}},
        // A diagonal group stops at its first held window, whoever holds it: here the
        // windows from (1, 1) and then from (1, 2), both down and to the right.
        {"earlier window held by the opponent", 2, -1, 0,
         {"OX.....",
          ".OX....",
          ".......",
          ".......",
          ".......",
          "......."}},
        {"...which the opponent counts", 2, +1, 1,
         {"OX.....",
          ".OX....",
          ".......",
          ".......",
          ".......",
          "......."}},
        {"no earlier window held", 2, -1, 1,
         {".X.....",
          ".OX....",
          ".......",
          ".......",
          ".......",
          "......."}},
        {"own window first", 2, -1, 1,
         {"XO.....",
          ".XO....",
          ".......",
          ".......",
          ".......",
          "......."}},
        {"the opponent's window after it", 2, +1, 0,
         {"XO.....",
          ".XO....",
          ".......",
          ".......",
          ".......",
          "......."}},
        {"a length outside 2..4", 5, -1, 0,
         {".......",
          ".......",
          ".......",
          ".......",
          ".......",
          "XXXXX.."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(comprueba_linea(tab(c.rows), c.n, c.player), c.expected) << c.name;
}

// The expected values fit 4 for a two and 9 for a three: a row of three gives 2 x 4 + 9 = 17. Each
// four is worth 1000, and once there is one the twos and threes add nothing, so the board with a
// row of four and a column of three gives exactly 1000. Changing a weight means recomputing these
// numbers and those in the search tests.
TEST_F(Connect4Test, EvaluationCountsOnlyTheMoversOwnLines) {
    struct Case {
        const char* name;
        int player;
        double expected;
        Rows rows;
    } cases[] = {
        {"a row of three: 2 twos and 1 three", -1, 17,
         {".......",
          ".......",
          ".......",
          ".......",
          ".......",
          "..XXX.."}},
        {"the opponent's three is not subtracted", -1, 17,
         {".......",
          ".......",
          ".......",
          ".......",
          "..OOO..",
          "..XXX.."}},
        {"...and is worth the same to its owner", +1, 17,
         {".......",
          ".......",
          ".......",
          ".......",
          "..OOO..",
          "..XXX.."}},
        {"one four, whatever else", -1, 1000,
         {".......",
          ".......",
          ".......",
          "X......",
          "X......",
          "XXXXOOO"}},
        {"five in a row are two fours", -1, 2000,
         {".......",
          ".......",
          ".......",
          ".......",
          ".......",
          "XXXXXOO"}},
        // The O diagonal from (1, 1) heads the groups that hold every window of the X
        // diagonal from (1, 6), so X's four, threes and twos there all go uncounted.
        {"a four hidden by an earlier diagonal", -1, 0,
         {"O....X.",
          ".O..X..",
          "..OX...",
          "..XO...",
          ".......",
          "......."}},
        {"...which is a four for its owner", +1, 1000,
         {"O....X.",
          ".O..X..",
          "..OX...",
          "..XO...",
          ".......",
          "......."}},
    };
    // The same board is judged from one side at a time. With the two threes stacked, both players
    // get 17, where a difference of the two sides would give 0.
    for (const Case& c : cases)
        EXPECT_EQ(EvaluaJugadaMov(tab(c.rows), c.player), c.expected) << c.name;
}

// ---- the search --------------------------------------------------------------------------

TEST_F(Connect4Test, DepthZeroTriesOnlyTheLowestPlayableColumn) {
    // Column 1 is full. O in column 2 makes one two with (6, 1); columns 3..7 are not tried.
    const Tablero board = tab({"X......",
                               "O......",
                               "X......",
                               "O......",
                               "X......",
                               "O......"});
    // Even at depth 0 the search drops a coin, then values the board after it from the mover's
    // side. With no comparison between columns, the answer is simply the first playable one.
    const SearchResult result = negamax(board, +1, 0, kSearchMin, kSearchMax);
    EXPECT_EQ(result.column, 2);
    EXPECT_EQ(result.value, 4);
    Tablero after = board;
    insertaficha(after, 2, +1);
    // Repeats the drop by hand to tie the search value to the evaluation: same board, same player,
    // no change of sign.
    EXPECT_EQ(result.value, EvaluaJugadaMov(after, +1));
}

// At depth 1 a column is worth minus the value of the reply searched at depth 0. On an empty board
// the reply is a lone X, which forms no line and scores 0, so all seven columns tie and the first
// is kept.
TEST_F(Connect4Test, EqualValuesGoToTheLowerColumn) {
    // On the empty board every column is worth 0 at depth 1.
    const SearchResult empty = negamax(Tablero{}, +1, 1, kSearchMin, kSearchMax);
    EXPECT_EQ(empty.column, 1);
    EXPECT_EQ(empty.value, 0);

    // In mid-game positions the chosen column is the lowest of those with the best value,
    // each column valued by a full-window search of the reply.
    const Rows positions[] = {
        {".......",
         ".......",
         ".......",
         "...O...",
         "..XX...",
         "..OXO.."},
        {".......",
         ".......",
         "...X...",
         "...O...",
         "..OX.X.",
         ".XOXOO."},
        {".......",
         ".......",
         ".......",
         ".......",
         "...X...",
         "..XOO.."},
    };
    for (const Rows& rows : positions) {
        const Tablero board = tab(rows);
        // Works out the expected root move independently: play each legal column, search the reply
        // one level shallower, and keep the best. The real search must agree on both the column
        // and the value at each depth.
        for (int depth = 1; depth <= 4; ++depth) {
            double best = kSearchMin;
            int bestColumn = 0;
            for (int c : JugadasPosibles(board)) {
                Tablero child = board;
                insertaficha(child, c, +1);
                // Needed because the loop below knows nothing of the shortcut by which negamax
                // returns an immediate four at once. A position with such a win could make the two
                // disagree for a reason this test is not about.
                ASSERT_FALSE(finPartida(child)) << "no immediate fours in these positions";
                // The reply is valued for X, so its sign is turned to get the value for O. Passing
                // the whole range to each child keeps bounds found in earlier columns from
                // affecting later ones.
                const double v = -negamax(child, -1, depth - 1, kSearchMin, kSearchMax).value;
                // The strict comparison keeps the lower column on a tie. The test for 0 accepts
                // the first column whatever its value, even one equal to the starting minimum.
                if (bestColumn == 0 || v > best) {
                    best = v;
                    bestColumn = c;
                }
            }
            const SearchResult result = negamax(board, +1, depth, kSearchMin, kSearchMax);
            EXPECT_EQ(result.column, bestColumn) << "depth " << depth << "\n" << board.toString();
            EXPECT_EQ(result.value, best) << "depth " << depth << "\n" << board.toString();
        }
    }
}

TEST_F(Connect4Test, AWinningColumnReturnsAtOnce) {
    // O wins in column 4 (the bottom row) and in column 6: the lower one is returned.
    const Tablero board = tab({".......",
                               ".......",
                               ".......",
                               ".....O.",
                               "XXX..O.",
                               "OOO.XOX"});
    // The value stays 1000, one four, at each depth: a win found now is not scaled by the levels
    // left to search.
    for (int depth : {1, 3, 5}) {
        const SearchResult result = negamax(board, +1, depth, kSearchMin, kSearchMax);
        EXPECT_EQ(result.column, 4) << depth;
        EXPECT_EQ(result.value, 1000) << depth;
    }
}

TEST_F(Connect4Test, FillingTheBoardIsWorthMoreThanAnyWin) {
    // One empty cell: the move that fills the board is worth 10^36.
    const Tablero lastCell = tab({"XXOO.XO",
                                  "OOXXOOX",
                                  "XXOOXXO",
                                  "OOXXOOX",
                                  "XXOOXXO",
                                  "OOXXOOX"});
    // O in (1, 5) makes no four, so the value comes purely from filling the last cell. It is the
    // upper end of the search range, far above the 1000 of a win, and it does not depend on the
    // depth.
    for (int depth : {1, 3, 5}) {
        const SearchResult result = negamax(lastCell, +1, depth, kSearchMin, kSearchMax);
        EXPECT_EQ(result.column, 5);
        EXPECT_EQ(result.value, kSearchMax);
    }
    // No column on a full board: the lowest value and no column.
    const SearchResult full = negamax(tab(kFullNoFour), +1, 3, kSearchMin, kSearchMax);
    // Column 0 is the mark for no move, since real columns start at 1. Callers have to check it
    // before dropping a coin.
    EXPECT_EQ(full.column, 0);
    EXPECT_EQ(full.value, kSearchMin);
    EXPECT_EQ(kSearchMin, -1.0e36);  // -10^36 - 1 rounds to -10^36
}

// ---- the tactical pass and the move choice -----------------------------------------------

TEST_F(Connect4Test, TacticalPassPrefersAWinThenTheRightmostColumn) {
    struct Case {
        const char* name;
        int expected;
        Rows rows;
    } cases[] = {
        {"nothing to do", 0,
         {".......",
          ".......",
          ".......",
          ".......",
          "...X...",
          "..XOO.."}},
        {"block the child", 5,
         {".......",
          ".......",
          ".......",
          ".......",
          ".O.....",
          "OXXX..."}},
        {"two blocks: the higher column", 7,
         {".......",
          ".......",
          ".......",
          "....X.X",
          ".O..XOX",
          ".OO.XOX"}},
        {"a win beats a lower block", 6,
         {".......",
          ".......",
          ".......",
          ".....O.",
          ".....O.",
          "..XXXOX"}},
        {"a win beats a higher block", 2,
         {".......",
          ".......",
          ".......",
          ".O...X.",
          ".O...X.",
          ".O...XX"}},
    };
    for (const Case& c : cases) {
        const Tablero board = tab(c.rows);
        EXPECT_EQ(jugadaTactica(board), c.expected) << c.name;
        // Whatever coins the pass tries, the caller's board must come back unchanged, because the
        // same board is used for the real move afterwards.
        EXPECT_EQ(board, tab(c.rows)) << c.name;
    }
}

// Each position is played at all three levels, and the answers separate what the search alone
// finds from what the tactical pass adds. All boards hold more than three coins, so no random
// opening move interferes. In the diagonal case X holds (6, 1), (5, 2) and (4, 3), and column 4 is
// filled up to row 4, so a coin there lands on (3, 4) and blocks.
TEST_F(Connect4Test, ComputerMoveByDifficulty) {
    constexpr int kAny = 0;  // this difficulty's answer is not what the case shows
    struct Case {
        const char* name;
        int easy, medium, hard;
        Rows rows;
    } cases[] = {
        {"win in a row", 4, 4, 4,
         {".......",
          ".......",
          ".......",
          ".......",
          "XX.....",
          "OOO..XX"}},
        {"win in a column", 6, 6, 6,
         {".......",
          ".......",
          ".......",
          ".....O.",
          "X....O.",
          "XX...OX"}},
        {"win rather than block", 6, 6, 6,
         {".......",
          ".......",
          ".......",
          ".....O.",
          ".....O.",
          "..XXXOX"}},
        {"block a row", kAny, 5, 5,
         {".......",
          ".......",
          ".......",
          ".......",
          ".O.....",
          "OXXX..."}},
        {"block a diagonal", kAny, 4, 4,
         {".......",
          ".......",
          ".......",
          "..XO...",
          ".XOX...",
          "XOOX..."}},
        // Two threats: the search sees every column lose and keeps the first one, column 1;
        // the tactical pass blocks the higher threat.
        {"two threats", 1, 7, 7,
         {".......",
          ".......",
          ".......",
          "....X.X",
          ".O..XOX",
          ".OO.XOX"}},
        // O wins at once in column 6, but O in column 1 forces X into (2, 6) and lets O fill
        // the board, which the search values above the win: EASY plays column 1.
        {"filling the board beats a win", 1, 6, 6,
         {".XOOX.X",
          "OOXXO.X",
          "XXXOOXO",
          "OOXOOOX",
          "XXOOXXO",
          "OXXXOOX"}},
        // Five cells left and no four possible: HARD sees every line end with O filling the
        // board and keeps the lowest column; MEDIUM stops one coin short and plays by value.
        {"a full board within the horizon", kAny, 4, 2,
         {"X.O.X.O",
          "O.XXO.X",
          "XXOOXXO",
          "OOXXOOX",
          "XXOOXXO",
          "OOXXOOX"}},
    };
    for (const Case& c : cases) {
        const Tablero board = tab(c.rows);
        // A position that already had a four would make the move choice meaningless, so a mistyped
        // board stops the test here.
        ASSERT_FALSE(finPartida(board)) << c.name;
        // Levels run from 1 to 3 while the array starts at 0, hence nivel - 1 below.
        const int expected[] = {c.easy, c.medium, c.hard};
        for (int nivel = 1; nivel <= 3; ++nivel) {
            const int column = chooseColumn(board, nivel, board.coinCount());
            // Checked at each level, so cases marked kAny still have to give a legal column.
            EXPECT_FALSE(isColumnFull(board, column)) << c.name << " nivel " << nivel;
            if (expected[nivel - 1] != kAny) {
                EXPECT_EQ(column, expected[nivel - 1]) << c.name << " nivel " << nivel;
            }
        }
        EXPECT_EQ(board, tab(c.rows)) << "the board is left as it was";
    }
}

TEST_F(Connect4Test, EveryColumnAtTheFloorStillPlaysALegalColumn) {
    // Two cells left, no four possible: whatever O plays, X fills the board, which the
    // search scores as the lowest value for O in both columns. The search finds no column
    // above its starting value; the computer plays the lowest playable one.
    const Tablero board = tab({".X.OXXO",
                               "OOXXOOX",
                               "XXOOXXO",
                               "OOXXOOX",
                               "XXOOXXO",
                               "OOXXOOX"});
    // X filling the board is worth 10^36 to X and therefore -10^36 to O, exactly the value the
    // search starts from. Only something strictly greater replaces that start, so both open
    // columns leave the result at column 0.
    for (int depth : {3, 4, 5}) {
        const SearchResult result = negamax(board, +1, depth, kSearchMin, kSearchMax);
        EXPECT_EQ(result.value, kSearchMin);
        EXPECT_EQ(result.column, 0);
    }
    // chooseColumn must turn that 0 into a real move. Columns 1 and 3 are open, so the answer is
    // 1; 40 is the number of coins on the board.
    for (int nivel = 1; nivel <= 3; ++nivel) EXPECT_EQ(chooseColumn(board, nivel, 40), 1) << nivel;
}

// The switch from random to computed moves lies between three and four coins, which is why boards
// with exactly these counts are used. It applies equally to all levels.
TEST_F(Connect4Test, OpeningMovesAreRandomAndLaterOnesAreNot) {
    const Tablero one = tab({".......",
                             ".......",
                             ".......",
                             ".......",
                             ".......",
                             "...X..."});
    const Tablero three = tab({".......",
                               ".......",
                               ".......",
                               ".......",
                               "...O...",
                               "..XX..."});
    const Tablero four = tab({".......",
                              ".......",
                              ".......",
                              ".......",
                              "...O...",
                              "..XXO.."});
    for (int nivel = 1; nivel <= 3; ++nivel) {
        for (const Tablero& board : {one, three}) {
            std::set<int> columns;
            // With even odds the chance that 300 draws miss a given column is (6/7)^300, about
            // 10^-20, so a missing column points to the choice and not to bad luck.
            for (int i = 0; i < 300; ++i) columns.insert(chooseColumn(board, nivel, board.coinCount()));
            EXPECT_EQ(columns, (std::set<int>{1, 2, 3, 4, 5, 6, 7})) << "nivel " << nivel;
        }
        std::set<int> columns;
        // Twenty calls on an unchanged board must agree. The test asks only for a single answer,
        // not for a particular column, so it survives a change in the evaluation weights.
        for (int i = 0; i < 20; ++i) columns.insert(chooseColumn(four, nivel, four.coinCount()));
        EXPECT_EQ(columns.size(), 1u) << "nivel " << nivel;
    }
}

// The count passed in decides whether the move is random, but which columns are open must come
// from the board itself. The count 0 asks for an opening move although 24 coins already fill
// columns 1, 3, 5 and 7.
TEST_F(Connect4Test, AWrongCoinCountNeverLeadsToAFullColumn) {
    const Tablero board = tab({"X.O.X.O",
                               "O.X.O.X",
                               "X.O.X.O",
                               "O.X.O.X",
                               "X.O.X.O",
                               "O.X.O.X"});
    for (int i = 0; i < 100; ++i) {
        const int column = chooseColumn(board, 1, 0);
        EXPECT_TRUE(column == 2 || column == 4 || column == 6) << column;
    }
    // With no open column the answer is 0 at any rate here, so a caller must not treat the result
    // as a column without checking.
    EXPECT_EQ(chooseColumn(tab(kFullNoFour), 3, 42), 0);
}

// ---- one game ----------------------------------------------------------------------------

// An order of columns that builds target coin by coin, X first and alternating, with the
// coin at `last` dropped last.
std::vector<int> dropOrder(const Tablero& target, Cell last) {
    // Number of coins placed so far in each column. The extra slot lets columns be indexed from 1,
    // leaving index 0 unused.
    std::array<int, kColumnas + 1> height{};
    std::vector<int> order;
    // Depth-first search with undo: tries each column whose next cell in target has the colour to
    // move, then goes on with the other colour. It is a std::function because the lambda has to
    // call itself by name. The target must be full with 21 coins of each colour, since X starts
    // and the two alternate through all 42 drops.
    std::function<bool(int)> place = [&](int value) {
        if (int(order.size()) == kCasillas) return true;
        for (int c = 1; c <= kColumnas; ++c) {
            // The next free cell of the column, counted from the bottom: row 6 for an empty
            // column, row 1 with five coins in it, and 0 once it is full, which the next check
            // rejects.
            const int row = kFilas - height[c];
            if (row < 1 || target.at(row, c) != value) continue;
            // Holds back the chosen cell until 41 coins are down. It has to be the top cell of its
            // column, as nothing could be placed above it before then, and an O, because the 42nd
            // coin belongs to the second player.
            if (Cell{row, c} == last && int(order.size()) != kCasillas - 1) continue;
            ++height[c];
            order.push_back(c);
            if (place(-value)) return true;
            // A dead end: both the recorded column and its height go back, so the next column is
            // tried from the same state.
            order.pop_back();
            --height[c];
        }
        return false;
    };
    // If no order exists, each step has been undone and the result is empty. That is why callers
    // check for 42 entries before playing it.
    place(-1);
    return order;
}

TEST_F(Connect4Test, TwoPlayerTurnsAndARefusedDrop) {
    Connect4Game game;
    EXPECT_EQ(game.currentPlayer(), 1);
    Move move = game.juegaH(4);
    EXPECT_TRUE(move.placed);
    EXPECT_EQ(move.value, -1);
    EXPECT_EQ(move.row, 6);
    EXPECT_FALSE(move.over);
    EXPECT_EQ(game.currentPlayer(), 1) << "the turn passes only when the scene says so";
    game.switchPlayer();
    for (int i = 0; i < 5; ++i) {
        // Player 1 drops -1 and player 2 drops +1. The order in which the two arguments are
        // evaluated does not matter, because juegaH leaves the current player unchanged. These
        // five coins and the first one fill column 4.
        EXPECT_EQ(game.juegaH(4).value, game.currentPlayer() == 1 ? -1 : +1);
        game.switchPlayer();
    }
    EXPECT_TRUE(game.isColumnFull(4));
    // Remembered so that a refused drop can be shown to cost nothing: no coin is counted, the turn
    // stays and the game goes on.
    const int player = game.currentPlayer();
    move = game.juegaH(4);
    EXPECT_FALSE(move.placed);
    EXPECT_EQ(game.coins(), 6);
    EXPECT_EQ(game.currentPlayer(), player);
    EXPECT_EQ(game.outcome(), Outcome::playing);

    game.NewGame();
    EXPECT_EQ(game.coins(), 0);
    EXPECT_EQ(game.currentPlayer(), 1);
    EXPECT_EQ(game.board(), Tablero{});
}

// The last coin both fills the board and completes the top row's four, so two endings apply at
// once and the win must be preferred to the draw. The order holds (1, 4) back to the end, which
// keeps the four from appearing any earlier.
TEST_F(Connect4Test, AFourWithThe42ndCoinIsAWinInATwoPlayerGame) {
    const Tablero target = tab(kFullTopFour);
    const std::vector<int> order = dropOrder(target, {1, 4});
    ASSERT_EQ(order.size(), 42u);
    Connect4Game game;
    for (size_t i = 0; i < order.size(); ++i) {
        const Move move = game.juegaH(order[i]);
        ASSERT_TRUE(move.placed);
        // The game must end on the 42nd coin and not before: over is expected to be true only when
        // i is 41.
        ASSERT_EQ(move.over, i + 1 == order.size()) << "coin " << i + 1;
        // After the final coin the turn is not passed on, as a scene would stop there too.
        if (!move.over) game.switchPlayer();
    }
    EXPECT_EQ(game.board(), target);
    EXPECT_EQ(game.coins(), 42);
    EXPECT_EQ(game.outcome(), Outcome::win);
    EXPECT_EQ(game.winner(), 2);
    EXPECT_EQ(game.winningLine().cells, (std::array<Cell, 4>{{{1, 1}, {1, 2}, {1, 3}, {1, 4}}}));
    EXPECT_FALSE(game.juegaH(1).placed) << "no drop after the end";
}

// Covers both endings when the computer places the final coin. Only one cell is left by then, so
// the level has no influence on the column, and the expected landing cell is the one that
// dropOrder held back.
TEST_F(Connect4Test, TheComputersLastCoinEndsTheGame) {
    struct Case {
        const char* name;
        Rows rows;
        Cell last;
        Outcome outcome;
        int winner;
    } cases[] = {
        {"a draw", kFullNoFour, {1, 7}, Outcome::draw, 0},
        {"a win for the computer", kFullTopFour, {1, 4}, Outcome::win, 2},
    };
    for (const Case& c : cases) {
        const Tablero target = tab(c.rows);
        const std::vector<int> order = dropOrder(target, c.last);
        ASSERT_EQ(order.size(), 42u) << c.name;
        Connect4Game game;
        // Plays 41 of the 42 coins through juegaH for both sides. Starting from player 1, the 41
        // switches leave player 2 to move, which is the computer's side.
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            ASSERT_FALSE(game.juegaH(order[i]).over) << c.name;
            game.switchPlayer();
        }
        const Move move = game.juegaAI(3);
        EXPECT_TRUE(move.placed) << c.name;
        EXPECT_EQ(move.column, c.last.column) << c.name;
        EXPECT_EQ(move.row, c.last.row) << c.name;
        EXPECT_EQ(move.value, +1) << c.name;
        EXPECT_TRUE(move.over) << c.name;
        // Unlike juegaH, juegaAI leaves the turn with player 1 by itself, so no switchPlayer call
        // follows it.
        EXPECT_EQ(game.currentPlayer(), 1) << c.name;
        EXPECT_EQ(game.outcome(), c.outcome) << c.name;
        EXPECT_EQ(game.winner(), c.winner) << c.name;
        EXPECT_FALSE(game.juegaAI(3).placed) << c.name;
    }
}

// No switchPlayer appears in this loop: juegaH leaves the turn where it was, and juegaAI drops +1
// all the same and hands back to player 1. Calling it in between would alter whose coin the next
// juegaH drops.
TEST_F(Connect4Test, OnePlayerGameAgainstTheComputer) {
    // The child plays column 4 whenever it can; the game always ends, and every computer
    // coin lands in a playable column.
    for (int nivel = 1; nivel <= 3; ++nivel) {
        Connect4Game game;
        while (!game.isOver()) {
            // When column 4 is full the next ones are tried in the order 5, 6, 7, 1, 2, 3; the
            // remainder wraps 7 round to 1. The loop relies on an open column existing, which
            // holds while the game is not over.
            int column = 4;
            while (game.isColumnFull(column)) column = column % kColumnas + 1;
            const Move human = game.juegaH(column);
            ASSERT_TRUE(human.placed);
            // Leaves before the computer's turn, because juegaAI refuses to play in a finished
            // game and the check on placed would then fail.
            if (human.over) break;
            const Move computer = game.juegaAI(nivel);
            ASSERT_TRUE(computer.placed) << game.board().toString();
            ASSERT_EQ(computer.value, +1);
        }
        EXPECT_NE(game.outcome(), Outcome::playing);
        if (game.outcome() == Outcome::win) {
            EXPECT_NE(game.winner(), 0);
        }
        // The game's coin count has to match the cells really filled, since chooseColumn takes
        // such a count to tell the opening from the rest of the game.
        EXPECT_EQ(game.coins(), game.board().coinCount());
    }
}
// clang-format on

}  // namespace
}  // namespace lumo::juego16
