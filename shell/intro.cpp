// The main menu: the title logo and 28 game tiles on a sideways scrolling board, a
// More Games tile and the options button. A tapped tile rings, bounces and enters
// its game's opening scene. Every showing asks for an interstitial, counts toward
// the rate invitation on Android and removes every other scene.
#include <nlohmann/json.hpp>

#include <string>

#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/dialogs.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/tween.h"
#include "engine/widgets.h"
#include "shell/globals.h"
#include "shell/menu_logic.h"
#include "shell/shell.h"

namespace lumo {
namespace {

// The preference group that holds both the first-time flag and the tile order.
const std::string kApp = "app";

// The order is settled once in the constructor, create lays the board out from it, and show starts
// the music and lets taps in. A tap then runs through the tile's bounce to launchGame. taps_
// guards that path: it is true only between the end of the scene's entrance and the first accepted
// tap.
class Intro : public Scene {
  public:
    // Module load: the two sounds, the seed and the per-install order.
    Intro() {
        bell_ = audio::loadSound("mp3/campanas8.mp3");
        click_ = audio::loadSound("mp3/button.mp3");
        rng::reseedFromClock();
        loadOrder();
    }

    void create(SceneEvent&) override {
        Globals& g = G();
        Group* v = view.get();
        // The layout supplies the positions, scales and image names used below, so changes of
        // placement belong there.
        MenuLayout m = menuLayout(g, boardGames(order_));

        auto bg = display::newImage(v, "menus/fondo.png", g.ANCHO / 2, g.ALTO / 2);
        bg->xScale = backdropXScale(bg->width(), g.ANCHOt);

        // The layout gives the board's vertical centre but this call takes its top edge, hence the
        // half height subtracted.
        auto scroll = widget::newScrollView(v, m.scrollLeft, m.scrollCentreY - m.scrollHeight / 2,
                                            m.scrollWidth, m.scrollHeight);
        scroll->contentWidth = m.contentWidth;
        scroll->name = "board";
        scroll_ = scroll;
        Group* content = scroll->content.get();

        auto logo = display::newImage(content, m.logoImage, m.logoX, m.logoY);
        logo->xScale = logo->yScale = m.logoScale;

        for (const MenuTile& t : m.tiles) addTile(content, t, m.tileScale, m);
        addMoreGames(content, m.moreGames, m.tileScale);

        ButtonOptions bo;
        bo.defaultFile = m.optionsImage;
        bo.overFile = m.optionsPressedImage;
        bo.x = m.optionsX;
        bo.y = m.optionsY;
        bo.onRelease = [this](TouchEvent&) { openOptions(); };
        auto options = widget::newButton(v, bo);
        options->xScale = options->yScale = m.optionsScale;
        options->name = "options";

        // The board starts displaced by this offset, and show glides it back to 0 once the scene
        // is in place.
        scroll->content->x = m.contentStartOffset;
        glideMs_ = m.contentGlideMs;
    }

    void show(SceneEvent& e) override {
        Globals& g = G();
        if (e.phase == ScenePhase::Will) {
            g.OptionsMenu = false;
            g.MainMenu = true;
            audio::stopAll();
            if (device::isAndroid()) device::requestImmersiveSticky();
            // There is no previous scene when the menu is the first one shown, so the name is
            // checked before recycling.
            if (!scenes::previous().empty()) scenes::recycleScene(scenes::previous());
            return;
        }
        logLine("intro");
        audio::stopAll();
        if (g.MusicOn) audio::play(audio::loadStream("music/intro.mp3"));
        // Taps are accepted only from here, so a tile touched during the transition does nothing.
        taps_ = true;
        muestranuncios();
        if (device::isAndroid()) InvitaRATE();
        // The scene keeps only a weak handle to the board, so the glide is skipped if the board is
        // gone.
        if (auto scroll = scroll_.lock()) scroll->scrollToPosition(0, glideMs_);
        scenes::removeHidden();
    }

    void hide(SceneEvent& e) override {
        if (e.phase == ScenePhase::Will) {
            if (device::isAndroid()) device::requestImmersiveSticky();
            // This reaches beyond the menu's own tweens: a cross-promotion still waiting on its
            // delay tween is cancelled too, so it cannot appear over the next scene.
            tween::cancelAll();
            audio::stopAll();
        } else {
            // Cleared only after the transition, so the menu still counts as current while it
            // fades out.
            G().MainMenu = false;
        }
    }

  private:
    // ---- per-install order of positions 1..19
    void loadOrder() {
        // Gathers the stored flag and numbers, lets menuOrder decide on the order and whether it
        // needs saving, then keeps the result for create. Positions count from 1 in the keys but
        // from 0 in the arrays, so position 1 is lvl[0].
        StoredMenuOrder stored;
        stored.firstTime = prefs::getBool(kApp, std::string(kFirstTimeKey));
        for (int k = 1; k <= kShuffledPositions; ++k) stored.lvl[k - 1] = prefs::getNumber(kApp, lvlKey(k));
        MenuOrder o = menuOrder(stored);
        order_ = o.SeleccionOrganizada;
        for (const auto& l : o.log) logLine(l);
        if (o.store) {
            Json lv = Json::object();
            for (int k = 1; k <= kShuffledPositions; ++k) lv[lvlKey(k)] = order_[k - 1];
            // The numbers are handed over before the flag, so the flag is not set ahead of the
            // order it vouches for.
            prefs::setMany(kApp, lv);
            prefs::setBool(kApp, std::string(kFirstTimeKey), true);
        }
    }

