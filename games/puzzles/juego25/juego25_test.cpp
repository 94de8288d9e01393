// Play-throughs of game 25 on the harness: strokes drawn by touch, the celebrations,
// the stored progress and a relaunch on the same preferences.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "games/puzzles/juego25/juego25_logic.h"
#include "shell/globals.h"
#include "shell/settings_record.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo::juego25 {
namespace {

// One visit of game 25: the app boots on its own harness, and the child taps the game's
// tile on the menu, which enters `juego25` through its pass-through intro.
class Visita {
  public:
    explicit Visita(const std::string& prefDir = "") : h_(test::launchOptions(prefDir)) {
        EXPECT_TRUE(test::reachMenu(h_)) << h_.scene();
        test::SceneLog vistas;
        if (!test::tapGameTile(h_, 25)) {
            ADD_FAILURE() << "no board or no tile for game 25";
            return;
        }
        EXPECT_TRUE(h_.waitForScene("juego25", 3000)) << h_.scene();
        EXPECT_EQ(vistas.names, (std::vector<std::string>{"intro", "juego25_intro", "juego25"}));
        h_.advance(200);
        audio::takeStarted();
    }

    test::Harness& h() { return h_; }

    // The on-screen figure of a level, from the game's own list.
    static Figura figura(int nivel) { return creaniveles()[size_t(nivel - 1)]; }

    // Puts the finger on point `inicio` and drags through the others, a few frames per
    // segment, without lifting.
    void traza(int nivel, const std::vector<int>& camino) {
        const Figura f = figura(nivel);
        auto p = [&](int i) { return f.puntos[size_t(i - 1)]; };
        h_.down(p(camino[0]).x, p(camino[0]).y);
        for (size_t k = 1; k < camino.size(); ++k) {
            const Punto a = p(camino[k - 1]), b = p(camino[k]);
            for (int s = 1; s <= 4; ++s) h_.move(a.x + (b.x - a.x) * s / 4.0, a.y + (b.y - a.y) * s / 4.0);
        }
    }
    void levanta(double x = 0, double y = 0) { h_.up(x, y); }

    std::string badge() {
        auto v = h_.findAll([](const DisplayObject& o) { return o.name == "marcador"; });
        return v.empty() ? "" : static_cast<const Text&>(*v.back()).text();
    }
    // Yellow lines drawn in the current stroke.
    int trazadas() {
        return int(h_.findAll([](const DisplayObject& o) { return o.name == "trazada"; }).size());
    }
    std::vector<audio::Started> sonidos() { return audio::takeStarted(); }
    static bool sono(const std::vector<audio::Started>& s, const std::string& file, int channel = -1) {
        return std::any_of(s.begin(), s.end(), [&](const audio::Started& x) {
            return x.file == file && (channel < 0 || x.channel == channel);
        });
    }

    // LEVELS[25] as stored in the preference file (not the record in memory).
    static int nivelGuardado() {
        auto rec = decodeSettings(prefs::getText("app", "myString"), 2).record;
        return rec.LEVELS[24];
    }

