// The computer's move in four in a row at each difficulty, on mid-game positions.
// Arguments: difficulty (1 EASY, 2 MEDIUM, 3 HARD), position index.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string_view>

#include "games/arcade/juego16/connect4_ai.h"

namespace {

using lumo::juego16::Tablero;

// clang-format off
const std::initializer_list<std::string_view> kPositions[] = {
    {".......",
     ".......",
     ".......",
     ".......",
     ".O.....",
     ".XX...O"},
    {".......",
     ".......",
     ".......",
     "....X..",
     "....O..",
     "OOXXXO."},
    {".......",
     ".......",
     ".......",
     ".O.X...",
     ".XXOX..",
     ".OOXXOO"},
    {"....O..",
     "....X..",
     "...OX..",
     "..XXO..",
     ".XOOX..",
     "OOXOX.."},
    {".O.....",
     ".OX....",
     ".OO....",
     ".XXX.O.",
     ".XOX.X.",
     "OXXOOXO"},
    {"X..OX..",
     "O..OO..",
     "X..XXO.",
     "O.OOXX.",
     "X.XOXX.",
     "O.OXOXO"},
};
// clang-format on
constexpr int kPositionCount = int(std::size(kPositions));

// The board is built and its coins counted once, outside the timed loop, so the time is that of
// chooseColumn alone. Position 0 holds four coins, for example, so its label is "4 coins".
void BM_ComputerMove(benchmark::State& state) {
    const int nivel = int(state.range(0));
    const Tablero board = Tablero::fromRows(kPositions[state.range(1)]);
    const int fichas = board.coinCount();
    for (auto _ : state) benchmark::DoNotOptimize(lumo::juego16::chooseColumn(board, nivel, fichas));
    state.SetLabel(std::to_string(fichas) + " coins");
}

// Unlike the single-position run, this one parses the rows and counts the coins inside the loop,
// so those costs are part of the result.
void BM_ComputerMoveAllPositions(benchmark::State& state) {
    const int nivel = int(state.range(0));
    for (auto _ : state) {
        for (const auto& rows : kPositions) {
            const Tablero board = Tablero::fromRows(rows);
            benchmark::DoNotOptimize(lumo::juego16::chooseColumn(board, nivel, board.coinCount()));
        }
    }
    // One iteration makes a move on each of the 6 positions, so 10 iterations count as 60 items
    // and the rate is in moves per second.
    state.SetItemsProcessed(state.iterations() * kPositionCount);  // moves
}

void positions(benchmark::internal::Benchmark* b) {
    // Gives 3 levels x 6 positions = 18 runs. The order within each pair must match range(0) and
    // range(1) in BM_ComputerMove.
    for (int nivel = 1; nivel <= 3; ++nivel)
        for (int p = 0; p < kPositionCount; ++p) b->Args({nivel, p});
}

}  // namespace

BENCHMARK(BM_ComputerMove)->Apply(positions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComputerMoveAllPositions)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
