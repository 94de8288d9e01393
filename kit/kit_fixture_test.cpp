/*
 * Supplies the asset folder and the tap-counting scene that the kit's tests run on. fixtureAssets
 * links the real assets into a temporary folder but fills the skelo directory itself: three
 * characters share one atlas text and one skeleton and differ only in the body colour of their
 * page. The atlas regions, the attachment sizes in skeletonJson and the blocks painted by
 * writePage all describe the same 64 x 64 page, so they must change together. The scene and
 * kittestTaps meet in g_taps.
 */
#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "engine/gfx/image_data.h"
#include "engine/gfx/test_images.h"
#include "engine/scene.h"
#include "kit/kit_fixture.h"
#include "tests/harness/playthrough.h"

namespace fs = std::filesystem;

namespace lumo::kit::testing {
namespace {

int g_taps = 0;

class KitTest : public Scene {
  public:
    void create(SceneEvent&) override {
        auto bg = display::newRect(view.get(), 480, 360, 960, 720);
        bg->setFillColor(0.6, 0.85, 0.95);
        bg->setTouch([](TouchEvent& e) {
            if (e.phase == TouchPhase::Ended) ++g_taps;
            return true;
        });
    }
    void show(SceneEvent& e) override {
        // Other phases of show leave the count alone, so a tap made after the Will phase is kept.
        if (e.phase == ScenePhase::Will) g_taps = 0;
    }
};
LUMO_SCENE(KitTest, "kittest", "kittest2");

const char* kAtlas = R"(page.png
size: 64, 64
format: RGBA8888
filter: Linear, Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 32, 48
head
  rotate: false
  xy: 32, 0
  size: 24, 24
mask
  rotate: false
  xy: 32, 32
  size: 24, 24
)";

// Every animation moves the head to its own angle, so a pose tells which one plays;
// the jumps lift the root.
std::string skeletonJson() {
    // The single key at time 0 holds its angle for the whole animation; the duration is written
    // out because one key spans no time.
    auto headAt = [](double angle, double dur) {
        return R"({ "duration": )" + std::to_string(dur) +
               R"(, "bones": { "head": { "rotate": [ { "time": 0, "angle": )" + std::to_string(angle) +
               R"( } ] } } })";
    };
    // The root rises 60 units by 0.4 s and is back at 0 at 0.8 s, so a looped jump has no jolt
    // where it restarts.
    auto jump = [](double angle) {
        return R"({ "duration": 0.8, "bones": { "head": { "rotate": [ { "time": 0, "angle": )" +
               std::to_string(angle) +
               R"( } ] }, "root": { "translate": [ { "time": 0, "y": 0 }, { "time": 0.4, "y": 60 }, { "time": 0.8, "y": 0 } ] } } })";
    };
    // Attachments are centred on their bones: the body, 48 high at y 24, stands on the root, and
    // the head at 24 + 36 = 60 spans 48..72, right on top of it. The skins normal and buzo hold
    // only a head, so the body comes from the default skin.
    return R"({
  "bones": [ { "name": "root" }, { "name": "body", "parent": "root", "y": 24 },
             { "name": "head", "parent": "body", "y": 36 } ],
  "slots": [ { "name": "body", "bone": "body", "attachment": "body" },
             { "name": "head", "bone": "head", "attachment": "head" } ],
  "skins": {
    "default": { "body": { "body": { "width": 32, "height": 48 } },
                 "head": { "head": { "width": 24, "height": 24 } } },
    "normal": { "head": { "head": { "region": "head", "width": 24, "height": 24 } } },
    "buzo": { "head": { "head": { "region": "mask", "width": 24, "height": 24 } } }
  },
  "animations": {
    "reposo": )" +
           headAt(0, 1) + R"(,
    "hablar": )" +
           headAt(5, 1) + R"(,
    "mewow": )" +
           headAt(10, 1) + R"(,
    "salto": )" +
           jump(20) + R"(,
    "salto_hablar": )" +
           jump(25) + R"(,
    "3_salto": )" +
           jump(30) + R"(,
    "3_mewow": )" +
           headAt(35, 1) + R"(,
    "3_reposo_sumergido": )" +
           headAt(40, 1) + R"(
  }
})";
}

// Paints a w x h block of one opaque colour with its top-left texel at (x0, y0).
void fill(gfx::ImageData& img, int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // Nothing is clipped here, so the block must lie wholly inside the image.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
}

// A character's atlas page: its body colour, with the head and mask regions painted over.
void writePage(const fs::path& file, uint8_t r, uint8_t g, uint8_t b) {
    gfx::ImageData page = gfx::testing::filled(64, 64, r, g, b, 255);
    // The pixel checks in the skelo tests compare against these head and mask colours and the body
    // colours in chars, so a change here has to be made there too.
    fill(page, 32, 0, 24, 24, 255, 220, 180);
    fill(page, 32, 32, 24, 24, 80, 80, 90);
    test::writePng(file.string(), page);
}

}  // namespace

int kittestTaps() {
    return g_taps;
}

const std::string& fixtureAssets() {
    // Removed at exit; the folder name carries the pid, so parallel runs do not meet.
    static const test::TempFolder folder("kit-assets");
    // Runs on the first call only, after folder has been set up, since the path comes from it.
    static std::string dir = [] {
        fs::path d = folder.dir;
        fs::create_directories(d / "skelo");
        // skelo is left out because a link to it would send the character files written below into
        // the source tree. LUMO_SOURCE_ASSETS has to be absolute: a relative link target would be
        // looked up from the temporary folder.
        for (const auto& e : fs::directory_iterator(LUMO_SOURCE_ASSETS))
            if (e.path().filename() != "skelo") fs::create_symlink(e.path(), d / e.path().filename());
        const std::string json = skeletonJson();
        struct {
            const char* name;
            Uint8 r, g, b;
        } chars[] = {{"tumbo", 230, 120, 40}, {"zelia", 200, 60, 160}, {"pirla", 60, 140, 220}};
        for (auto& c : chars) {
            fs::path cd = d / "skelo" / c.name;
            fs::create_directories(cd);
            // The atlas text names page.png, yet the page is saved under the character's name;
            // that works because loadSkeleton passes the image path itself.
            std::ofstream(cd / (std::string(c.name) + ".atlas")) << kAtlas;
            std::ofstream(cd / (std::string(c.name) + ".json")) << json;
            writePage(cd / (std::string(c.name) + ".png"), c.r, c.g, c.b);
        }
        return d.string();
    }();
    return dir;
}

}  // namespace lumo::kit::testing
