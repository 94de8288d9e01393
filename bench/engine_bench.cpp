// Engine benchmarks: drawing through the display tree against raw SDL_RenderGeometry,
// and the per-frame cost of many live tweens and timers.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/display.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "engine/tween.h"
#include "tests/harness/harness.h"

namespace lumo {
namespace {

// A private asset folder with four generated 64 x 64 pictures.
std::string fixtureAssets() {
    // Filled on the first call and kept for the life of the process, so later benchmarks reuse the
    // pictures without writing them again.
    static std::string dir;
    if (!dir.empty()) return dir;
    dir = (std::filesystem::temp_directory_path() / "lumotiks-bench-assets").string();
    std::filesystem::create_directories(dir);
    for (int k = 0; k < 4; ++k) {
        // RGBA32 puts the bytes in memory as red, green, blue, alpha on either byte order, which
        // the writes to p[0] to p[3] depend on.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        auto* px = static_cast<uint8_t*>(s->pixels);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Rows are stepped by pitch, since a surface may pad its rows beyond 64 * 4 bytes.
                uint8_t* p = px + y * s->pitch + x * 4;
                // Nothing wraps: x * 4 ends at 252 and k * 60 at 180. Alpha runs from 128 to 191,
                // so every pixel is translucent.
                p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = uint8_t(k * 60), p[3] = uint8_t(128 + x);
            }
        char name[64];
        std::snprintf(name, sizeof name, "/pic%d.png", k);
        IMG_SavePNG(s, (dir + name).c_str());
        SDL_FreeSurface(s);
    }
    return dir;
}

test::HarnessOptions benchOptions() {
    test::HarnessOptions o;
    o.boot = false;
    o.draw = false;
    o.assets = fixtureAssets();
    return o;
}

// 300 rotated, scaled, alpha-blended images and 40 texts.
GroupPtr buildScene() {
    auto g = display::newGroup(stage::layer(Layer::Scenes));
    const char* pics[] = {"pic0.png", "pic1.png", "pic2.png", "pic3.png"};
    // Fixed formulas give the same scene on every run. The picture changes with i % 4, so
    // neighbours never share one; scale runs from 0.5 to 1.3 and alpha from 0.4 to 0.9.
    for (int i = 0; i < 300; ++i) {
        auto img = display::newImage(g.get(), pics[i % 4], (i * 37) % 960, (i * 53) % 720);
        img->rotation = i * 7;
        img->xScale = img->yScale = 0.5 + (i % 5) * 0.2;
        img->alpha = 0.4 + (i % 6) * 0.1;
    }
    for (int i = 0; i < 40; ++i) {
        display::TextOptions t;
        char label[32];
        std::snprintf(label, sizeof label, "Texto %d", i);
        t.text = label;
        t.x = (i * 97) % 960;
        t.y = (i * 61) % 720;
        t.fontSize = 28;
        t.font = "ComicRelief-Bold.ttf";
        display::newText(g.get(), t);
    }
    return g;
}

// Waits for the GPU so each frame's cost is counted in full.
void finishFrame(SDL_Renderer* r) {
    // Reading back a pixel makes the renderer carry out the queued drawing before it returns; a
    // single pixel keeps the copy itself small.
    SDL_RenderFlush(r);
    uint32_t px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
}

// One frame of the scene through the engine, then the same quads through raw
// SDL_RenderGeometry, alternately, so machine load affects both alike.
void BM_DrawEngineVsRaw(benchmark::State& state) {
    test::Harness h(benchOptions());
    auto g = buildScene();
    SDL_Renderer* r = runtime::renderer();
    if (!r) {
        state.SkipWithError("no renderer");
        return;
    }
    std::vector<std::pair<SDL_Texture*, std::vector<SDL_Vertex>>> batches;
    const Affine view{runtime::viewport().scale, 0, 0, runtime::viewport().scale, runtime::viewport().offsetX,
                      runtime::viewport().offsetY};
    // The raw quads are worked out once, before timing starts, so the raw half pays for submission
    // and not for layout. A child that is not an image is cast to Text, so buildScene must add no
    // third kind.
    for (auto& c : g->children()) {
        SDL_Texture* tex = nullptr;
        if (c->kind == DisplayObject::Kind::Image) {
            tex = images::texture(images::get(static_cast<Image&>(*c).path));
        } else {
            auto& t = static_cast<Text&>(*c);
            tex = textcache::texture(textcache::get(t.font, t.fontSize, t.text(), t.align, t.wrapWidth));
        }
        Rect l = c->localBounds();
        Affine m = view * c->toContent();
        SDL_Color col{255, 255, 255, Uint8(255 * c->alpha)};
        Vec2 p[4] = {m.apply(l.xMin, l.yMin), m.apply(l.xMax, l.yMin), m.apply(l.xMax, l.yMax), m.apply(l.xMin, l.yMax)};
        Vec2 t[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Only neighbours with the same texture share a batch. Gathering all quads of a texture
        // would change the drawing order, and with it how translucent objects overlap.
        if (batches.empty() || batches.back().first != tex) batches.push_back({tex, {}});
        // Corners 0-1-2 and 0-2-3 form the two triangles of a quad, six vertices in all, so no
        // index list is passed when drawing.
        for (int k : {0, 1, 2, 0, 2, 3})
            batches.back().second.push_back({{float(p[k].x), float(p[k].y)}, col, {float(t[k].x), float(t[k].y)}});
    }
    double engineMs = 0, rawMs = 0;
    for (auto _ : state) {
        // The library's own time covers both halves together; the reading at t1 is what separates
        // them for the counters.
        uint64_t t0 = SDL_GetPerformanceCounter();
        runtime::drawNow();
        finishFrame(r);
        uint64_t t1 = SDL_GetPerformanceCounter();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (auto& [tex, v] : batches) SDL_RenderGeometry(r, tex, v.data(), int(v.size()), nullptr, 0);
        SDL_RenderPresent(r);
        finishFrame(r);
        uint64_t t2 = SDL_GetPerformanceCounter();
        double f = 1000.0 / double(SDL_GetPerformanceFrequency());
        engineMs += double(t1 - t0) * f;
        rawMs += double(t2 - t1) * f;
    }
    double n = double(state.iterations());
    state.counters["engine_ms"] = engineMs / n;
    state.counters["raw_ms"] = rawMs / n;
    // Above 1 the engine is the slower: 3 ms against 2 ms gives 1.5.
    state.counters["ratio"] = rawMs > 0 ? engineMs / rawMs : 0;
}
BENCHMARK(BM_DrawEngineVsRaw)->Unit(benchmark::kMillisecond);

void BM_TweensAndTimersPerFrame(benchmark::State& state) {
    test::Harness h(benchOptions());
    auto g = display::newGroup(stage::layer(Layer::Scenes));
    for (int i = 0; i < 5000; ++i) {
        auto r = display::newRect(g.get(), 0, 0, 4, 4);
        tween::to(r, {{Prop::X, 900}, {Prop::Alpha, 0.2}}, {.time = 1000, .iterations = 0});
    }
    Lifetime owner;
    long fired = 0;
    // The callbacks all add to one counter by reference, so fired has to outlive the frames run
    // below.
    for (int i = 0; i < 2000; ++i) timer::every(owner, 16, 0, [&](int) { ++fired; });
    for (auto _ : state) h.frame();
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_TweensAndTimersPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumo
