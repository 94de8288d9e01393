#pragma once
// Game 16, four in a row: the board model, the end test and the computer player.
// Plain C++ (no SDL), so the board scene stays a thin layer of pictures, sounds and timers.
//
// Board: 6 rows by 7 columns, indexed (row, column) from 1; row 1 is the top row, row 6 the
// bottom row, column 1 the left column. A cell holds 0 (empty), -1 (a coin of player 1: the
// child, or the first child in a two-player game) or +1 (player 2: the computer, or the
// second child). A "player" in these calls is that value, -1 or +1; its opponent is -p.
//
// The computer's search keeps a few odd rules on purpose (they make up its playing style):
// - a node at depth 0 tries only the lowest playable column;
// - the evaluation counts only the lines of the player who has just moved;
// - diagonal windows are scanned in groups of four, and a group stops at its first held
//   window, whoever holds it;
// - a move that fills the board is worth more than any win, to whoever makes it.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace lumo::juego16 {

inline constexpr int kFilas = 6;
inline constexpr int kColumnas = 7;
inline constexpr int kCasillas = kFilas * kColumnas;  // 42 coins fill the board

// Search bounds: -10^36 - 1 rounds to -10^36 in a double; all search arithmetic is double.
inline constexpr double kSearchMax = 1.0e36;
inline constexpr double kSearchMin = -1.0e36 - 1.0;

struct Cell {
    int row = 0;
    int column = 0;
    bool operator==(const Cell&) const = default;
};

// The 6 x 7 grid. Copying is cheap (two 64-bit words).
class Tablero {
  public:
    // 0, -1 or +1; 0 for a cell outside the board.
    int at(int row, int column) const;
    // Writes 0, -1 or +1 (other values by their sign). Cells outside the board are ignored.
    // No gravity here: tests and benches may set any pattern.
    void set(int row, int column, int value);
    int coinCount() const;
    bool operator==(const Tablero&) const = default;

    // A board from six strings of seven characters, top row first: '.' empty, 'X' player 1
    // (-1), 'O' player 2 (+1). Missing rows or characters are empty; other characters are
    // logged and read as empty.
    static Tablero fromRows(std::span<const std::string_view> rows);
    static Tablero fromRows(std::initializer_list<std::string_view> rows);
    // Six lines in the same notation, joined by '\n' (for failure messages and logs).
    std::string toString() const;

    // Bit layout used by the search: bit (column - 1) * 7 + (6 - row); bit 6 of each column
    // stays clear so lines never wrap from one column to the next.
    uint64_t coinsOf(int player) const { return player < 0 ? menos_ : mas_; }

  private:
    uint64_t menos_ = 0;  // coins of -1
    uint64_t mas_ = 0;    // coins of +1
};

struct DropResult {
    bool placed = false;  // false: the column was full (or not a column); the board is unchanged
    int row = 1;          // the row the coin landed in; 1 when refused
};

// The playable columns (row-1 cell empty), ascending. A small fixed list, iterable.
struct Columns {
    std::array<int, kColumnas> items{};
    int count = 0;
    const int* begin() const { return items.data(); }
    const int* end() const { return items.data() + count; }
    bool empty() const { return count == 0; }
    int operator[](int i) const { return items[i]; }
};

// A four found on the board: its owner (-1 or +1; 0 when none) and its cells in window order.
struct FourLine {
    int owner = 0;
    std::array<Cell, 4> cells{};
};

struct SearchResult {
    double value = kSearchMin;
    int column = 0;  // 1..7, or 0 for none
};

// ---- board operations --------------------------------------------------------------------

// Writes value into the first empty cell of the column counting from row 6 up. A full
// column, or a column outside 1..7, gives {false, 1} and leaves the board unchanged.
DropResult insertaficha(Tablero& board, int column, int value);
// Clears the topmost coin of the column (the first taken cell counting from row 1 down);
// nothing on an empty column. Takes back a trial coin.
void quitaFicha(Tablero& board, int column);
Tablero copiaTablero(const Tablero& board);
Columns JugadasPosibles(const Tablero& board);
bool isColumnFull(const Tablero& board, int column);  // also true for a column outside 1..7

