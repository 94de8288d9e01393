// Play-throughs of the app shell on the harness: start-up, settings record, back key,
// main menu, pass-through intro, studio logo and title splash.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/dialogs.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/kit_fixture.h"
#include "shell/globals.h"
#include "shell/menu_logic.h"
#include "shell/shell.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;
using test::centreOf;
using test::contains;
using test::gameAtPosition;
using test::launchOptions;
using test::named;
using test::PrefFolder;
using test::SceneLog;
using test::startedSounds;
using test::storedRecord;

// A stand-in for a game scene that is not part of the shell: it only takes the screen.
class StandIn : public Scene {
  public:
    void create(SceneEvent&) override { display::newRect(view.get(), 480, 360, 960, 720)->name = "standin"; }
};

// Registers a stand-in under `name` unless the real scene is linked.
void needScene(const std::string& name) {
    if (!scenes::exists(name))
        scenes::registerScene({name}, [] { return std::unique_ptr<Scene>(new StandIn()); });
}

// Reads the menu order back from the preferences, one key per position. Positions count from 1 and
// the vector from 0, so entry 0 is the game at position 1. A key that was never written reads as
// 0, so the length stays kShuffledPositions.
std::vector<int> storedOrder() {
    std::vector<int> out;
    for (int k = 1; k <= kShuffledPositions; ++k)
        out.push_back(int(prefs::getNumber("app", lvlKey(k)).value_or(0)));
    return out;
}

// Compares as sorted lists, so order is ignored but a duplicate, a missing game or a foreign
// number fails. The argument is a copy, so sorting it leaves the caller's order intact.
bool isPermutationOfFirst19(std::vector<int> v) {
    std::vector<int> want(kDefaultBoard.begin(), kDefaultBoard.begin() + kShuffledPositions);
    std::sort(v.begin(), v.end());
    std::sort(want.begin(), want.end());
    return v == want;
}

// Boots and waits until the menu is shown and its taps are live.
void toMenu(test::Harness& h) {
    // A fatal assertion in a helper returns from the helper only. The calling test is marked as
    // failed but goes on to its next line.
    ASSERT_TRUE(test::reachMenu(h)) << h.scene();
}

// ---- start-up

TEST(ShellStartup, FirstLaunchPlaysLogoAndSplashThenShowsTheMenuAndStoresTheRecord) {
    test::Harness h(launchOptions());
    SceneLog seen;
    EXPECT_EQ(h.findByImage("fondokids.png").size(), 1u);
    EXPECT_EQ(h.findByImage("menus/ctc.png").size(), 1u);
    EXPECT_TRUE(h.logged("ANCHOt = 960"));
    h.advance(2100);
    EXPECT_TRUE(h.findByImage("menus/ctc.png").empty());
    // 2100 + 400 puts the clock at 2500 ms, where the logo scene must already be current. Other
    // tests rely on the same moment.
    h.advance(400);
    EXPECT_EQ(h.scene(), "velmar");
    h.advance(2600);
    EXPECT_EQ(h.scene(), "splash");
    EXPECT_TRUE(h.logged("audioI audio_en/"));
    h.advance(4800);  // 9800 ms after launch: not yet
    EXPECT_EQ(h.scene(), "splash");
    ASSERT_TRUE(h.waitForScene("intro", 600));
    EXPECT_EQ(seen.names, (std::vector<std::string>{"", "velmar", "splash", "intro"}));
    // The start background stays under every scene.
    EXPECT_EQ(h.findByImage("fondokids.png").front()->parent(), stage::layer(Layer::Background));

    nlohmann::json rec = storedRecord();
    ASSERT_TRUE(rec.is_object());
    EXPECT_EQ(rec.size(), 10u);
    EXPECT_EQ(rec["IDIOMA"], 2);
    EXPECT_EQ(rec["MusicOn"], true);
    EXPECT_EQ(rec["LEVELS"].size(), 99u);
    EXPECT_EQ(rec["TANGRAM"].size(), 99u);
    // Despite its name the flag is true after a first launch. It goes with a stored menu order,
    // which is why the test of a bad order seeds it as true.
    EXPECT_EQ(prefs::getBool("app", "firstTime"), true);
    EXPECT_TRUE(isPermutationOfFirst19(storedOrder()));
}