  private:
    test::Harness h_;
};

// A one-stroke drawing of any figure (Hierholzer's walk from an odd point, if any), as
// point indices.
std::vector<int> caminoEuler(const Figura& f) {
    const int n = int(f.puntos.size());
    std::vector<std::vector<std::pair<int, int>>> adj(size_t(n + 1));  // (neighbour, line)
    for (size_t i = 0; i < f.lineas.size(); ++i) {
        adj[size_t(f.lineas[i].a)].push_back({f.lineas[i].b, int(i)});
        adj[size_t(f.lineas[i].b)].push_back({f.lineas[i].a, int(i)});
    }
    int inicio = 1;
    for (int p = 1; p <= n; ++p)
        if (adj[size_t(p)].size() % 2 == 1) inicio = p;
    std::vector<bool> usada(f.lineas.size(), false);
    std::vector<size_t> siguiente(size_t(n + 1), 0);
    std::vector<int> pila = {inicio}, camino;
    while (!pila.empty()) {
        const int p = pila.back();
        auto& lista = adj[size_t(p)];
        size_t& k = siguiente[size_t(p)];
        while (k < lista.size() && usada[size_t(lista[k].second)]) ++k;
        if (k == lista.size()) {
            camino.push_back(p);
            pila.pop_back();
        } else {
            usada[size_t(lista[k].second)] = true;
            pila.push_back(lista[k].first);
        }
    }
    return camino;
}

const std::vector<int> kTriangulo = {1, 2, 3, 1};
const std::vector<int> kNivel2 = {1, 4, 2, 3, 5, 1};
const std::vector<int> kNivel3 = {1, 2, 4, 5, 3, 1, 5, 2};  // starts at an odd point

TEST(Juego25, FreshInstallSolvesTheTriangleAndStoresIt) {
    Visita v;
    auto& h = v.h();
    EXPECT_EQ(v.badge(), "01");
    EXPECT_FALSE(h.findByText("Connect the dots without passing twice on the same point").empty());
    EXPECT_EQ(h.findByImage("juego25/flare.png").size(), 1u);

    v.traza(1, kTriangulo);
    auto s = v.sonidos();
    EXPECT_TRUE(Visita::sono(s, "mp3/click3.mp3"));
    EXPECT_TRUE(Visita::sono(s, "mp3/click6.mp3", 11));
    EXPECT_TRUE(Visita::sono(s, "mp3/win1.mp3"));
    EXPECT_EQ(v.trazadas(), 3);
    h.advance(50);
    EXPECT_EQ(h.overlay(), "celebrat2");
    EXPECT_EQ(G().TablaSettings.LEVELS[24], 1);
    EXPECT_EQ(Visita::nivelGuardado(), 1);
    EXPECT_TRUE(h.logged("saving Preferencias App"));

    // Solved with the finger still down: lifting now keeps the figure and is silent.
    v.levanta();
    EXPECT_FALSE(Visita::sono(v.sonidos(), "mp3/wrong1.mp3"));
    EXPECT_EQ(v.trazadas(), 3);

    v.sonidos();
    h.advance(2500);
    EXPECT_EQ(v.badge(), "02");
    EXPECT_EQ(v.trazadas(), 0);
    h.advance(600);  // the five stars have all started growing in
    s = v.sonidos();
    EXPECT_EQ(
        std::count_if(s.begin(), s.end(), [](const audio::Started& x) { return x.file == "mp3/pop2.mp3"; }),
        5);
    EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](const audio::Started& x) {
        return x.file == "music/musica3.mp3" && x.loops == 4;
    }));
    EXPECT_EQ(h.findByImage("juego25/starg1.png").size() + h.findByImage("juego25/starg2.png").size() +
                  h.findByImage("juego25/starg3.png").size() + h.findByImage("juego25/starg4.png").size() +
                  h.findByImage("juego25/starg5.png").size(),
              5u);
    // The instruction has faded out and gone.
    h.advance(2400);
    EXPECT_TRUE(h.findByText("Connect the dots without passing twice on the same point").empty());
}

TEST(Juego25, LiftingMidFigureWipesTheDrawing) {
    Visita v;
    auto& h = v.h();
    const Figura f = Visita::figura(1);

    // A touch far from every point starts no stroke, but its lift still sounds.
    h.down(480, 400);
    h.move(500, 420);
    EXPECT_EQ(v.trazadas(), 0);
    v.sonidos();
    v.levanta(500, 420);
    EXPECT_TRUE(Visita::sono(v.sonidos(), "mp3/wrong1.mp3"));

    // 1 -> 2 draws a line; back to 1 finds it drawn: positive6, the stroke stays at 2.
    v.traza(1, {1, 2, 1});
    auto s = v.sonidos();
    EXPECT_TRUE(Visita::sono(s, "mp3/positive6.mp3", 10));
    EXPECT_EQ(v.trazadas(), 1);
    // On from 2 (the stroke stayed there) to 3.
    h.move(f.puntos[2].x, f.puntos[2].y);
    EXPECT_EQ(v.trazadas(), 2);

    v.levanta();
    EXPECT_TRUE(Visita::sono(v.sonidos(), "mp3/wrong1.mp3"));
    EXPECT_EQ(v.trazadas(), 0);
    EXPECT_TRUE(h.findAll([](const DisplayObject& o) { return o.name == "goma"; }).empty());
    EXPECT_EQ(h.overlay(), "");

    // The next stroke starts from nothing and, drawn from another corner, solves it.
    v.traza(1, {3, 2, 1, 3});
    h.advance(50);
    EXPECT_EQ(h.overlay(), "celebrat2");
    EXPECT_EQ(G().TablaSettings.LEVELS[24], 1);
}