    // ---- tiles
    void addTile(Group* content, const MenuTile& t, double s, const MenuLayout& m) {
        auto tile = display::newGroup(content);
        tile->x = t.x;
        tile->y = t.y;
        display::newImage(tile.get(), t.image, 0, 0);
        tile->xScale = tile->yScale = s;
        tile->name = "tile" + std::to_string(t.Order);
        // The handler belongs to the tile itself, so a shared pointer captured in it would keep
        // the tile alive in a cycle.
        std::weak_ptr<Group> weak = tile;
        // Order is the place on the board and id is the game found there; the two differ once the
        // board is shuffled.
        const int order = t.Order, id = t.id;
        const double from = m.bounceFromScale, time = m.bounceMs;
        tile->setTouch([this, weak, order, id, s, from, time](TouchEvent& e) {
            // Sideways moves past 5 units are taken over by the scroll view.
            if (e.phase != TouchPhase::Ended || !taps_) return true;
            auto self = weak.lock();
            if (!self) return true;
            logLine(tileTouchedLine(id));
            lastOrder_ = order;
            lastId_ = id;
            G().nJuego = id;
            // Closes the menu to further taps during the bounce, so a second tile cannot change
            // nJuego before launchGame reads it.
            taps_ = false;
            // Must come before the bell, which it would otherwise silence along with the music.
            audio::stopAll();
            audio::play(bell_);
            self->xScale = self->yScale = from;
            // The tile springs from the bounce scale back to its resting scale s, and the game is
            // entered only when that tween completes.
            tween::to(self, {{Prop::XScale, s}, {Prop::YScale, s}},
                      {.time = time,
                       .easing = ease::outElastic,
                       .onComplete = [this] { launchGame(); },
                       .owner = &life()});
            return true;
        });
    }

    // Runs at the end of the bounce. The game comes from nJuego and its board position from
    // lastOrder_, both set by the tap, and each game starts at level 1.
    void launchGame() {
        Globals& g = G();
        logLine(launchLine(lastOrder_, g.nJuego));
        analytics::logEvent("select_game", {{"game_position", lastOrder_}, {"game_id", g.nJuego}});
        taps_ = false;
        g.nivel = 1;
        const std::string next = gameIntroScene(g.nJuego);
        scenes::gotoScene(next, {"fade", 300});
        // A game that is not there yet: the scene manager logs it and the menu stays usable.
        if (!scenes::exists(next)) taps_ = true;
    }

    void addMoreGames(Group* content, const MoreGamesTile& mg, double s) {
        auto tile = display::newGroup(content);
        tile->x = mg.x;
        tile->y = mg.y;
        display::newImage(tile.get(), mg.image, 0, 0);
        display::TextOptions to;
        to.text = mg.caption;
        to.x = mg.captionDx;
        to.y = mg.captionDy;
        to.font = G().mfont;
        to.fontSize = mg.captionSize;
        auto caption = display::newText(tile.get(), to);
        caption->setFillColor(1, 1, 1);
        caption->rotation = mg.captionRotation;
        tile->xScale = tile->yScale = s;
        tile->name = "moregames";
        // Acts on the first contact and does not consult taps_, unlike the game tiles, which wait
        // for the finger to lift.
        tile->setTouch([](TouchEvent& e) {
            if (e.phase == TouchPhase::Began) {
                const std::string& platform = device::platform();
                logLine(std::string(moreGamesLine(platform)));
                // Any platform other than "android" gets the "ios" entry.
                dialogs::openUrl(
                    settings::forPlatform("moreGames", platform == "android" ? "android" : "ios"));
            }
            return true;
        });
    }

    void openOptions() {
        audio::stopAll();
        audio::play(click_);
        // Checked before OptionsMenu is set, so the flag does not claim an open overlay when none
        // can be shown.
        if (!scenes::exists("options")) {
            logLine("options: the options overlay is not available");
            return;
        }
        G().OptionsMenu = true;
        scenes::showOverlay("options", true, {"zoomOutInFade", 200});
    }

    audio::SoundPtr bell_, click_;
    std::array<int, kShuffledPositions> order_{};
    std::weak_ptr<ScrollView> scroll_;
    // Replaced in create by the layout's glide time, before show uses it.
    double glideMs_ = 200;
    bool taps_ = false;
    // Carry the tapped tile's details past the touch handler, as the launch happens later.
    int lastOrder_ = 0, lastId_ = 0;
};

LUMO_SCENE(Intro, "intro");

}  // namespace
}  // namespace lumo
