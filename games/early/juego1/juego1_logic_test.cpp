/*
 * Checks the rules of game 1 without a display: board geometry, snapping, shuffling, the win
 * cycle, the timetables and the opening's script and flight curves. Expected numbers are mostly
 * written out by hand instead of being recomputed with the code's formulas, so a changed constant
 * shows up as a failure. The random tests seed the shared generator first, which makes their
 * counts repeatable.
 */
#include "games/early/juego1/juego1_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "engine/log.h"
#include "engine/random.h"

namespace lumo::juego1 {
namespace {

// Each case checks the whole board but only one spot. Spot 5 of the 3 x 4 board is row 2, column
// 1: x = 150 + 0.5 x 850 / 4 = 256.25 and y = 1.7 x 720 / 3.5 = 349.71, which pins the row-by-row
// numbering.
TEST(Juego1Tablero, GeometryForEachNivel) {
    struct Case {
        int nivel;
        double ALTOt;
        int filas, columnas;
        double escala, encaje;
        int k;  // a spot to check
        double x, y;
    } cases[] = {
        {1, 720, 2, 2, 1.04, 29, 1, 362.5, 201.6},
        {1, 720, 2, 2, 1.04, 29, 2, 787.5, 201.6},
        {1, 720, 2, 2, 1.04, 29, 3, 362.5, 489.6},
        {1, 720, 2, 2, 1.04, 29, 4, 787.5, 489.6},
        {1, 800, 2, 2, 1.04, 29, 4, 787.5, 544},
        {2, 720, 3, 4, 0.64, 26, 1, 256.25, 144},
        {2, 720, 3, 4, 0.64, 26, 5, 256.25, 349.7142857},
        {2, 720, 3, 4, 0.64, 26, 12, 893.75, 555.4285714},
        {3, 720, 4, 4, 0.44, 23, 7, 681.25, 272},
        {3, 720, 4, 4, 0.44, 23, 16, 893.75, 592},
        // Out of range: clamped to the nearest level.
        {0, 720, 2, 2, 1.04, 29, 1, 362.5, 201.6},
        {9, 720, 4, 4, 0.44, 23, 16, 893.75, 592},
    };
    // The two clamped cases make fijacoordenadas write a log line, so logging is muted around the
    // loop.
    setLogQuiet(true);
    for (const auto& c : cases) {
        SCOPED_TRACE("nivel " + std::to_string(c.nivel) + " spot " + std::to_string(c.k));
        Tablero t = fijacoordenadas(c.nivel, c.ALTOt);
        EXPECT_EQ(t.filas, c.filas);
        EXPECT_EQ(t.columnas, c.columnas);
        EXPECT_EQ(t.n(), c.filas * c.columnas);
        EXPECT_NEAR(t.escala, c.escala, 1e-9);
        EXPECT_DOUBLE_EQ(t.distanciaEncaje, c.encaje);
        ASSERT_LE(c.k, t.n());
        EXPECT_NEAR(t.spots[size_t(c.k - 1)].x, c.x, 1e-6);
        EXPECT_NEAR(t.spots[size_t(c.k - 1)].y, c.y, 1e-6);
    }
    setLogQuiet(false);
}

// The limit is a circle, not a square: (20.4, 20.4) is about 28.85 away and snaps, while (20.6,
// 20.6) is about 29.13 away and does not. Exactly 29 must fail, since the comparison is strict.
TEST(Juego1Tablero, AFindSnapsOnlyStrictlyInside29UnitsOfItsOwnSpot) {
    Tablero t = fijacoordenadas(1, 720);
    Punto s1 = t.spots[0];
    struct Case {
        double dx, dy;
        bool encaja;
    } cases[] = {
        {0, 0, true},   {28.9, 0, true}, {0, -28.9, true},    {20.4, 20.4, true},  {29, 0, false},
        {0, 29, false}, {-29, 0, false}, {20.6, 20.6, false}, {29.0001, 0, false}, {300, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.encajaEn(1, {s1.x + c.dx, s1.y + c.dy}), c.encaja) << c.dx << ", " << c.dy;

    // Right on another spot's outline: no snap for the find of spot 1.
    for (int k = 2; k <= 4; ++k) EXPECT_FALSE(t.encajaEn(1, t.spots[size_t(k - 1)])) << k;
    EXPECT_TRUE(t.encajaEn(3, t.spots[2]));
    // Spot numbers just below and just above 1..4 must give false without indexing the spots, even
    // with the find right on an outline.
    EXPECT_FALSE(t.encajaEn(0, s1));
    EXPECT_FALSE(t.encajaEn(5, s1));
}

// Three elements have 6 orders, so 6000 shuffles should give about 1000 each. The standard
// deviation is near 29, which leaves the tolerance of 150 more than five deviations wide.
TEST(Juego1Turno, ShuffleTableIsUniform) {
    rng::seed(11);
    std::map<std::vector<int>, int> veces;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v{1, 2, 3};
        shuffleTable(v);
        ++veces[v];
    }
    ASSERT_EQ(veces.size(), 6u);
    for (const auto& [perm, n] : veces) EXPECT_NEAR(n, 1000, 150);
}

TEST(Juego1Turno, ObjectsAreDistinctWithinATurnAndFindsComeInTheirOwnOrder) {
    rng::seed(3);
    // Gathers the distinct orders over 400 turns; with 24 possible, each is expected about 17
    // times, so all should appear.
    std::set<std::vector<int>> ordenes;
    std::set<int> enSpot1;
    for (int turno = 0; turno < 400; ++turno) {
        Turno t = preparaTurno(4);
        // Sorted as a copy, because the lookups further down need the turn's own shuffled order.
        std::vector<int> objetos = t.objetos;
        std::sort(objetos.begin(), objetos.end());
        std::vector<int> todos(100);
        std::iota(todos.begin(), todos.end(), 1);
        ASSERT_EQ(objetos, todos);

        std::vector<int> orden = t.orden;
        std::sort(orden.begin(), orden.end());
        ASSERT_EQ(orden, (std::vector<int>{1, 2, 3, 4}));
        ordenes.insert(t.orden);

        std::set<int> delTurno;
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(t.objetoDelHallazgo(j), t.objetos[size_t(t.spotDelHallazgo(j) - 1)]);
            delTurno.insert(t.objetoDelHallazgo(j));
        }
        EXPECT_EQ(delTurno.size(), 4u);
        enSpot1.insert(t.objetoDelSpot(1));
    }
    // Every order of the four finds turns up, and objects come back in later turns.
    EXPECT_EQ(ordenes.size(), 24u);
    // With 100 objects and 400 turns, about 98 different ones are expected on spot 1. Fewer than
    // 400 distinct values means that some object came back.
    EXPECT_GT(enSpot1.size(), 90u);
    EXPECT_LT(enSpot1.size(), 400u);
}

// Twenty turns cover five full cycles of the counter, so the reset is checked as well as the
// first, shorter run up to turn 3.
TEST(Juego1Victoria, BigCelebrationAfterEveryFourthTurnFromTheThird) {
    Victorias v;
    for (int turno = 1; turno <= 20; ++turno) {
        Celebracion c = v.victoria();
        bool grande = turno % 4 == 3;
        EXPECT_EQ(c.grande, grande) << "turn " << turno;
        EXPECT_EQ(c.fundidoMs, grande ? 100 : 10);
        EXPECT_EQ(c.esperaMs, grande ? 7200 : 3500);
        // Counted from the fourth snap: the next turn starts 9000 or 12700 ms later.
        EXPECT_EQ(kSiguienteCosaMs + kVictoriaTrasUltimaMs + c.esperaMs, grande ? 12700 : 9000);
    }
}

// For four spots the fades begin at 100, 200, 300 and 400 ms, and the last one ends at 400 + 300 =
// 700 ms, when the first find is brought in.
TEST(Juego1Cronograma, TurnAndDigStepsRunInOrder) {
    auto turno = cronogramaTurno(4);
    ASSERT_EQ(turno.size(), 5u);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(turno[size_t(k - 1)].evento, EventoTurno::FundeSpot);
        EXPECT_EQ(turno[size_t(k - 1)].k, k);
        EXPECT_EQ(turno[size_t(k - 1)].ms, 100 * k);
    }
    EXPECT_EQ(turno.back().evento, EventoTurno::NuevaCosa);
    EXPECT_EQ(turno.back().ms, 700);
    // The first find takes touches at 1000 ms.
    EXPECT_EQ(turno.back().ms + kEntradaHallazgoMs, 1000);
    // The largest board, 4 x 4 spots: 1600 + 300 ms.
    EXPECT_EQ(cronogramaTurno(16).back().ms, 1900);