TEST(ShellStartup, SecondLaunchKeepsTheStoredLanguageAndMenuOrder) {
    // The folder is declared outside the inner block so that it outlives the first harness. The
    // block ends that run completely before the second one boots on the same preferences.
    PrefFolder pf;
    std::vector<int> order;
    {
        test::Harness h(launchOptions(pf.dir, "ru_RU"));
        toMenu(h);
        EXPECT_EQ(G().IDIOMA, 6);
        order = storedOrder();
        EXPECT_EQ(h.findByImage("menus/logo_ru.png").size(), 1u);
    }
    test::Harness h(launchOptions(pf.dir, "de_DE"));  // would be German on a first launch
    EXPECT_EQ(G().IDIOMA, 6);
    EXPECT_EQ(G().audioI, "audio_ru/");
    toMenu(h);
    // This log line marks the run that keeps the stored order. The line with the twos, checked in
    // the test of a bad order, marks the run that draws a new one.
    EXPECT_TRUE(h.logged("MY NUMBER 11111111:"));
    EXPECT_EQ(storedOrder(), order);
    // Position 1 shows the stored game on this run too.
    auto tile = named(h, "tile1");
    ASSERT_TRUE(tile);
    // The casts are unchecked: a tile has to be a Group whose first child is its picture. Putting
    // another child in front of the picture in the menu breaks this test.
    auto* img = static_cast<Image*>(static_cast<Group*>(tile.get())->child(0).get());
    // Game 21 has a picture per language, and language 6 uses the _ru one. Any other game uses the
    // plain name, so a stored 4 expects menus/icon4.png.
    EXPECT_EQ(img->path,
              order[0] == 21 ? "menus/icon21_ru.png" : "menus/icon" + std::to_string(order[0]) + ".png");
}

TEST(ShellStartup, LanguageOfAFirstLaunch) {
    // Text language and voice folder are settled separately. Portuguese and German get their own
    // number, 5 and 7, but English voices; Japanese has no number of its own and falls back to 2;
    // French has both, 3 and audio_fr/.
    struct Case {
        std::string locale, platform;
        int idioma;
        std::string audio;
    } cases[] = {
        {"pt_BR", "android", 5, "audio_en/"},
        {"de_DE", "android", 7, "audio_en/"},
        {"ja_JP", "android", 2, "audio_en/"},
        {"fr_FR", "ios", 3, "audio_fr/"},
    };
    for (const auto& c : cases) {
        test::Harness h(launchOptions("", c.locale, c.platform));
        EXPECT_EQ(G().IDIOMA, c.idioma) << c.locale;
        EXPECT_EQ(G().audioI, c.audio) << c.locale;
        EXPECT_EQ(storedRecord()["IDIOMA"], c.idioma) << c.locale;
    }
}

// ---- damaged stored data

TEST(ShellStartup, AnUnreadableRecordIsKeptAsideAndReplaced) {
    PrefFolder pf;
    // The text breaks off inside the object, so it does not parse at all. Nothing is salvaged from
    // it: the language becomes 2 although a 6 can be read in the text.
    pf.seed([] { prefs::setText("app", "myString", "{\"IDIOMA\": 6, trunc"); });
    test::Harness h(launchOptions(pf.dir));
    EXPECT_EQ(G().IDIOMA, 2);
    EXPECT_TRUE(storedRecord().is_object());
    // The old text has to survive character for character under the second key, because the first
    // key already holds the new record.
    EXPECT_EQ(prefs::getText("app", "myString.damaged"), "{\"IDIOMA\": 6, trunc");
    toMenu(h);
}

