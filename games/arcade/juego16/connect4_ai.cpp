#include "games/arcade/juego16/connect4_ai.h"

#include <bit>
#include <vector>

#include "engine/log.h"
#include "engine/random.h"

namespace lumo::juego16 {
namespace {

constexpr uint64_t kColumnMask = 0x3F;  // the six cells of one column
constexpr int kColumnStride = 7;        // six cells and a clear guard bit

constexpr bool inBoard(int row, int column) {
    return row >= 1 && row <= kFilas && column >= 1 && column <= kColumnas;
}
constexpr int bitOf(int row, int column) {
    return (column - 1) * kColumnStride + (kFilas - row);
}
constexpr uint64_t maskOf(int row, int column) {
    return uint64_t(1) << bitOf(row, column);
}

// ---- the window scan ---------------------------------------------------------------------
// Rows and columns are counted with shifts (every window of them counts, so their order does
// not matter). Diagonals are visited in groups of four, in this fixed order, as masks.

struct DiagonalGroup {
    std::array<uint64_t, 4> windows{};
};

constexpr int groupCount(int n) {
    const int m = 8 - n;
    int count = 0;
    for (int i = 1; i <= 4; ++i) count += m - i > 0 ? m - i : 0;
    return count;
}

// Start cell and step of window w (0..3) of group (i, j) for length n.
struct WindowShape {
    int row, column, rowStep, columnStep;
};
constexpr WindowShape diagonalWindow(int i, int j, int w) {
    switch (w) {
        case 0:
            return {i + j - 1, j, 1, 1};  // down and to the right from (i + j - 1, j)
        case 1:
            return {j, i + j, 1, 1};  // down and to the right from (j, i + j)
        case 2:
            return {i + j - 1, 8 - j, 1, -1};  // down and to the left from (i + j - 1, 8 - j)
        default:
            return {j, 8 - i - j, 1, -1};  // down and to the left from (j, 8 - i - j)
    }
}

template <int N>
constexpr std::array<DiagonalGroup, groupCount(N)> makeGroups() {
    std::array<DiagonalGroup, groupCount(N)> groups{};
    const int m = 8 - N;
    int g = 0;
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= m - i; ++j) {
            for (int w = 0; w < 4; ++w) {
                const WindowShape s = diagonalWindow(i, j, w);
                uint64_t mask = 0;
                for (int k = 0; k < N; ++k)
                    mask |= maskOf(s.row + k * s.rowStep, s.column + k * s.columnStep);
                groups[g].windows[w] = mask;
            }
            ++g;
        }
    }
    return groups;
}

constexpr auto kGroups2 = makeGroups<2>();
constexpr auto kGroups3 = makeGroups<3>();
constexpr auto kGroups4 = makeGroups<4>();

// Windows of length n of one direction held by b: starts where n cells in a row are set.
int countRuns(uint64_t b, int n, int shift) {
    uint64_t run = b;
    for (int k = 1; k < n; ++k) run &= b >> (k * shift);
    return std::popcount(run);
}

template <size_t G>
int countGroups(const std::array<DiagonalGroup, G>& groups, uint64_t mine, uint64_t theirs) {
    int count = 0;
    for (const DiagonalGroup& group : groups) {
        for (uint64_t window : group.windows) {
            if ((mine & window) == window) {
                ++count;
                break;
            }
            if ((theirs & window) == window) break;  // the group ends at its first held window
        }
    }
    return count;
}

bool hasFour(uint64_t b) {
    for (int shift : {1, kColumnStride, kColumnStride - 1, kColumnStride + 1}) {
        const uint64_t pairs = b & (b >> shift);
        if (pairs & (pairs >> (2 * shift))) return true;
    }
    return false;
}

// The n = 4 windows with their cells, in scan order, for reporting which four was found.
std::vector<std::array<Cell, 4>> makeFourWindows() {
    std::vector<std::array<Cell, 4>> windows;
    for (int r = 1; r <= kFilas; ++r)
        for (int c = 1; c <= 4; ++c) windows.push_back({{{r, c}, {r, c + 1}, {r, c + 2}, {r, c + 3}}});
    for (int c = 1; c <= kColumnas; ++c)
        for (int r = 1; r <= 3; ++r) windows.push_back({{{r, c}, {r + 1, c}, {r + 2, c}, {r + 3, c}}});
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4 - i; ++j) {
            for (int w = 0; w < 4; ++w) {
                const WindowShape s = diagonalWindow(i, j, w);
                std::array<Cell, 4> cells{};
                for (int k = 0; k < 4; ++k) cells[k] = {s.row + k * s.rowStep, s.column + k * s.columnStep};
                windows.push_back(cells);
            }
        }
    }
    return windows;
}

}  // namespace

