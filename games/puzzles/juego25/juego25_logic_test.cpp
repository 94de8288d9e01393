#include "games/puzzles/juego25/juego25_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "engine/log.h"
#include "engine/random.h"

namespace lumo::juego25 {
namespace {

std::vector<int> grados(const Figura& f) {
    std::vector<int> g(f.puntos.size() + 1, 0);
    for (const Linea& l : f.lineas) {
        ++g[size_t(l.a)];
        ++g[size_t(l.b)];
    }
    return g;
}

// Distance squared from point p to the segment a-b.
double distancia2(Punto p, Punto a, Punto b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0, std::fmin(1.0, t));
    double cx = a.x + t * dx - p.x, cy = a.y + t * dy - p.y;
    return cx * cx + cy * cy;
}

// An Euler trail as a list of point indices (Hierholzer), starting at an odd point if any.
std::vector<int> recorrido(const Figura& f) {
    int n = int(f.puntos.size());
    std::vector<std::vector<std::pair<int, int>>> adj(size_t(n + 1));
    for (size_t i = 0; i < f.lineas.size(); ++i) {
        adj[size_t(f.lineas[i].a)].push_back({f.lineas[i].b, int(i)});
        adj[size_t(f.lineas[i].b)].push_back({f.lineas[i].a, int(i)});
    }
    auto g = grados(f);
    int start = 1;
    for (int k = 1; k <= n; ++k)
        if (g[size_t(k)] % 2) {
            start = k;
            break;
        }
    std::vector<bool> used(f.lineas.size(), false);
    std::vector<size_t> next(size_t(n + 1), 0);
    std::vector<int> stack{start}, path;
    while (!stack.empty()) {
        int v = stack.back();
        auto& e = adj[size_t(v)];
        while (next[size_t(v)] < e.size() && used[size_t(e[next[size_t(v)]].second)]) ++next[size_t(v)];
        if (next[size_t(v)] == e.size()) {
            path.push_back(v);
            stack.pop_back();
        } else {
            used[size_t(e[next[size_t(v)]].second)] = true;
            stack.push_back(e[next[size_t(v)]].first);
        }
    }
    return path;
}

TEST(Juego25Figuras, EveryFigureKeepsTheRulesOfTheForm) {
    auto niveles = creaniveles();
    ASSERT_GE(niveles.size(), 30u);
    // Level 1 is the triangle a fresh install starts on.
    ASSERT_EQ(niveles[0].puntos.size(), 3u);
    EXPECT_EQ(niveles[0].puntos[0].x, 480);
    EXPECT_EQ(niveles[0].puntos[0].y, 210);

    for (size_t lv = 0; lv < niveles.size(); ++lv) {
        SCOPED_TRACE("level " + std::to_string(lv + 1));
        const Figura& f = niveles[lv];
        int n = int(f.puntos.size());
        ASSERT_GE(n, 2);
        EXPECT_LT(n, 18);
        for (const Punto& p : f.puntos) {
            EXPECT_TRUE(p.x >= 230 && p.x <= 730 && (p.x - 230) % 50 == 0) << p.x;
            EXPECT_TRUE(p.y >= 110 && p.y <= 610 && (p.y - 110) % 50 == 0) << p.y;
        }
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                double dx = f.puntos[size_t(i)].x - f.puntos[size_t(j)].x;
                double dy = f.puntos[size_t(i)].y - f.puntos[size_t(j)].y;
                EXPECT_GT(dx * dx + dy * dy, 100.0 * 100.0) << "points " << i + 1 << ", " << j + 1;
            }
        std::set<std::pair<int, int>> vistas;
        for (const Linea& l : f.lineas) {
            ASSERT_TRUE(l.a >= 1 && l.a <= n && l.b >= 1 && l.b <= n && l.a != l.b) << l.a << "-" << l.b;
            EXPECT_TRUE(vistas.insert({std::min(l.a, l.b), std::max(l.a, l.b)}).second)
                << "line listed twice: " << l.a << "-" << l.b;
            // Dragging along a line must not reach a point that is not one of its ends.
            for (int k = 1; k <= n; ++k) {
                if (k == l.a || k == l.b) continue;
                double d2 =
                    distancia2(f.puntos[size_t(k - 1)], f.puntos[size_t(l.a - 1)], f.puntos[size_t(l.b - 1)]);
                EXPECT_GE(d2, 2500.0) << "line " << l.a << "-" << l.b << " passes point " << k;
            }
        }
        auto g = grados(f);
        int impares = 0;
        for (int k = 1; k <= n; ++k) {
            EXPECT_GT(g[size_t(k)], 0) << "point " << k << " has no line";
            impares += g[size_t(k)] % 2;
        }
        EXPECT_TRUE(impares == 0 || impares == 2) << impares << " odd points";
        // Connected, and the trail uses every line once.
        EXPECT_EQ(recorrido(f).size(), f.lineas.size() + 1);
        if (lv >= 10) {
            EXPECT_GE(f.lineas.size(), niveles[lv - 1].lineas.size()) << "easier than the one before";
        }
    }
}