TEST(Juego25, ThirdWinCelebratesBigAndARelaunchResumes) {
    const test::PrefFolder pf("juego25");
    {
        Visita v(pf.dir);
        auto& h = v.h();
        v.traza(1, kTriangulo);
        v.levanta();
        h.advance(50);
        EXPECT_EQ(h.overlay(), "celebrat2");
        h.advance(2500);

        v.traza(2, kNivel2);
        v.levanta();
        h.advance(50);
        EXPECT_EQ(h.overlay(), "celebrat2");
        h.advance(2500);
        EXPECT_EQ(v.badge(), "03");
        // A figure with two odd points cannot be solved from an even one: this stroke
        // from point 5 ends at 1 with the line 5-2 left over.
        v.traza(3, {5, 4, 2, 1, 3, 5, 1});
        v.levanta();
        EXPECT_EQ(h.overlay(), "");
        v.traza(3, kNivel3);
        h.advance(50);
        EXPECT_EQ(h.overlay(), "celebration");
        EXPECT_EQ(Visita::nivelGuardado(), 3);
        v.levanta();
        h.advance(7100);
        EXPECT_EQ(v.badge(), "03");
        h.advance(200);
        EXPECT_EQ(v.badge(), "04");
    }
    {
        Visita again(pf.dir);
        EXPECT_EQ(again.badge(), "04");
        EXPECT_EQ(G().TablaSettings.LEVELS[24], 3);
        // Home leads back to the menu, which removes the game scene.
        again.h().tap(G().LEFT + 52, 52);
        EXPECT_TRUE(again.h().waitForScene("intro", 1000));
        again.h().advance(100);
        EXPECT_EQ(scenes::get("juego25"), nullptr);
    }
}

// The last figure solved: it is stored, then 1, and the next visit starts at level 2.
TEST(Juego25, SolvingTheLastFigureGoesBackToTheFirst) {
    const int ultimo = int(creaniveles().size());
    const test::PrefFolder pf("juego25-last");
    pf.seed([&] {
        TablaSettings r = newSettings(2);
        r.LEVELS[24] = ultimo - 1;
        prefs::setText("app", "myString", encodeSettings(r));
    });
    {
        Visita v(pf.dir);
        ASSERT_EQ(v.badge(), textoNivel(ultimo));
        v.h().clearLogs();
        v.traza(ultimo, caminoEuler(Visita::figura(ultimo)));
        v.h().advance(50);
        EXPECT_EQ(v.h().overlay(), "celebrat2");
        const auto& l = v.h().logs();
        EXPECT_EQ(std::count(l.begin(), l.end(), "saving Preferencias App"), 2);
        EXPECT_EQ(Visita::nivelGuardado(), 1);
        v.levanta();
        v.h().advance(2500);
        EXPECT_EQ(v.badge(), "01");
    }
    {
        Visita v(pf.dir);
        EXPECT_EQ(v.badge(), "02");
    }
}

// A stored level that is not a solved level of the list never indexes outside it.
TEST(Juego25, TheStoredLevelChoosesTheFirstFigureOfAVisit) {
    struct Caso {
        int guardado;
        const char* badge;
    };
    const int ultimo = int(creaniveles().size());
    for (const Caso c : {Caso{ultimo - 1, "32"}, Caso{ultimo, "01"}, Caso{500, "01"}, Caso{-4, "01"}}) {
        const test::PrefFolder pf("juego25-stored");
        pf.seed([&] {
            TablaSettings r = newSettings(2);
            r.LEVELS[24] = c.guardado;
            prefs::setText("app", "myString", encodeSettings(r));
        });
        {
            Visita v(pf.dir);
            EXPECT_EQ(v.badge(), c.badge) << c.guardado;
        }
    }
}

}  // namespace
}  // namespace lumo::juego25