// ---- Tablero -----------------------------------------------------------------------------

int Tablero::at(int row, int column) const {
    if (!inBoard(row, column)) return 0;
    const uint64_t m = maskOf(row, column);
    if (menos_ & m) return -1;
    if (mas_ & m) return +1;
    return 0;
}

void Tablero::set(int row, int column, int value) {
    if (!inBoard(row, column)) return;
    const uint64_t m = maskOf(row, column);
    menos_ &= ~m;
    mas_ &= ~m;
    if (value < 0) menos_ |= m;
    if (value > 0) mas_ |= m;
}

int Tablero::coinCount() const {
    return std::popcount(menos_ | mas_);
}

Tablero Tablero::fromRows(std::span<const std::string_view> rows) {
    Tablero board;
    for (int r = 1; r <= kFilas && r <= int(rows.size()); ++r) {
        const std::string_view line = rows[r - 1];
        for (int c = 1; c <= kColumnas && c <= int(line.size()); ++c) {
            const char ch = line[c - 1];
            if (ch == 'X') {
                board.set(r, c, -1);
            } else if (ch == 'O') {
                board.set(r, c, +1);
            } else if (ch != '.') {
                logf("connect4: unknown cell '%c' at row %d column %d read as empty", ch, r, c);
            }
        }
    }
    return board;
}

Tablero Tablero::fromRows(std::initializer_list<std::string_view> rows) {
    return fromRows(std::span<const std::string_view>(rows.begin(), rows.size()));
}

std::string Tablero::toString() const {
    std::string text;
    for (int r = 1; r <= kFilas; ++r) {
        if (r > 1) text += '\n';
        for (int c = 1; c <= kColumnas; ++c) {
            const int v = at(r, c);
            text += v < 0 ? 'X' : v > 0 ? 'O' : '.';
        }
    }
    return text;
}

// ---- board operations --------------------------------------------------------------------

DropResult insertaficha(Tablero& board, int column, int value) {
    if (column < 1 || column > kColumnas) return {false, 1};
    const int shift = (column - 1) * kColumnStride;
    const uint64_t taken = ((board.coinsOf(-1) | board.coinsOf(+1)) >> shift) & kColumnMask;
    const uint64_t free = ~taken & kColumnMask;
    if (free == 0) return {false, 1};
    const int row = kFilas - std::countr_zero(free);  // the lowest empty cell
    board.set(row, column, value);
    return {true, row};
}

void quitaFicha(Tablero& board, int column) {
    if (column < 1 || column > kColumnas) return;
    const int shift = (column - 1) * kColumnStride;
    const uint64_t taken = ((board.coinsOf(-1) | board.coinsOf(+1)) >> shift) & kColumnMask;
    if (taken == 0) return;
    const int row = kFilas - (63 - std::countl_zero(taken));  // the topmost coin
    board.set(row, column, 0);
}

Tablero copiaTablero(const Tablero& board) {
    return board;
}

bool isColumnFull(const Tablero& board, int column) {
    return column < 1 || column > kColumnas || board.at(1, column) != 0;
}

Columns JugadasPosibles(const Tablero& board) {
    Columns moves;
    const uint64_t top = board.coinsOf(-1) | board.coinsOf(+1);
    for (int c = 1; c <= kColumnas; ++c)
        if (!(top & maskOf(1, c))) moves.items[moves.count++] = c;
    return moves;
}

bool comparaCuaternaElemento(const Tablero& board, std::span<const Cell> cells, int value, int n) {
    if (n < 0 || size_t(n) > cells.size()) return false;
    for (int k = 0; k < n; ++k)
        if (board.at(cells[k].row, cells[k].column) != value) return false;
    return true;
}

// ---- lines and the end test --------------------------------------------------------------

FourLine comprueba_linea_Cuatro(const Tablero& board) {
    static const std::vector<std::array<Cell, 4>> windows = makeFourWindows();
    for (const auto& cells : windows) {
        const int value = board.at(cells[0].row, cells[0].column);
        if (value != 0 && comparaCuaternaElemento(board, cells, value, 4)) return {value, cells};
    }
    return {};
}

bool finPartida(const Tablero& board) {
    return hasFour(board.coinsOf(-1)) || hasFour(board.coinsOf(+1));
}

int comprueba_linea(const Tablero& board, int n, int player) {
    const uint64_t mine = board.coinsOf(player);
    const uint64_t theirs = board.coinsOf(-player);
    const int straight = countRuns(mine, n, kColumnStride) + countRuns(mine, n, 1);
    switch (n) {
        case 2:
            return straight + countGroups(kGroups2, mine, theirs);
        case 3:
            return straight + countGroups(kGroups3, mine, theirs);
        case 4:
            return straight + countGroups(kGroups4, mine, theirs);
        default:
            return 0;
    }
}

