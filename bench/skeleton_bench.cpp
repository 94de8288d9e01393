// Per-frame cost of the skeleton runtime: a scene of 12 characters of 20 bones and 20 attachments each,
// every frame advanced, posed (with mixes and an overlay track on some), transformed and turned into quads.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/skeleton.h"

namespace {

constexpr int kBones = 20;
constexpr int kCharacters = 12;

std::string atlasText() {
    std::string s = "bench.png\nsize: 512, 512\nformat: RGBA8888\nfilter: Linear, Linear\nrepeat: none\n";
    for (int i = 0; i < kBones; ++i) {
        s += "part" + std::to_string(i) + "\n  rotate: " + (i % 3 == 0 ? "true" : "false") +
             "\n  xy: " + std::to_string((i % 8) * 60) + ", " + std::to_string((i / 8) * 60) +
             "\n  size: 40, 50\n  orig: 44, 54\n  offset: 2, 2\n  index: -1\n";
    }
    return s;
}

// A body of two limbs chains hanging from the root; an animation keys every bone's rotation (four keys),
// every third bone's translation and a few slots' colours and attachments.
std::string skeletonText() {
    std::string s = "{\"bones\": [{\"name\": \"b0\"}";
    for (int i = 1; i < kBones; ++i) {
        int parent = i < 3 ? 0 : i - 2;
        s += ", {\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" + std::to_string(parent) +
             "\", \"x\": 12, \"y\": " + std::to_string(i % 2 ? 4 : -4) +
             ", \"rotation\": " + std::to_string(i * 7) + "}";
    }
    s += "], \"slots\": [";
    for (int i = 0; i < kBones; ++i) {
        s += std::string(i ? ", " : "") + "{\"name\": \"s" + std::to_string(i) + "\", \"bone\": \"b" +
             std::to_string(i) + "\", \"attachment\": \"part" + std::to_string(i) + "\"}";
    }
    s += "], \"skins\": {\"default\": {";
    for (int i = 0; i < kBones; ++i) {
        s += std::string(i ? ", " : "") + "\"s" + std::to_string(i) + "\": {\"part" + std::to_string(i) +
             "\": {\"x\": 6, \"rotation\": 10, \"width\": 30, \"height\": 36}, \"alt" + std::to_string(i) +
             "\": {\"region\": \"part" + std::to_string((i + 1) % kBones) + "\"}}";
    }
    s += "}}, \"animations\": {";
    const char* names[] = {"idle", "walk", "wave"};
    for (int a = 0; a < 3; ++a) {
        s += std::string(a ? ", " : "") + "\"" + names[a] + "\": {\"bones\": {";
        for (int i = 0; i < kBones; ++i) {
            if (a == 2 && i % 4) continue;  // the overlay moves a few bones only
            s += std::string(i == 0 ? "" : ", ") + "\"b" + std::to_string(i) + "\": {\"rotate\": [";
            for (int k = 0; k < 4; ++k)
                s += std::string(k ? ", " : "") + "{\"time\": " + std::to_string(k * 0.4) +
                     ", \"angle\": " + std::to_string((k % 2 ? 1 : -1) * (5 + i + a * 3)) + "}";
            s += "]";
            if (i % 3 == 0)
                s += ", \"translate\": [{\"time\": 0, \"x\": 0, \"y\": 0}, {\"time\": 0.6, \"x\": 2, \"y\": "
                     "3, "
                     "\"curve\": \"stepped\"}, {\"time\": 1.2, \"x\": 0, \"y\": 0}]";
            s += "}";
        }
        s += "}, \"slots\": {\"s1\": {\"color\": [{\"time\": 0, \"color\": \"ffffffff\"}, {\"time\": 1.2, "
             "\"color\": \"ff8080c0\"}]}, \"s2\": {\"attachment\": [{\"time\": 0, \"name\": \"part2\"}, "
             "{\"time\": 0.6, \"name\": \"alt2\"}]}}}";
    }
    s += "}}";
    return s;
}

struct Character {
    std::shared_ptr<const lumo::SkeletonData> data;
    lumo::Skeleton skeleton;
    lumo::AnimationState state;
    explicit Character(std::shared_ptr<const lumo::SkeletonData> d) : data(d), skeleton(d), state(d) {}
};

void BM_SkeletonFrame(benchmark::State& st) {
    auto data = lumo::SkeletonData::parse(skeletonText(), lumo::parseAtlas(atlasText(), "bench"), "bench");
    if (data->bones.size() != size_t(kBones) || data->attachments.size() != size_t(2 * kBones)) {
        st.SkipWithError("bench character did not parse");
        return;
    }
    std::vector<std::unique_ptr<Character>> chars;
    for (int i = 0; i < kCharacters; ++i) {
        auto c = std::make_unique<Character>(data);
        c->skeleton.setScale(i % 2 ? -0.4f : 0.4f, -0.4f);
        c->state.setAnimation(0, i % 2 ? "walk" : "idle", true);
        if (i % 3 == 0) c->state.setAnimation(1, "wave", true);
        c->state.setTimeScale(0.8f + 0.05f * float(i));
        chars.push_back(std::move(c));
    }
    std::vector<lumo::SkeletonQuad> quads;
    int frame = 0;
    size_t drawn = 0;
    for (auto _ : st) {
        ++frame;
        for (int i = 0; i < kCharacters; ++i) {
            Character& c = *chars[size_t(i)];
            // Every 20 frames one character changes animation, so a mix is always running somewhere.
            if (frame % 20 == 0 && frame / 20 % kCharacters == i)
                c.state.setAnimation(0, c.state.currentName(0) == "idle" ? "walk" : "idle", true);
            c.state.update(1.f / 60);
            c.state.apply(c.skeleton);
            c.skeleton.updateWorldTransform();
            c.skeleton.collectQuads(quads);
            drawn += quads.size();
        }
        benchmark::DoNotOptimize(quads.data());
    }
    benchmark::DoNotOptimize(drawn);
    st.SetItemsProcessed(st.iterations() * kCharacters);
    // Seconds per character per frame (shown in ns/us by the reporter).
    st.counters["per_character"] = benchmark::Counter(
        double(kCharacters), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SkeletonFrame);

// Loading cost of one such character (parse only, without the cache).
void BM_SkeletonParse(benchmark::State& st) {
    const std::string json = skeletonText(), atlas = atlasText();
    for (auto _ : st) {
        auto data = lumo::SkeletonData::parse(json, lumo::parseAtlas(atlas, "bench"), "bench");
        benchmark::DoNotOptimize(data.get());
    }
}
BENCHMARK(BM_SkeletonParse);

}  // namespace
