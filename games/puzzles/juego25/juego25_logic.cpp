/*
 * Holds the figures as points and lines, plans how one is laid out, judges a stroke against it and
 * works out which level follows. montaje turns a Figura into positions, delays and star pictures
 * without drawing anything. Trazo needs empieza before a stroke; began picks the starting star,
 * moved tries to use up a line from there, and ended wipes the attempt unless the figure is
 * already solved. Progreso turns the stored number into a level and answers a win with what to
 * save and how long to wait. Points, lines and levels count from 1, with 0 for no point.
 */
#include "games/puzzles/juego25/juego25_logic.h"

#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/random.h"

namespace lumo::juego25 {

namespace {

// Points first, then lines by 1-based point index. The first nine are the classic
// figures; the rest grow from 14 to 28 lines.
// clang-format off
const std::vector<Figura> kFiguras = {
    // 1 (3 points, 3 lines)
    {{{480, 210}, {630, 510}, {330, 510}},
     {{1, 2}, {2, 3}, {3, 1}}},
    // 2 (5 points, 5 lines)
    {{{480, 110}, {230, 260}, {730, 260}, {680, 560}, {280, 560}},
     {{1, 4}, {4, 2}, {2, 3}, {3, 5}, {5, 1}}},
    // 3 (5 points, 7 lines)
    {{{230, 110}, {730, 110}, {230, 610}, {730, 610}, {480, 360}},
     {{1, 2}, {2, 4}, {4, 5}, {5, 3}, {3, 1}, {1, 5}, {5, 2}}},
    // 4 (5 points, 7 lines)
    {{{280, 610}, {680, 610}, {280, 260}, {680, 260}, {480, 110}},
     {{5, 4}, {4, 3}, {3, 2}, {3, 5}, {4, 2}, {1, 2}, {1, 3}}},
    // 5 (5 points, 6 lines)
    {{{480, 110}, {330, 610}, {630, 610}, {230, 310}, {730, 310}},
     {{1, 5}, {5, 4}, {4, 1}, {1, 3}, {3, 2}, {2, 1}}},
    // 6 (5 points, 8 lines)
    {{{480, 110}, {280, 260}, {680, 260}, {680, 560}, {280, 560}},
     {{2, 1}, {1, 3}, {3, 4}, {4, 5}, {5, 2}, {2, 3}, {3, 5}, {2, 4}}},
    // 7 (7 points, 10 lines)
    {{{480, 110}, {380, 310}, {580, 310}, {730, 610}, {230, 610}, {480, 460}, {480, 610}},
     {{1, 3}, {3, 2}, {2, 1}, {2, 6}, {6, 3}, {3, 4}, {4, 7}, {7, 5}, {5, 2}, {6, 7}}},
    // 8 (10 points, 13 lines)
    {{{480, 260}, {380, 360}, {580, 360}, {730, 610}, {230, 610}, {480, 460}, {480, 610}, {230, 110},
      {730, 110}, {480, 110}},
     {{8, 10}, {10, 9}, {9, 4}, {4, 7}, {7, 5}, {5, 8}, {10, 1}, {1, 6}, {6, 7}, {1, 2}, {2, 6}, {6, 3},
      {3, 1}}},
    // 9 (10 points, 17 lines)
    {{{380, 210}, {380, 360}, {580, 210}, {580, 510}, {380, 510}, {580, 360}, {480, 610}, {230, 360},
      {730, 360}, {480, 110}},
     {{10, 1}, {1, 3}, {3, 10}, {8, 2}, {2, 6}, {6, 9}, {9, 3}, {3, 6}, {1, 2}, {1, 8}, {2, 5}, {6, 4},
      {4, 7}, {4, 5}, {5, 7}, {8, 5}, {4, 9}}},
    // 10: two roofs (8 points, 14 lines)
    {{{280, 260}, {480, 260}, {680, 260}, {280, 560}, {480, 560}, {680, 560}, {380, 110}, {580, 110}},
     {{1, 2}, {2, 3}, {4, 5}, {5, 6}, {1, 4}, {3, 6}, {1, 5}, {2, 4}, {2, 6}, {3, 5}, {1, 7}, {7, 2}, {2, 8},
      {8, 3}}},
    // 11: hexagram with an axis (7 points, 14 lines)
    {{{480, 110}, {730, 210}, {730, 510}, {480, 610}, {230, 510}, {230, 210}, {480, 360}},
     {{1, 3}, {3, 5}, {5, 1}, {4, 6}, {6, 2}, {2, 4}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {7, 1},
      {7, 4}}},
    // 12: heptagram (7 points, 14 lines)
    {{{480, 110}, {680, 210}, {730, 410}, {580, 610}, {380, 610}, {230, 410}, {280, 210}},
     {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 1}, {1, 3}, {3, 5}, {5, 7}, {7, 2}, {2, 4}, {4, 6},
      {6, 1}}},
    // 13: rocket (10 points, 15 lines)
    {{{480, 110}, {380, 210}, {580, 210}, {380, 360}, {580, 360}, {380, 510}, {580, 510}, {230, 610},
      {730, 610}, {480, 610}},
     {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {4, 6}, {3, 5}, {5, 7}, {4, 5}, {6, 7}, {4, 8}, {8, 6}, {5, 9}, {9, 7},
      {6, 10}, {10, 7}}},
    // 14: cube (8 points, 15 lines)
    {{{230, 310}, {530, 310}, {530, 610}, {230, 610}, {430, 110}, {730, 110}, {730, 410}, {430, 410}},
     {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}, {1, 3},
      {5, 7}, {2, 8}}},
    // 15: wheel (7 points, 16 lines)
    {{{480, 360}, {480, 110}, {730, 210}, {730, 510}, {480, 610}, {230, 510}, {230, 210}},
     {{3, 4}, {4, 5}, {6, 7}, {7, 2}, {2, 4}, {4, 6}, {6, 2}, {5, 7}, {7, 3}, {3, 5}, {1, 2}, {1, 3}, {1, 4},
      {1, 5}, {1, 6}, {1, 7}}},
    // 16: octagram (8 points, 16 lines)
    {{{380, 110}, {580, 110}, {730, 260}, {730, 460}, {580, 610}, {380, 610}, {230, 460}, {230, 260}},
     {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 1}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8},
      {6, 1}, {7, 2}, {8, 3}}},
    // 17: window (9 points, 16 lines)
    {{{230, 110}, {480, 110}, {730, 110}, {230, 360}, {480, 360}, {730, 360}, {230, 610}, {480, 610},
      {730, 610}},
     {{2, 3}, {1, 4}, {4, 7}, {7, 8}, {3, 6}, {6, 9}, {4, 5}, {5, 6}, {2, 5}, {5, 8}, {1, 5}, {5, 9}, {2, 4},
      {2, 6}, {4, 8}, {6, 8}}},
    // 18: crossed window (9 points, 17 lines)
    {{{230, 110}, {480, 110}, {730, 110}, {230, 360}, {480, 360}, {730, 360}, {230, 610}, {480, 610},
      {730, 610}},
     {{2, 3}, {1, 4}, {4, 7}, {7, 8}, {6, 9}, {4, 5}, {5, 6}, {2, 5}, {5, 8}, {1, 5}, {5, 9}, {2, 4}, {2, 6},
      {4, 8}, {6, 8}, {3, 5}, {5, 7}}},
    // 19: castle (10 points, 18 lines)
    {{{280, 160}, {480, 160}, {680, 160}, {380, 310}, {580, 310}, {230, 460}, {480, 460}, {730, 460},
      {380, 610}, {580, 610}},
     {{1, 2}, {1, 4}, {2, 3}, {2, 4}, {2, 5}, {3, 5}, {4, 5}, {4, 6}, {4, 7}, {4, 9}, {5, 7}, {5, 8}, {5, 10},
      {6, 9}, {7, 9}, {7, 10}, {8, 10}, {9, 10}}},
    // 20: gate (10 points, 18 lines)
    {{{380, 110}, {580, 110}, {280, 260}, {480, 260}, {680, 260}, {380, 410}, {580, 410}, {480, 510},
      {230, 560}, {730, 560}},
     {{1, 2}, {1, 3}, {1, 4}, {1, 6}, {2, 4}, {2, 5}, {2, 7}, {3, 4}, {3, 6}, {3, 9}, {4, 5}, {5, 7}, {5, 10},
      {6, 7}, {6, 8}, {6, 9}, {7, 8}, {7, 10}}},
    // 21: bell tower (11 points, 19 lines)
    {{{480, 110}, {330, 210}, {630, 210}, {480, 260}, {230, 360}, {730, 360}, {280, 510}, {480, 510},
      {680, 510}, {380, 610}, {580, 610}},
     {{1, 2}, {1, 3}, {1, 4}, {2, 4}, {2, 5}, {2, 7}, {3, 4}, {3, 6}, {3, 9}, {4, 7}, {4, 8}, {4, 9}, {5, 7},
      {6, 9}, {7, 8}, {8, 9}, {8, 10}, {8, 11}, {10, 11}}},
    // 22: hourglass (11 points, 20 lines)
    {{{230, 160}, {730, 160}, {480, 210}, {330, 310}, {630, 310}, {330, 460}, {630, 460}, {230, 560},
      {730, 560}, {380, 610}, {580, 610}},
     {{1, 3}, {1, 4}, {2, 3}, {2, 5}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {4, 6}, {5, 7}, {6, 7}, {6, 8}, {6, 10},
      {6, 11}, {7, 9}, {7, 10}, {7, 11}, {8, 10}, {9, 11}, {10, 11}}},
    // 23: seven-pointed star (7 points, 21 lines)
    {{{480, 110}, {680, 210}, {730, 410}, {580, 610}, {380, 610}, {230, 410}, {280, 210}},
     {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 1}, {1, 3}, {3, 5}, {5, 7}, {7, 2}, {2, 4}, {4, 6},
      {6, 1}, {1, 4}, {4, 7}, {7, 3}, {3, 6}, {6, 2}, {2, 5}, {5, 1}}},
    // 24: lantern (12 points, 21 lines)
    {{{230, 160}, {730, 160}, {480, 210}, {330, 310}, {630, 310}, {480, 360}, {330, 460}, {630, 460},
      {230, 560}, {730, 560}, {380, 610}, {580, 610}},
     {{1, 3}, {1, 4}, {2, 3}, {2, 5}, {3, 4}, {3, 5}, {4, 6}, {4, 7}, {5, 6}, {5, 8}, {6, 7}, {6, 8}, {6, 11},
      {6, 12}, {7, 9}, {7, 11}, {8, 10}, {8, 12}, {9, 11}, {10, 12}, {11, 12}}},
    // 25: bridge (12 points, 22 lines)
    {{{280, 160}, {480, 160}, {680, 160}, {230, 310}, {380, 310}, {580, 310}, {730, 310}, {230, 460},
      {480, 460}, {730, 460}, {380, 610}, {580, 610}},
     {{1, 2}, {1, 5}, {2, 3}, {2, 5}, {2, 6}, {3, 6}, {4, 8}, {5, 6}, {5, 8}, {5, 9}, {5, 11}, {6, 9},
      {6, 10}, {6, 12}, {7, 10}, {8, 9}, {8, 11}, {9, 10}, {9, 11}, {9, 12}, {10, 12}, {11, 12}}},
    // 26: temple (12 points, 23 lines)
    {{{280, 160}, {480, 160}, {680, 160}, {230, 310}, {380, 310}, {580, 310}, {730, 310}, {230, 460},
      {480, 460}, {730, 460}, {380, 610}, {580, 610}},
     {{1, 2}, {1, 4}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 7}, {4, 5}, {4, 8}, {5, 6}, {5, 8}, {5, 9},
      {6, 7}, {6, 9}, {6, 10}, {7, 10}, {8, 9}, {8, 11}, {9, 10}, {9, 11}, {9, 12}, {10, 12}}},
    // 27: eight-pointed star (8 points, 24 lines)
    {{{380, 110}, {580, 110}, {730, 260}, {730, 460}, {580, 610}, {380, 610}, {230, 460}, {230, 260}},
     {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 1}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8},
      {6, 1}, {7, 2}, {8, 3}, {1, 3}, {3, 5}, {5, 7}, {7, 1}, {2, 4}, {4, 6}, {6, 8}, {8, 2}}},
    // 28: butterfly (13 points, 24 lines)
    {{{380, 160}, {580, 160}, {230, 210}, {730, 210}, {480, 260}, {330, 360}, {630, 360}, {480, 410},
      {380, 510}, {580, 510}, {230, 560}, {730, 560}, {480, 610}},
     {{1, 2}, {1, 3}, {1, 5}, {1, 6}, {2, 4}, {2, 5}, {2, 7}, {3, 5}, {4, 5}, {5, 6}, {5, 7}, {6, 8}, {6, 9},
      {7, 8}, {7, 10}, {8, 9}, {8, 10}, {8, 13}, {9, 11}, {9, 13}, {10, 12}, {10, 13}, {11, 13}, {12, 13}}},
    // 29: trellis (12 points, 25 lines)
    {{{280, 160}, {430, 160}, {580, 160}, {730, 160}, {280, 360}, {430, 360}, {580, 360}, {730, 360},
      {280, 560}, {430, 560}, {580, 560}, {730, 560}},
     {{2, 3}, {3, 4}, {5, 6}, {6, 7}, {7, 8}, {9, 10}, {10, 11}, {1, 5}, {2, 6}, {3, 7}, {7, 11}, {6, 10},
      {8, 12}, {1, 6}, {2, 5}, {2, 7}, {3, 6}, {3, 8}, {4, 7}, {5, 10}, {6, 9}, {6, 11}, {7, 10}, {7, 12},
      {8, 11}}},
    // 30: crown (13 points, 26 lines)
    {{{330, 110}, {630, 110}, {480, 160}, {230, 210}, {730, 210}, {480, 310}, {380, 410}, {580, 410},
      {230, 510}, {480, 510}, {730, 510}, {380, 610}, {580, 610}},
     {{1, 4}, {1, 6}, {2, 5}, {2, 6}, {3, 4}, {3, 5}, {3, 6}, {4, 6}, {4, 7}, {5, 6}, {5, 8}, {6, 7}, {6, 8},
      {6, 10}, {7, 8}, {7, 9}, {7, 10}, {7, 12}, {8, 10}, {8, 11}, {8, 13}, {9, 12}, {10, 12}, {10, 13},
      {11, 13}, {12, 13}}},
    // 31: spinning top (13 points, 27 lines)
    {{{380, 110}, {580, 110}, {230, 210}, {480, 210}, {730, 210}, {330, 310}, {630, 310}, {480, 360},
      {330, 460}, {630, 460}, {480, 510}, {280, 610}, {680, 610}},
     {{1, 2}, {1, 3}, {1, 4}, {1, 6}, {2, 4}, {2, 5}, {2, 7}, {3, 6}, {4, 6}, {4, 7}, {4, 8}, {5, 7}, {6, 8},
      {6, 9}, {6, 11}, {7, 8}, {7, 10}, {7, 11}, {8, 9}, {8, 10}, {8, 11}, {9, 11}, {9, 12}, {10, 11},
      {10, 13}, {11, 12}, {11, 13}}},
    // 32: diamond (13 points, 28 lines)
    {{{380, 110}, {580, 110}, {230, 210}, {730, 210}, {480, 260}, {330, 360}, {630, 360}, {230, 460},
      {480, 460}, {730, 460}, {330, 560}, {630, 560}, {480, 610}},
     {{1, 2}, {1, 3}, {1, 5}, {1, 6}, {2, 4}, {2, 5}, {2, 7}, {3, 5}, {3, 6}, {3, 8}, {4, 5}, {4, 7}, {4, 10},
      {5, 6}, {5, 7}, {5, 9}, {6, 7}, {6, 8}, {6, 9}, {7, 9}, {7, 10}, {8, 9}, {8, 11}, {9, 10}, {9, 13},
      {10, 12}, {11, 13}, {12, 13}}},
};
// clang-format on

}  // namespace

