// Play-throughs of game 25 on the harness: strokes drawn by touch, the celebrations,
// the stored progress and a relaunch on the same preferences.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "games/puzzles/juego25/juego25_logic.h"
#include "shell/globals.h"
#include "shell/settings_record.h"
#include "tests/harness/harness.h"

namespace lumo::juego25 {
namespace {

// Stands in for a celebration overlay while the kit is not linked: hides itself.
class OverlayStub : public Scene {
  public:
    void show(SceneEvent& e) override {
        if (e.phase == ScenePhase::Did)
            timer::after(life(), 2100, [] { scenes::hideOverlay({"fade", 200}); });
    }
};

void registerMissingOverlays() {
    for (const char* n : {"celebrat2", "celebration"})
        if (!scenes::exists(n)) scenes::registerScene({n}, [] { return std::make_unique<OverlayStub>(); });
}

// One visit of game 25 on its own harness. With the shell linked the app boots and the
// game is entered through its pass-through intro; without it the services the boot
// would start (preferences, audio, the settings record) are started here.
class Visita {
  public:
    explicit Visita(const std::string& prefDir = "") : h_(opciones(prefDir)) {
        registerMissingOverlays();
        if (!conShell()) {
            prefs::open(h_.prefDir());
            audio::Hooks hooks;
            hooks.now = [] { return runtime::now(); };
            hooks.post = [](std::function<void()> fn) { runtime::post(std::move(fn)); };
            hooks.resolve = [](const std::string& p) { return resources::resolve(p); };
            audio::init({.virtualClock = true}, hooks);
            audio_ = runtime::addFrameHook(FramePhase::Events, [] { audio::update(); });
            G().reset();
            G().TablaSettings = decodeSettings(prefs::getText("app", "myString"), 2).record;
            G().nJuego = 25;
            scenes::gotoScene("juego25");
        } else {
            h_.waitForScene("intro", 15000);
            G().nJuego = 25;
            G().nivel = 1;
            scenes::gotoScene("juego25_intro", {"fade", 300});
        }
        EXPECT_TRUE(h_.waitForScene("juego25", 3000));
        h_.advance(100);
        audio::takeStarted();
    }
    ~Visita() {
        if (!conShell()) {
            runtime::remove(audio_);
            audio::shutdown();
            prefs::close();
        }
    }

    static bool conShell() {
        return app::boot() && scenes::exists("intro") && scenes::exists("juego25_intro");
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
    static test::HarnessOptions opciones(const std::string& prefDir) {
        test::HarnessOptions o;
        o.prefDir = prefDir;
        o.boot = conShell();
        return o;
    }
    test::Harness h_;
    ListenerId audio_;
};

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

    h.advance(2500);
    EXPECT_EQ(v.badge(), "02");
    EXPECT_EQ(v.trazadas(), 0);
    EXPECT_EQ(h.findByImage("juego25/starg1.png").size() + h.findByImage("juego25/starg2.png").size() +
                  h.findByImage("juego25/starg3.png").size() + h.findByImage("juego25/starg4.png").size() +
                  h.findByImage("juego25/starg5.png").size(),
              5u);
    // The instruction has faded out and gone.
    h.advance(3000);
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
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("lumo-juego25-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    {
        Visita v(dir);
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
        Visita again(dir);
        EXPECT_EQ(again.badge(), "04");
        EXPECT_EQ(G().TablaSettings.LEVELS[24], 3);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lumo::juego25