TEST(ShellStartup, ARecordWithMissingOrWrongFieldsKeepsWhatIsValid) {
    PrefFolder pf;
    // Each member tests one rule. IDIOMA is valid and stays 6; MusicOn has the wrong type and
    // becomes true; LEVELS keeps its 3 and turns the "x" into 0; TANGRAM is no list, so its
    // entries read false; extra is unknown to the settings.
    pf.seed([] {
        prefs::setText(
            "app", "myString",
            R"({"IDIOMA": 6, "MusicOn": "no", "LEVELS": [0, 3, "x"], "TANGRAM": true, "extra": {"a": 1}})");
    });
    test::Harness h(launchOptions(pf.dir));
    const TablaSettings& r = G().TablaSettings;
    EXPECT_EQ(r.IDIOMA, 6);
    EXPECT_TRUE(r.MusicOn);
    EXPECT_EQ(r.LEVELS[1], 3);
    EXPECT_EQ(r.LEVELS[2], 0);
    EXPECT_FALSE(r.TANGRAM[0]);
    EXPECT_TRUE(h.logged("settings: "));
    // The next save writes every field, all lists whole, and keeps the foreign member.
    G().TablaSettings.LEVELS[25] = 4;
    SalvaPrefs(G().TablaSettings);
    nlohmann::json rec = storedRecord();
    EXPECT_EQ(rec["LEVELS"].size(), 99u);
    // Index 25 lies far beyond the three entries that were seeded, so finding the 4 here shows
    // that the list was filled up in memory and not merely padded when written.
    EXPECT_EQ(rec["LEVELS"][25], 4);
    EXPECT_EQ(rec["TANGRAM"].size(), 99u);
    EXPECT_EQ(rec["HighScores"].size(), 99u);
    EXPECT_EQ(rec["extra"]["a"], 1);
    toMenu(h);
}

TEST(ShellMenu, AStoredOrderThatIsNoPermutationIsDrawnAndStoredAgain) {
    PrefFolder pf;
    pf.seed([] {
        prefs::setBool("app", "firstTime", true);
        // The seeded order is wrong in two ways: 22 is repeated at every position but one, and
        // position 3 holds 99. The flag above claims that the order is good, so only a check of
        // the numbers themselves can reject it.
        for (int k = 1; k <= kShuffledPositions; ++k) prefs::setNumber("app", lvlKey(k), k == 3 ? 99 : 22);
    });
    test::Harness h(launchOptions(pf.dir));
    toMenu(h);
    EXPECT_TRUE(h.logged("MY NUMBER 2222222222:"));
    EXPECT_TRUE(isPermutationOfFirst19(storedOrder()));
    EXPECT_EQ(prefs::getBool("app", "firstTime"), true);
}

// ---- back key

TEST(ShellBackKey, ExitDialogOnTheMenu) {
    test::Harness h(launchOptions());
    toMenu(h);
    h.back();
    auto a = dialogs::pending();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title, "Exit Game");
    EXPECT_EQ(a->message, "Do you really want to exit the game?");
    EXPECT_EQ(a->buttons, (std::vector<std::string>{"Cancel", "Ok"}));
    // Answers count from 1 in the order of the button list, so 1 is Cancel and 2 is Ok. After
    // Cancel the next back press must be able to open the dialog again.
    dialogs::answer(1);
    h.advance(100);
    EXPECT_FALSE(runtime::quitRequested());
    EXPECT_EQ(h.scene(), "intro");
    h.back();
    ASSERT_TRUE(dialogs::pending());
    dialogs::answer(2);
    h.advance(100);
    EXPECT_TRUE(runtime::quitRequested());
}

TEST(ShellBackKey, ExitDialogSpeaksTheRecordLanguage) {
    test::Harness h(launchOptions("", "ru_RU"));
    toMenu(h);
    h.back();
    auto a = dialogs::pending();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title, "Выход из игры");
    EXPECT_EQ(a->buttons, (std::vector<std::string>{"нет", "да"}));
    dialogs::clearPending();
}

TEST(ShellBackKey, WithTheOptionsOverlayOpenBackClosesOnlyTheOverlay) {
    // The options scene must exist before its button is tapped, or no overlay would open.
    needScene("options");
    test::Harness h(launchOptions());
    toMenu(h);
    Vec2 c = centreOf(named(h, "options"));
    h.tap(c.x, c.y);
    h.advance(300);
    ASSERT_EQ(h.overlay(), "options");
    EXPECT_TRUE(G().OptionsMenu);
    // The first press is used up by the overlay: it clears OptionsMenu and opens no dialog. Only
    // the second press, with the overlay gone, reaches the exit dialog.
    h.back();
    h.advance(200);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_FALSE(G().OptionsMenu);
    EXPECT_FALSE(dialogs::pending());
    h.back();
    EXPECT_TRUE(dialogs::pending());
    dialogs::clearPending();
}