// Plays the Euler trail of every figure with the finger landing on each star.
TEST(Juego25Figuras, EveryFigureCanBeSolvedInOneStroke) {
    for (const Figura& f : creaniveles()) {
        auto path = recorrido(f);
        Trazo t;
        t.empieza(f);
        const Punto& p0 = f.puntos[size_t(path[0] - 1)];
        ASSERT_TRUE(t.began(p0.x + 3, p0.y - 4));
        ASSERT_EQ(t.actual(), path[0]);
        for (size_t i = 1; i < path.size(); ++i) {
            const Punto& p = f.puntos[size_t(path[i] - 1)];
            auto m = t.moved(p.x - 10, p.y + 10);
            ASSERT_EQ(m.paso, Trazo::Paso::Linea) << "step " << i;
            EXPECT_EQ(m.desde, path[i - 1]);
            EXPECT_EQ(m.hasta, path[i]);
            EXPECT_EQ(m.resuelto, i + 1 == path.size());
        }
        EXPECT_TRUE(t.resuelto());
        EXPECT_FALSE(t.vivo());
        // Lifting after the last line leaves the figure drawn.
        EXPECT_FALSE(t.ended());
        EXPECT_EQ(t.lineasTrazadas(), int(f.lineas.size()));
    }
}

TEST(Juego25Trazo, ReachIsUnderFiftyUnitsAndTheHighestIndexWins) {
    // Two points 60 units apart, so their reach circles overlap.
    Figura f{{{100, 100}, {160, 100}, {400, 400}}, {{1, 2}, {2, 3}}};
    struct Case {
        double x, y;
        int punto;
    } cases[] = {
        {100, 100, 1}, {100 - 49.9, 100, 1}, {50, 100, 0},    {100, 150, 0}, {130, 100, 2}, {110, 100, 1},
        {111, 100, 2}, {100, 100 + 49.9, 1}, {400, 449.9, 3}, {430, 440, 0}, {-1000, 5, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(puntoBajoDedo(f, c.x, c.y), c.punto) << c.x << ", " << c.y;
}

TEST(Juego25Trazo, LinesDrawInEitherDirectionOnlyOnceAndPointsMayBePassedAgain) {
    // Level 3: a bow with its two odd corners 1 and 2 and the centre 5 of four lines.
    Figura f = creaniveles()[2];
    auto en = [&](int k) { return f.puntos[size_t(k - 1)]; };
    Trazo t;
    t.empieza(f);
    ASSERT_TRUE(t.began(en(1).x, en(1).y));

    // 1-5 is listed as {1, 5}: drawn the way it is listed.
    auto m = t.moved(en(5).x, en(5).y);
    EXPECT_EQ(m.paso, Trazo::Paso::Linea);
    EXPECT_EQ(t.actual(), 5);
    EXPECT_EQ(t.alcanzado(), 0);
    // Staying on the current point only stretches the rubber band.
    m = t.moved(en(5).x + 5, en(5).y);
    EXPECT_EQ(m.paso, Trazo::Paso::Goma);
    EXPECT_EQ(m.desde, 5);

    // Back to 1: the line is already drawn, the stroke stays at 5, and again on the next move.
    for (int i = 0; i < 2; ++i) {
        m = t.moved(en(1).x, en(1).y + i);
        EXPECT_EQ(m.paso, Trazo::Paso::SinLinea);
        EXPECT_EQ(m.desde, 5);
        EXPECT_EQ(m.hasta, 1);
        EXPECT_EQ(t.actual(), 5);
    }
    // Away from every point the band comes back from 5.
    m = t.moved(300, 300);
    EXPECT_EQ(m.paso, Trazo::Paso::Goma);
    EXPECT_EQ(t.alcanzado(), 0);

    // 5-3, 3-1 and 1-2 as listed, then 2-5 against {5, 2} and 5-4 against {4, 5}:
    // points 1, 2 and 5 are passed a second time.
    for (int to : {3, 1, 2, 5, 4}) {
        m = t.moved(en(to).x, en(to).y);
        ASSERT_EQ(m.paso, Trazo::Paso::Linea) << to;
        EXPECT_FALSE(m.resuelto);
    }
    // The last line 4-2, against {2, 4}, solves it.
    m = t.moved(en(2).x, en(2).y);
    EXPECT_EQ(m.paso, Trazo::Paso::Linea);
    EXPECT_TRUE(m.resuelto);
    EXPECT_EQ(t.lineasTrazadas(), 7);
}

TEST(Juego25Trazo, LiftingWipesTheStrokeAndAFarTouchStartsNone) {
    Figura f = creaniveles()[0];
    Trazo t;
    // Nothing answers before the level starts.
    EXPECT_FALSE(t.began(480, 210));
    EXPECT_FALSE(t.ended());

    t.empieza(f);
    ASSERT_TRUE(t.began(480, 210));
    ASSERT_EQ(t.moved(630, 510).paso, Trazo::Paso::Linea);
    EXPECT_TRUE(t.trazada(1));
    EXPECT_TRUE(t.ended());
    EXPECT_EQ(t.lineasTrazadas(), 0);
    EXPECT_EQ(t.actual(), 0);
    EXPECT_TRUE(t.vivo());
    // Without a new "began" nothing draws.
    EXPECT_EQ(t.moved(330, 510).paso, Trazo::Paso::Ignorado);

    // A touch 50 units from every point starts no stroke, yet its lift is answered.
    ASSERT_TRUE(t.began(480, 260));
    EXPECT_EQ(t.actual(), 0);
    EXPECT_EQ(t.moved(630, 510).paso, Trazo::Paso::Ignorado);
    EXPECT_TRUE(t.ended());

    // The next stroke starts from nothing and the line 1-2 can be drawn again.
    ASSERT_TRUE(t.began(630, 510));
    EXPECT_EQ(t.moved(480, 210).paso, Trazo::Paso::Linea);
    EXPECT_FALSE(t.trazada(0));
    EXPECT_FALSE(t.trazada(4));
}

// Whether any stroke from `start` draws the whole figure, trying every branch.
bool resoluble(const Figura& f, int start) {
    std::function<bool(const Trazo&)> busca = [&](const Trazo& t) {
        for (int k = 1; k <= int(f.puntos.size()); ++k) {
            Trazo u = t;
            auto m = u.moved(f.puntos[size_t(k - 1)].x, f.puntos[size_t(k - 1)].y);
            if (m.paso != Trazo::Paso::Linea) continue;
            if (m.resuelto || busca(u)) return true;
        }
        return false;
    };
    Trazo t;
    t.empieza(f);
    t.began(f.puntos[size_t(start - 1)].x, f.puntos[size_t(start - 1)].y);
    return busca(t);
}

TEST(Juego25Trazo, AFigureWithTwoOddPointsIsSolvedOnlyFromOneOfThem) {
    auto niveles = creaniveles();
    int probadas = 0;
    for (size_t lv = 0; lv < 7; ++lv) {
        const Figura& f = niveles[lv];
        auto g = grados(f);
        bool conImpares = false;
        for (int k = 1; k <= int(f.puntos.size()); ++k) conImpares |= g[size_t(k)] % 2 == 1;
        for (int k = 1; k <= int(f.puntos.size()); ++k)
            EXPECT_EQ(resoluble(f, k), !conImpares || g[size_t(k)] % 2 == 1)
                << "level " << lv + 1 << " from point " << k;
        probadas += conImpares;
    }
    EXPECT_GE(probadas, 3);
}

TEST(Juego25Progreso, StartsAfterTheStoredLevelAndNeverOutsideTheList) {
    setLogQuiet(true);
    const int N = 32;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double guardado;
        int nivel;
    } cases[] = {{0, 1},  {1, 2},   {N - 2, N - 1}, {N - 1, N}, {N, 1},    {N + 5, 1},
                 {-3, 1}, {2.7, 3}, {nan, 1},       {inf, 1},   {-inf, 1}, {1e12, 1}};
    for (const auto& c : cases) EXPECT_EQ(Progreso(c.guardado, N).nivel(), c.nivel) << c.guardado;
    setLogQuiet(false);
}

TEST(Juego25Progreso, WinsStoreTheLevelAndWrapAfterTheLast) {
    const int N = 32;
    // Solving the second-last level stores it; the next visit starts at the last one.
    Progreso a(N - 2, N);
    Victoria v = a.victoria();
    EXPECT_EQ(v.guardar, std::vector<int>{N - 1});
    EXPECT_EQ(Progreso(v.guardar.back(), N).nivel(), N);

    // Solving the last level on a small win goes on with level 1 and stores 1 ...
    Progreso b(N - 1, N);
    v = b.victoria();
    EXPECT_EQ(v.guardar, (std::vector<int>{N, 1}));
    EXPECT_FALSE(v.grande);
    EXPECT_EQ(v.siguiente, 1);
    EXPECT_EQ(b.nivel(), 1);
    // ... so a later visit starts at level 2.
    EXPECT_EQ(Progreso(v.guardar.back(), N).nivel(), 2);

    // On a third win the wrap skips level 1.
    Progreso c(N - 3, N);
    c.victoria();
    c.victoria();
    v = c.victoria();
    EXPECT_EQ(v.guardar, (std::vector<int>{N, 1}));
    EXPECT_TRUE(v.grande);
    EXPECT_EQ(v.siguiente, 2);

    // A one-level list never moves past its only level.
    Progreso d(0, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.victoria().siguiente, 1);
}

TEST(Juego25Progreso, EveryThirdWinOfAVisitIsTheBigCelebration) {
    Progreso p(4, 32);
    for (int win = 1; win <= 9; ++win) {
        int antes = p.nivel();
        Victoria v = p.victoria();
        bool grande = win % 3 == 0;
        EXPECT_EQ(v.grande, grande) << win;
        EXPECT_EQ(v.esperaMs, grande ? 7200 : 2500);
        EXPECT_EQ(v.fundidoMs, grande ? 100 : 10);
        EXPECT_EQ(v.guardar, std::vector<int>{antes});
        EXPECT_EQ(v.siguiente, antes + 1);
        EXPECT_EQ(p.contador(), win % 3);
    }
}

TEST(Juego25Textos, InstructionBadgeAndLevelBuild) {
    EXPECT_EQ(instruccion(1).substr(0, 8), "Une los ");
    EXPECT_EQ(instruccion(2), "Connect the dots without passing twice on the same point");
    EXPECT_EQ(instruccion(7).substr(0, 8), "Verbinde");
    for (int bad : {0, 8, -1, 99}) EXPECT_EQ(instruccion(bad), instruccion(2)) << bad;

    EXPECT_EQ(textoNivel(1), "01");
    EXPECT_EQ(textoNivel(9), "09");
    EXPECT_EQ(textoNivel(32), "32");

    rng::seed(5);
    auto niveles = creaniveles();
    Montaje m3 = montaje(niveles[0]);
    EXPECT_NEAR(m3.escala, 0.58, 1e-9);
    EXPECT_NEAR(montaje(niveles[8]).escala, 0.30, 1e-9);
    ASSERT_EQ(m3.lineas.size(), 3u);
    EXPECT_EQ(m3.lineas[0].retrasoMs, 50);
    EXPECT_EQ(m3.lineas[2].retrasoMs, 150);
    EXPECT_EQ(m3.lineas[1].desde.x, 630);  // line 2-3
    EXPECT_EQ(m3.lineas[1].hasta.x, 330);
    ASSERT_EQ(m3.estrellas.size(), 3u);
    EXPECT_EQ(m3.estrellas[0].retrasoMs, 100);
    EXPECT_EQ(m3.estrellas[2].retrasoMs, 300);
    std::set<int> imagenes;
    for (int i = 0; i < 50; ++i)
        for (const auto& e : montaje(niveles[31]).estrellas) imagenes.insert(e.imagen);
    EXPECT_EQ(imagenes, (std::set<int>{1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace lumo::juego25