// True when each of the first n listed cells holds value (false when fewer than n are given).
bool comparaCuaternaElemento(const Tablero& board, std::span<const Cell> cells, int value, int n);

// ---- lines and the end test --------------------------------------------------------------

// The first four of either player in the fixed scan order: rows (top to bottom, left to right),
// then columns (left to right, top to bottom), then the diagonal groups. When one coin completes
// two fours, this is the one reported (and the one the board scene spins).
FourLine comprueba_linea_Cuatro(const Tablero& board);
// True when the board holds a four of either player. A full board without one is not an end
// here: the game's result is Connect4Game::outcome().
bool finPartida(const Tablero& board);
// The windows of length n (2, 3 or 4) held by player: every held row and column window, plus
// one for each diagonal group whose first held window is player's. Any other n gives 0.
int comprueba_linea(const Tablero& board, int n, int player);
// The worth of a board for the player who has just moved: 1000 per four; with no four,
// 4 per two and 9 per three. The opponent's lines are not subtracted.
double EvaluaJugadaMov(const Tablero& board, int player);

// ---- the computer player -----------------------------------------------------------------

// Negamax with alpha-beta for player to move; column 0 when no column beat the starting
// value (a full board, or every column worth the lowest value). A depth below 0 counts as 0.
SearchResult negamax(const Tablero& board, int player, int depth, double alpha, double beta);
// One-move look-ahead on copies: a column where the child (-1) would complete a four, then
// overridden by one where the computer (+1) would; the rightmost of each kind. 0 when none.
int jugadaTactica(const Tablero& board);
// Search depth for a difficulty: 1 EASY -> 3, 2 MEDIUM -> 4, 3 HARD -> 5. A level outside
// 1..3 is logged and clamped.
int searchDepth(int nivel);
// The computer's column (the computer plays +1) for the difficulty nivel with fichas coins
// down: the tactical pass at MEDIUM and HARD, else the search; a uniformly random column
// while fewer than 4 coins are down. Always a playable column, or 0 on a full board.
int chooseColumn(const Tablero& board, int nivel, int fichas);

// ---- one game, as the board scene plays it -----------------------------------------------

enum class Outcome { playing, win, draw };

struct Move {
    bool placed = false;  // false: refused (full column, or the game is already over)
    int column = 0;
    int row = 1;
    int value = 0;      // the coin dropped: -1 player 1, +1 player 2
    bool over = false;  // this coin ended the game (a four, or the 42nd coin)
};

class Connect4Game {
  public:
    Connect4Game() { NewGame(); }
    // Empty board, no coins, player 1 to move.
    void NewGame();

    const Tablero& board() const { return board_; }
    int coins() const { return coins_; }
    int currentPlayer() const { return player_; }  // 1 or 2
    int currentValue() const { return player_ == 1 ? -1 : +1; }
    bool isColumnFull(int column) const { return juego16::isColumnFull(board_, column); }
    // Two-player games hand the turn over once the coin has landed.
    void switchPlayer() { player_ = 3 - player_; }

    // The current player's drop. A full column is refused and the turn stays.
    Move juegaH(int column);
    // The computer's move (one-player games): player 1 is to move next; drops +1 in the
    // column chooseColumn gives for nivel.
    Move juegaAI(int nivel);

    // A four wins for its owner, also when it came with the 42nd coin; a full board without
    // a four is a draw.
    Outcome outcome() const;
    bool isOver() const { return outcome() != Outcome::playing; }
    // The four to spin and its owner's player number (1 or 2; 0 when there is no four).
    FourLine winningLine() const { return comprueba_linea_Cuatro(board_); }
    int winner() const;

  private:
    Tablero board_;
    int coins_ = 0;
    int player_ = 1;
};

}  // namespace lumo::juego16