TEST(ShellBackKey, ABackPressBeforeTheSplashGoesToTheMenuAndTheTimersStillFollow) {
    test::Harness h(launchOptions());
    SceneLog seen;
    h.advance(1000);
    h.back();
    h.advance(500);
    EXPECT_EQ(h.scene(), "intro");
    // The start-up timers were never cancelled: the logo, the splash and the menu again.
    h.advance(1000);
    // 1000 + 500 + 1000 is 2500 ms after launch, the same moment at which the logo appears in an
    // undisturbed start. The back press therefore does not shift the timers.
    EXPECT_EQ(h.scene(), "velmar");
    ASSERT_TRUE(h.waitForScene("intro", 9000));
    EXPECT_EQ(seen.names, (std::vector<std::string>{"", "intro", "velmar", "splash", "intro"}));
}

TEST(ShellBackKey, ABackPressOnTheSplashEntersTheMenuOnce) {
    test::Harness h(launchOptions());
    SceneLog seen;
    h.advance(6000);
    ASSERT_EQ(h.scene(), "splash");
    h.back();
    // Runs to 14000 ms, well past the point near 10 seconds where the splash moves on by itself. A
    // second entry into the menu would show up as a second "intro" in the log.
    h.advance(8000);
    EXPECT_EQ(seen.names, (std::vector<std::string>{"", "velmar", "splash", "intro"}));
}

TEST(ShellBackKey, OnlyAPressedBackKeyIsHandled) {
    test::Harness h(launchOptions());
    EXPECT_FALSE(onKeyEvent({"back", KeyPhase::Up}));  // no press seen yet
    EXPECT_FALSE(onKeyEvent({"a", KeyPhase::Down}));
    EXPECT_TRUE(h.logged("key: a"));
    // The handler remembers the press: the release on the next line is now reported as handled,
    // while the same release before any press was not.
    EXPECT_TRUE(onKeyEvent({"back", KeyPhase::Down}));
    EXPECT_TRUE(onKeyEvent({"back", KeyPhase::Up}));
}

TEST(ShellBackKey, FromAGameSceneToTheMenu) {
    needScene("juego9_intro");
    test::Harness h(launchOptions());
    toMenu(h);
    scenes::gotoScene("juego9_intro", {"fade", 300});
    ASSERT_TRUE(h.waitForScene("juego9_intro", 500));
    EXPECT_FALSE(G().MainMenu);
    needScene("celebrat2");
    scenes::showOverlay("celebrat2", true, {"fade", 100});
    h.advance(200);
    ASSERT_EQ(h.overlay(), "celebrat2");
    // One press leaves both the overlay and the game. This differs from the options overlay on the
    // menu, where back closes the overlay and stays on the scene.
    h.back();
    ASSERT_TRUE(h.waitForScene("intro", 500));
    EXPECT_TRUE(G().MainMenu);
    EXPECT_EQ(h.overlay(), "");
    // The menu removed the game scene: it starts afresh next time.
    EXPECT_EQ(scenes::get("juego9_intro"), nullptr);
}

// ---- main menu