std::vector<Figura> creaniveles() {
    // The caller gets its own copy, so changes to it do not reach the table.
    return kFiguras;
}

// Returns the 1-based number of the star under the finger, or 0 for none. Distances stay squared,
// which saves the root: a finger at (483, 214) is 3 and 4 units from point 1 of level 1, and 25 is
// what gets compared.
int puntoBajoDedo(const Figura& f, double x, double y) {
    int found = 0;
    for (size_t i = 0; i < f.puntos.size(); ++i) {
        double dx = x - f.puntos[i].x;
        double dy = y - f.puntos[i].y;
        // The search does not stop at the first hit, so where two stars are both in reach the
        // later one wins. A distance exactly at the limit does not count.
        if (dx * dx + dy * dy < kAlcance2) found = int(i) + 1;
    }
    return found;
}

double escalaEstrella(int numPuntos) {
    // More points mean smaller stars: 0.58 for 3 points, 0.18 for 13. The value falls below zero
    // from 18 points on, which limits how many points a new figure can have.
    return 0.7 - 0.04 * numPuntos;
}

std::string textoNivel(int n) {
    char buf[16];
    // Pads to two digits, so 7 becomes "07" and 12 stays "12"; a three-digit number is written in
    // full. Sixteen characters hold any 32-bit int with its sign.
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The position is the language number less one: Spanish, English, French, Italian, Portuguese,
// Russian, German. Reordering the entries would give players the wrong language.
const std::array<std::string_view, 7> kInstrucciones = {
    "Une los puntos sin pasar dos veces por el mismo sitio",
    "Connect the dots without passing twice on the same point",
    "Relier les points sans passer deux fois sur le même lieu",
    "Unire i punti senza passare due volte sullo stesso posto.",
    "Toque os pontos e arraste para conectar o caminho sequencial para cada forma.",
    "Ссоедини все точки, чтобы линии не пересекались",
    "Verbinde Punkte, ohne zweimal am selben Punkt vorbeizukommen",
};

std::string_view instruccion(int idioma) {
    // A language number outside 1 to 7 falls back to index 1, the English text.
    if (idioma < 1 || idioma > int(kInstrucciones.size())) return kInstrucciones[1];
    return kInstrucciones[size_t(idioma - 1)];
}

// Works out everything the scene needs to bring a figure in, as data: where each piece goes, when
// it appears and how large the stars are.
Montaje montaje(const Figura& f) {
    Montaje m;
    m.escala = escalaEstrella(int(f.puntos.size()));
    int n = int(f.puntos.size());
    for (size_t i = 0; i < f.lineas.size(); ++i) {
        const Linea& l = f.lineas[i];
        // A line with an index outside the figure is skipped rather than read out of range.
        if (l.a < 1 || l.a > n || l.b < 1 || l.b > n) continue;
        // The delay comes from the line's place in the figure, so a skipped line leaves a gap of
        // 50 ms and does not shift the others. The first line starts at 50 ms, and the last of the
        // 28 in level 32 at 1400 ms.
        m.lineas.push_back({f.puntos[size_t(l.a - 1)], f.puntos[size_t(l.b - 1)], 50 * int(i + 1)});
    }
    for (size_t i = 0; i < f.puntos.size(); ++i)
        m.estrellas.push_back({f.puntos[i], 100 * int(i + 1), rng::between(1, 5)});
    return m;
}

// ---- Trazo ----

void Trazo::empieza(const Figura& f) {
    // Trazo keeps its own copy of the figure, so the caller's list need not outlive the stroke.
    // There is one flag per line, in the same order as figura_.lineas.
    figura_ = f;
    resuelto_.assign(f.lineas.size(), false);
    actual_ = 0;
    alcanzado_ = 0;
    // From here the stroke accepts touches until the figure is solved; a failed attempt does not
    // end this.
    vivo_ = true;
}

bool Trazo::began(double x, double y) {
    if (!vivo_) return false;
    alcanzado_ = 0;
    // A press beside the stars stores 0, and moved() then ignores the finger until the next press.
    // The result is still true, because it reports a live stroke and not a hit.
    actual_ = puntoBajoDedo(figura_, x, y);
    return true;
}

Trazo::Movimiento Trazo::moved(double x, double y) {
    Movimiento m;
    if (!vivo_ || actual_ == 0) return m;
    m.desde = actual_;
    // The rubber line is the answer unless a different star is reached, so the early return below
    // needs no more work.
    m.paso = Paso::Goma;
    alcanzado_ = puntoBajoDedo(figura_, x, y);
    // Being still on the starting star counts as being on none; otherwise a small tremble of the
    // finger would be refused as a missing line.
    if (alcanzado_ == 0 || alcanzado_ == actual_) return m;

    int a = actual_, b = alcanzado_;
    m.hasta = b;
    bool found = false;
    // The loop runs through the whole list, so if a figure named the same pair twice, one pass
    // would mark both entries.
    for (size_t i = 0; i < figura_.lineas.size(); ++i) {
        const Linea& l = figura_.lineas[i];
        // A drawn line no longer matches, which is what forbids passing over it twice.
        if (resuelto_[i]) continue;
        // Direction does not matter: going from point 1 to point 3 in level 1 matches the line
        // written as {3, 1}.
        if ((l.a == a && l.b == b) || (l.a == b && l.b == a)) {
            resuelto_[i] = true;
            found = true;
        }
    }
    if (!found) {
        // actual_ is left alone, so the player can go on from the same star to another without
        // lifting the finger.
        m.paso = Paso::SinLinea;
        return m;
    }
    m.paso = Paso::Linea;
    // The star just reached becomes the start of the next line, which chains the lines into a
    // single stroke.
    actual_ = b;
    alcanzado_ = 0;
    if (resuelto()) {
        m.resuelto = true;
        // Closing the stroke here means the lift that follows gets false from ended(), so the
        // finished drawing is not wiped.
        vivo_ = false;
    }
    return m;
}

bool Trazo::ended() {
    // False tells the caller to leave the drawing alone, as after a win.
    if (!vivo_) return false;
    actual_ = 0;
    alcanzado_ = 0;
    // All flags go back to undrawn while the stroke stays live, so the player can start again at
    // once from any star.
    resuelto_.assign(figura_.lineas.size(), false);
    return true;
}

bool Trazo::trazada(int linea) const {
    // Line numbers start at 1; a number outside the figure is answered as not drawn and never
    // reaches the vector.
    if (linea < 1 || linea > int(resuelto_.size())) return false;
    return resuelto_[size_t(linea - 1)];
}

int Trazo::lineasTrazadas() const {
    int c = 0;
    for (bool r : resuelto_) c += r ? 1 : 0;
    return c;
}

bool Trazo::resuelto() const {
    // A figure without lines does not count as solved; without the first test, zero drawn out of
    // zero would be a win.
    return !resuelto_.empty() && lineasTrazadas() == int(resuelto_.size());
}

// ---- Progreso ----

Progreso::Progreso(double guardado, int numNiveles) : numNiveles_(numNiveles < 1 ? 1 : numNiveles) {
    // The stored number is the last level solved, so play resumes one further on: 0 opens level 1
    // and 4 opens level 5.
    double s = guardado;
    // The finite test has to be there as well, because NaN is not less than zero and would pass
    // the second one, and converting it to int is undefined.
    if (!std::isfinite(s) || s < 0) {
        logf("juego25: stored level %g is not valid, starting at level 1", guardado);
        s = 0;
    }
    // The fraction is cut before the upper limit is tested, so with 32 levels 31.9 counts as 31
    // and opens level 32.
    s = std::trunc(s);
    // A stored value equal to the number of levels has no level after it, so 32 out of 32 starts
    // over at level 1.
    if (s >= numNiveles_) {
        logf("juego25: stored level %g is past the last level, starting at level 1", guardado);
        s = 0;
    }
    // After the checks s lies between 0 and numNiveles_ - 1, so n_ is a valid level number. Even
    // with no figures numNiveles_ is held at 1 or more.
    n_ = int(s) + 1;
}

Victoria Progreso::victoria() {
    Victoria v;
    // The level just solved is recorded before n_ moves on. Solving level 32 of 32 adds 32, wraps
    // n_ to 1 and then adds 1; loaded later, that 1 opens level 2.
    v.guardar.push_back(n_);
    ++n_;
    if (n_ > numNiveles_) {
        n_ = 1;
        v.guardar.push_back(1);
    }
    ++contador_;
    // Counting from 0, the first two wins are small, the third is big, and the count starts again.
    if (contador_ > 2) {
        contador_ = 0;
        // A big win that wraps round skips level 1 (only when there is a level 2).
        if (n_ == 1 && numNiveles_ > 1) n_ = 2;
        v.grande = true;
        v.fundidoMs = kFundidoGrandeMs;
        v.esperaMs = kEsperaGrandeMs;
    } else {
        // A small win leaves the wrap as it is, so after the last level play goes on at level 1.
        v.fundidoMs = kFundidoPequenoMs;
        v.esperaMs = kEsperaPequenaMs;
    }
    // Filled in last so that it includes both the wrap and the skip: solving level 32 as a third
    // win gives 2.
    v.siguiente = n_;
    return v;
}

}  // namespace lumo::juego25
