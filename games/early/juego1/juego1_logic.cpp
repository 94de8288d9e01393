/*
 * Computes the values that drive game 1 and its opening, without touching the display. A turn
 * starts from the board's spot count: preparaTurno draws objects and order for it, and
 * cronogramaTurno times the fades. The snap test then compares a find with its own spot. Only
 * Victorias keeps state between calls; the shuffles draw from the shared rng, so seeding that
 * fixes a turn.
 */
#include "games/early/juego1/juego1_logic.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "engine/log.h"
#include "engine/random.h"

namespace lumo::juego1 {

Tablero fijacoordenadas(int nivel, double ALTOt) {
    int nv = std::clamp(nivel, 1, 3);
    if (nv != nivel) logf("juego1: nivel %d is outside 1..3, using %d", nivel, nv);
    Tablero t;
    t.nivel = nv;
    t.filas = nv + 1;
    // Two columns a level, held at four so that the board keeps a usable scale.
    t.columnas = std::min(2 * nv, 4);
    t.escala = 1.24 - t.filas * t.columnas / 20.0;
    t.distanciaEncaje = 32 - 3 * nv;
    // Row by row, so spot k lands at index k - 1. Level 1 with ALTOt 720 puts spot 1 at x = 150 +
    // 0.5 x 850 / 2 = 362.5 and y = 0.7 x 720 / 2.5 = 201.6.
    for (int fila = 1; fila <= t.filas; ++fila)
        for (int col = 1; col <= t.columnas; ++col)
            t.spots.push_back({150 + (col - 0.5) * 850 / t.columnas, (fila - 0.3) * ALTOt / (t.filas + 0.5)});
    return t;
}

bool encaja(Punto hallazgo, Punto spot, double distancia) {
    return std::hypot(hallazgo.x - spot.x, hallazgo.y - spot.y) < distancia;
}

bool Tablero::encajaEn(int k, Punto hallazgo) const {
    if (k < 1 || k > n()) return false;
    return encaja(hallazgo, spots[size_t(k - 1)], distanciaEncaje);
}

void shuffleTable(std::vector<int>& lista) {
    for (int i = int(lista.size()); i >= 2; --i) {
        int j = rng::between(1, i);
        std::swap(lista[size_t(i - 1)], lista[size_t(j - 1)]);
    }
}

Turno preparaTurno(int n) {
    n = std::clamp(n, 1, kNumObjetos);
    Turno t;
    t.objetos.resize(kNumObjetos);
    std::iota(t.objetos.begin(), t.objetos.end(), 1);
    shuffleTable(t.objetos);
    t.orden.resize(size_t(n));
    std::iota(t.orden.begin(), t.orden.end(), 1);
    shuffleTable(t.orden);
    return t;
}

Punto lugarPirla(double LEFT) {
    return {110 + LEFT / 2, 590};
}
Punto lugarBarro(double LEFT) {
    return {100 + LEFT / 2, 680};
}
Punto lugarEmisor(double LEFT) {
    return {130 + LEFT / 2, 680};
}
Punto ranura(int j, double LEFT) {
    return {100 + LEFT / 2, 100.0 * j - 30};
}

std::vector<PasoTurno> cronogramaTurno(int n) {
    std::vector<PasoTurno> pasos;
    for (int k = 1; k <= n; ++k) pasos.push_back({100 * k, EventoTurno::FundeSpot, k});
    pasos.push_back({100 * n + kFundidoSpotMs, EventoTurno::NuevaCosa, 0});
    return pasos;
}

Celebracion Victorias::victoria() {
    ++contador_;
    // Starting from 1, the third win makes 4 and resets to 0, so each later big one takes four
    // more wins.
    if (contador_ > 3) {
        contador_ = 0;
        return {true, 100, 7200};
    }
    return {false, 10, 3500};
}

Punto libelula(int cual, double t) {
    if (cual == 2) return {62 - 1600 * std::sin(t / 18700), 192 + 30 * std::sin(t / 1000)};
    return {1162 - 1600 * std::sin(t / 18200), 272 + 30 * std::sin(t / 1000)};
}

}  // namespace lumo::juego1