TEST(ShellMenu, ATileBouncesThenLogsTheChoiceAndEntersTheGame) {
    needScene("juego9_intro");
    test::Harness h(launchOptions());
    toMenu(h);
    // The order is drawn at random, so the test looks up where game 9 landed instead of assuming a
    // position.
    const int pos = test::positionOfGame(9);
    ASSERT_GT(pos, 0);
    ASSERT_TRUE(named(h, "board"));
    // Bring the tile on screen when it lies on the second part of the board.
    auto tile = test::showGameTile(h, 9);
    ASSERT_TRUE(tile);
    Vec2 c = centreOf(tile);
    // Empties the list of started sounds, so that the chime found below comes from this tap and
    // not from the start-up.
    audio::takeStarted();
    h.tap(c.x, c.y);
    EXPECT_TRUE(h.logged("game 9 was touched"));
    EXPECT_TRUE(contains(startedSounds(), "mp3/campanas8.mp3"));
    EXPECT_EQ(G().nJuego, 9);
    EXPECT_GT(tile->xScale, 1.0);  // bouncing from 1.2

    // A second tap during the bounce does nothing.
    Vec2 oc{-1, -1};
    for (int p = 1; p <= kMenuTiles && oc.x < 0; ++p) {
        Vec2 pc = centreOf(named(h, "tile" + std::to_string(p)));
        if (p != pos && pc.x > 60 && pc.x < 900) oc = pc;
    }
    // The first tap logged the same words, so the log is cleared before checking that the second
    // tap adds nothing.
    h.clearLogs();
    h.tap(oc.x, oc.y);
    EXPECT_FALSE(h.logged("was touched"));
    h.advance(500);
    EXPECT_EQ(h.scene(), "intro");
    // The event is written when the bounce is over, not at the tap. At 500 ms neither the event
    // nor the scene change has happened.
    EXPECT_FALSE(h.logged("select_game"));

    ASSERT_TRUE(h.waitForScene("juego9_intro", 800));
    EXPECT_TRUE(h.logged("Playing level with this order in menu:"));
    EXPECT_EQ(G().nivel, 1);
    // The event file holds one JSON object per line. Its first line must be this choice, with the
    // place on the menu and the game number kept apart.
    std::ifstream f(analytics::filePath());
    std::string line;
    std::getline(f, line);
    auto ev = nlohmann::json::parse(line, nullptr, false);
    EXPECT_EQ(ev["event"], "select_game");
    EXPECT_EQ(ev["params"]["game_position"], pos);
    EXPECT_EQ(ev["params"]["game_id"], 9);
}

TEST(ShellMenu, ATileOfAMissingGameLeavesTheMenuUsable) {
    test::Harness h(launchOptions());
    toMenu(h);
    int pos = 0;
    for (int p = 1; p <= 10 && !pos; ++p)
        if (!scenes::exists(gameIntroScene(gameAtPosition(p)))) pos = p;
    if (!pos) GTEST_SKIP() << "every game of the first screen is linked";
    Vec2 c = centreOf(named(h, "tile" + std::to_string(pos)));
    h.tap(c.x, c.y);
    h.advance(1200);
    EXPECT_TRUE(h.logged("scene not found: " + gameIntroScene(gameAtPosition(pos))));
    EXPECT_EQ(h.scene(), "intro");
    h.clearLogs();
    // The tap that led nowhere must not leave the menu locked. The log was cleared first, so the
    // words can only come from this second tap.
    h.tap(c.x, c.y);
    EXPECT_TRUE(h.logged("was touched"));
}

TEST(ShellMenu, TapsDuringTheFadeInDoNothing) {
    test::Harness h(launchOptions());
    ASSERT_TRUE(h.waitForScene("splash", 6000));
    // The scene name changes when the fade begins, not when it ends. The menu is thus already
    // current while the transition still runs, and taps must wait for the end of it.
    h.advance(5050);  // the menu is fading in
    ASSERT_EQ(h.scene(), "intro");
    ASSERT_TRUE(scenes::transitioning());
    Vec2 c = centreOf(named(h, "tile5"));
    h.tap(c.x, c.y);
    EXPECT_FALSE(h.logged("was touched"));
}

TEST(ShellMenu, ASidewaysDragScrollsTheBoardAndEntersNothing) {
    test::Harness h(launchOptions());
    toMenu(h);
    auto board = std::static_pointer_cast<ScrollView>(named(h, "board"));
    Vec2 c = centreOf(named(h, "tile6"));
    EXPECT_EQ(board->contentX(), 0);
    h.drag(c.x, c.y, c.x - 300, c.y, 300);
    // Dragging to the left makes contentX negative. The limit is looser than the 300 units
    // dragged, so the exact start of the scroll does not matter.
    EXPECT_LT(board->contentX(), -250);
    h.advance(1000);
    EXPECT_FALSE(h.logged("was touched"));
    EXPECT_EQ(h.scene(), "intro");
    // A wobble of 5 units or less is still a tap.
    Vec2 c2 = centreOf(named(h, "tile12"));
    h.down(c2.x, c2.y);
    h.move(c2.x + 4, c2.y);
    h.up(c2.x + 4, c2.y);
    EXPECT_TRUE(h.logged("was touched"));
}