    // The dig: from the snap at 0, every step once, in order, ending on the next find.
    EXPECT_EQ(kExcavacion.front().ms, 0);
    // Times must rise strictly and the enum values must go up by one, so adding a dig step means
    // placing it at the same position in both the enum and the table.
    for (size_t i = 1; i < kExcavacion.size(); ++i) {
        EXPECT_LT(kExcavacion[i - 1].ms, kExcavacion[i].ms);
        EXPECT_EQ(int(kExcavacion[i].paso), int(kExcavacion[i - 1].paso) + 1);
    }
    EXPECT_EQ(kExcavacion.back().paso, Excavacion::SiguienteCosa);
    EXPECT_EQ(kExcavacion.back().ms, kSiguienteCosaMs);
    EXPECT_LT(kHablaPirlaMs, kPrimerTurnoMs);
}

TEST(Juego1Intro, TalkScriptEndsWithEveryoneAtRestAndOneSceneChange) {
    // Holds the last animation given to each character. It starts empty, so a character the script
    // never mentions would fail the final check too.
    std::array<std::string_view, kNumPersonajes> ultima{};
    int cambios = 0;
    for (size_t i = 0; i < kCharla.size(); ++i) {
        const PasoCharla& p = kCharla[i];
        if (i > 0) {
            // Equal times are allowed here, unlike in the dig: the family and the archaeologist
            // both have a step at 2300 ms.
            EXPECT_LE(kCharla[i - 1].ms, p.ms);
        }
        if (p.accion == AccionCharla::IrAlJuego) {
            ++cambios;
            // The scene change has to be the last entry, as leaving cancels whatever is still
            // waiting.
            EXPECT_EQ(i + 1, kCharla.size());
            EXPECT_EQ(p.ms, 15500);
            continue;
        }
        EXPECT_NE(p.quien, 0u);
        EXPECT_TRUE(p.animacion == "hablar" || p.animacion == "reposo") << p.animacion;
        for (int c = 0; c < kNumPersonajes; ++c)
            if (p.quien & bit(Personaje(c))) ultima[size_t(c)] = p.animacion;
    }
    EXPECT_EQ(cambios, 1);
    // A queued "reposo" counts like one set at once, which is how the father and the archaeologist
    // end.
    for (int c = 0; c < kNumPersonajes; ++c)
        EXPECT_EQ(ultima[size_t(c)], "reposo") << kPersonajesIntro[size_t(c)].carpeta;
}

// At t = 0 both sines are zero, which leaves the bare starting points of the two curves.
TEST(Juego1Intro, DragonfliesDriftLeftAndBob) {
    EXPECT_NEAR(libelula(1, 0).x, 1162, 1e-9);
    EXPECT_NEAR(libelula(1, 0).y, 272, 1e-9);
    EXPECT_NEAR(libelula(2, 0).x, 62, 1e-9);
    EXPECT_NEAR(libelula(2, 0).y, 192, 1e-9);
    double x = libelula(1, 0).x;
    // x falls at every sample because the sine is still rising: 15500 / 18200 is about 0.85, short
    // of its peak at 1.57. At the end x is about 1162 - 1600 x 0.752 = -42. A much longer scene
    // would reach the turning point and break this check.
    for (int t = 100; t <= 15500; t += 100) {
        Punto p = libelula(1, t);
        EXPECT_LT(p.x, x);
        EXPECT_LE(std::abs(p.y - 272), 30.0 + 1e-9);
        x = p.x;
    }
    // Dragonfly 1 has crossed the whole design area by the end of the scene.
    EXPECT_LT(libelula(1, 15500).x, 0);
}

}  // namespace
}  // namespace lumo::juego1