double EvaluaJugadaMov(const Tablero& board, int player) {
    const int fours = comprueba_linea(board, 4, player);
    int twos = 0;
    int threes = 0;
    if (fours == 0) {
        twos = comprueba_linea(board, 2, player);
        threes = comprueba_linea(board, 3, player);
    }
    return 4.0 * twos + 9.0 * threes + 1000.0 * fours;
}

// ---- the computer player -----------------------------------------------------------------

SearchResult negamax(const Tablero& board, int player, int depth, double alpha, double beta) {
    const Columns moves = JugadasPosibles(board);
    Tablero child = copiaTablero(board);
    double best = kSearchMin;
    double a = alpha;
    int bestMove = 0;
    for (int c : moves) {
        insertaficha(child, c, player);
        // A four or the horizon ends the node at its first column: at depth 0 only the
        // lowest playable column is ever tried.
        if (finPartida(child) || depth <= 0) return {EvaluaJugadaMov(child, player), c};
        const double v = -negamax(child, -player, depth - 1, -beta, -a).value;
        quitaFicha(child, c);
        if (v > best) {
            best = v;
            bestMove = c;
        }
        if (best > a) a = best;
        if (a >= beta) return {a, c};
    }
    // No column: a full board is worth the lowest value to the player to move, so the move
    // that filled it beats any win one level up.
    return {best, bestMove};
}

int jugadaTactica(const Tablero& board) {
    const Columns moves = JugadasPosibles(board);
    Tablero trial = copiaTablero(board);
    int found = 0;
    for (int value : {-1, +1}) {  // blocks first, so a winning column overrides them
        for (int c : moves) {
            insertaficha(trial, c, value);
            if (finPartida(trial)) found = c;
            quitaFicha(trial, c);
        }
    }
    return found;
}

int searchDepth(int nivel) {
    if (nivel < 1 || nivel > 3) {
        logf("connect4: difficulty %d outside 1..3, clamped", nivel);
        nivel = nivel < 1 ? 1 : 3;
    }
    return nivel + 2;
}

int chooseColumn(const Tablero& board, int nivel, int fichas) {
    const Tablero w = copiaTablero(board);
    const Columns moves = JugadasPosibles(w);
    if (moves.empty()) {
        logLine("connect4: the computer was asked to move on a full board");
        return 0;
    }
    int column = nivel > 1 ? jugadaTactica(w) : 0;
    if (column == 0) {
        // The first two computer moves are random. The search would be thrown away then, so
        // it is not run.
        if (fichas < 4)
            column = rng::between(1, kColumnas);
        else
            column = negamax(w, +1, searchDepth(nivel), kSearchMin, kSearchMax).column;
    }
    if (column == 0 || isColumnFull(w, column)) {
        // Every column scored the search's floor (or a bad coin count made the random pick
        // land on a full column): play the lowest playable column rather than none.
        logf("connect4: no column chosen (got %d), playing column %d", column, moves[0]);
        column = moves[0];
    }
    return column;
}

// ---- Connect4Game ------------------------------------------------------------------------

void Connect4Game::NewGame() {
    board_ = Tablero{};
    coins_ = 0;
    player_ = 1;
}

Move Connect4Game::juegaH(int column) {
    Move move;
    move.column = column;
    move.value = currentValue();
    if (isOver()) {
        logf("connect4: drop in column %d refused, the game is over", column);
        return move;
    }
    const DropResult drop = insertaficha(board_, column, move.value);
    if (!drop.placed) return move;
    ++coins_;
    move.placed = true;
    move.row = drop.row;
    move.over = isOver();
    return move;
}

Move Connect4Game::juegaAI(int nivel) {
    Move move;
    move.value = +1;
    if (isOver()) {
        logLine("connect4: computer move refused, the game is over");
        return move;
    }
    player_ = 1;
    move.column = chooseColumn(board_, nivel, coins_);
    const DropResult drop = insertaficha(board_, move.column, move.value);
    if (!drop.placed) return move;
    ++coins_;
    move.placed = true;
    move.row = drop.row;
    move.over = isOver();
    return move;
}

Outcome Connect4Game::outcome() const {
    // The four is looked at first: a four completed with the 42nd coin is a win, not a draw.
    if (finPartida(board_)) return Outcome::win;
    if (coins_ >= kCasillas) return Outcome::draw;
    return Outcome::playing;
}

int Connect4Game::winner() const {
    const int owner = winningLine().owner;
    return owner < 0 ? 1 : owner > 0 ? 2 : 0;
}

}  // namespace lumo::juego16