TEST(ShellMenu, OnAWideScreenTheBoardStartsAtTheVisibleLeftEdge) {
    test::HarnessOptions o = launchOptions();
    o.width = 1280;
    o.height = 720;
    test::Harness h(o);
    toMenu(h);
    // At this height 1280 units are visible, 320 more than the 960 of the layout. Half of them lie
    // on each side, which puts the left edge at -160.
    EXPECT_EQ(G().LEFT, -160);
    auto board = std::static_pointer_cast<ScrollView>(named(h, "board"));
    EXPECT_EQ(board->x, -160);
    EXPECT_EQ(board->viewWidth, 1280);
    EXPECT_EQ(board->contentWidth, 3520);
    // Position 1 at half a quarter of the visible width from the left edge.
    EXPECT_NEAR(centreOf(named(h, "tile1")).x, -160 + 160, 0.5);
    EXPECT_NEAR(named(h, "tile1")->xScale, 0.9 + 160.0 / 1500, 1e-9);
    // -110 is 50 units in from the visible left edge, so the button follows the edge and not the
    // layout's zero.
    EXPECT_NEAR(centreOf(named(h, "options")).x, -110, 0.5);
}

TEST(ShellMenu, MoreGamesOpensTheStorePageAtTouchDown) {
    test::Harness h(launchOptions());
    toMenu(h);
    dialogs::takeOpenedUrls();
    Vec2 c = centreOf(named(h, "moregames"));
    auto board = std::static_pointer_cast<ScrollView>(named(h, "board"));
    // Scrolls the link to the middle of the screen: with its centre at 1500 the board would go to
    // -1020. The centre is read again afterwards because the scroll has moved it.
    board->scrollToPosition(-(c.x - 480), 0);
    c = centreOf(named(h, "moregames"));
    h.down(c.x, c.y);
    EXPECT_TRUE(h.logged("abriendo market google"));
    auto urls = dialogs::takeOpenedUrls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].rfind("market://", 0), 0u);
    // The page has opened on the press alone. The release that follows must not be taken for a tap
    // on a tile.
    h.up(c.x, c.y);
    EXPECT_FALSE(h.logged("was touched"));
}

TEST(ShellMenu, TheFourthShowingOnAndroidOpensTheRatePrompt) {
    for (const std::string platform : {"android", "ios"}) {
        PrefFolder pf;
        pf.seed([] {
            prefs::setText("app", "myString", encodeSettings([] {
                               TablaSettings r = newSettings(2);
                               // Three showings are already counted, so this launch brings the
                               // fourth. On iOS the count stays at 3 and no prompt follows.
                               r.NumInvitados = 3;
                               return r;
                           }()));
        });
        test::Harness h(launchOptions(pf.dir, "en_US", platform));
        // The menu comes up about 10 s after launch; on Android the prompt follows at once.
        h.advance(11800);
        const bool android = platform == "android";
        // The rate scene may or may not be linked. Either the scene is current or the log names it
        // as not found, and both prove that the prompt was requested.
        EXPECT_EQ(h.logged("scene not found: rate") || h.scene() == "rate", android) << platform;
        EXPECT_EQ(G().TablaSettings.NumInvitados, android ? 4 : 3) << platform;
        EXPECT_EQ(storedRecord()["NumInvitados"], android ? 4 : 3) << platform;
    }
}

// ---- pass-through intro

TEST(ShellPassThrough, GoesStraightToTheGameScene) {
    needScene("juego25");
    test::Harness h(launchOptions());
    toMenu(h);
    SceneLog seen;
    // The scene is entered directly here, so the test sets the game number that a tap on a tile
    // would have set.
    G().nJuego = 25;
    scenes::gotoScene("juego25_intro", {"fade", 300});
    h.frame();
    ASSERT_EQ(h.scene(), "juego25_intro");
    EXPECT_EQ(scenes::get("juego25_intro")->view->numChildren(), 0u);  // only the start background shows
    ASSERT_TRUE(h.waitForScene("juego25", 600));
    EXPECT_EQ(seen.names, (std::vector<std::string>{"juego25_intro", "juego25"}));
    EXPECT_EQ(G().nivel, 1);
}

// ---- title splash

TEST(ShellSplash, RussianLogoVoiceAndTheThreeCharactersInOrder) {
    test::HarnessOptions o = launchOptions("", "ru_RU");
    o.assets = kit::testing::fixtureAssets();
    test::Harness h(o);
    ASSERT_TRUE(h.waitForScene("splash", 5200));
    EXPECT_EQ(h.findByImage("images/logo_lumotiks_ru.png").size(), 1u);
    EXPECT_TRUE(h.logged("audioI audio_ru/"));
    // pirla, zelia, tumbo: their groups in drawing order, the last one in front.
    Group* v = scenes::get("splash")->view.get();
    std::vector<double> xs;
    // Children come in drawing order, and pictures such as the logo are skipped by their kind.
    // Swapping two characters changes the list even if their places stay the same.
    for (const auto& c : v->children())
        if (c->kind == DisplayObject::Kind::Group) xs.push_back(c->x);
    EXPECT_EQ(xs, (std::vector<double>{300, 490, 660}));
}

TEST(ShellSounds, WithMusicOffTheJingleAndTheGreetingPlayAndTheMenuStaysSilent) {
    // The run with music on is the control: it shows that the menu tune does start, so its absence
    // in the second run is due to the setting.
    for (bool music : {true, false}) {
        PrefFolder pf;
        pf.seed([music] {
            TablaSettings r = newSettings(3);
            r.MusicOn = music;
            prefs::setText("app", "myString", encodeSettings(r));
        });
        test::Harness h(launchOptions(pf.dir));
        audio::takeStarted();
        ASSERT_TRUE(h.waitForScene("velmar", 2500));
        EXPECT_TRUE(contains(startedSounds(), "mp3/logovelmar.mp3"));
        ASSERT_TRUE(h.waitForScene("splash", 3000));
        EXPECT_TRUE(contains(startedSounds(), "audio_fr/splash.mp3"));
        ASSERT_TRUE(h.waitForScene("intro", 5500));
        EXPECT_EQ(contains(startedSounds(), "music/intro.mp3"), music);
    }
}

// ---- studio logo

TEST(ShellVelmar, EveryPieceFliesAlongOneAxisOnly) {
    test::Harness h(launchOptions());
    ASSERT_TRUE(h.waitForScene("velmar", 2500));
    std::vector<ObjPtr> pieces;
    for (int k = 1; k <= 9; ++k) pieces.push_back(named(h, "pieza" + std::to_string(k)));
    for (auto& p : pieces) ASSERT_TRUE(p);
    // Pieces 1, 2, 3 and 7 fly sideways, the others up or down. The table must be kept in step
    // with the animation.
    const bool alongX[9] = {true, true, true, false, false, false, true, false, false};
    std::vector<double> fixed;  // the coordinate off the flight axis
    for (int k = 0; k < 9; ++k) fixed.push_back(alongX[k] ? pieces[k]->y : pieces[k]->x);
    for (int step = 0; step < 15; ++step) {
        h.advance(150);
        for (int k = 0; k < 9; ++k) {
            const auto& p = pieces[k];
            // The comparison is exact because the other coordinate must not be animated at all.
            // The scale check works the same way: a sideways piece may stretch in x but keeps a
            // yScale of 1.
            EXPECT_EQ(alongX[k] ? p->y : p->x, fixed[k]) << "piece " << k + 1;
            EXPECT_EQ(alongX[k] ? p->yScale : p->xScale, 1) << "piece " << k + 1;
        }
    }
    // 15 steps of 150 ms plus 100 make 2350 ms, late enough for the pieces to have settled and
    // still ahead of the change to the splash.
    h.advance(100);
    // Settled at their resting places: the centre plus the offsets.
    EXPECT_NEAR(pieces[0]->x, 480 - 44, 0.01);
    EXPECT_NEAR(pieces[8]->y, 360 + 158, 0.01);
    EXPECT_EQ(pieces[8]->alpha, 1);
    EXPECT_EQ(pieces[8]->yScale, 1);
}

}  // namespace
}  // namespace lumo
