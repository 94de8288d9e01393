// Play-throughs of the shell's options overlay, rate prompt and cross-promotion
// screen on the harness: by touch and by the back key, on Android and iOS.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/audio.h"
#include "engine/dialogs.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "shell/globals.h"
#include "shell/settings_record.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

using test::centreOf;
using test::launchOptions;
using test::named;
using test::PrefFolder;
using test::storedRecord;

// A stored settings record in a language with this many menu showings counted.
void seedInvitations(const PrefFolder& pf, int n, int idioma = 2) {
    // Runs before the launch, so the app starts with n showings behind it: a seed of 3 makes the
    // next showing the fourth. The idioma should fit the locale of the launch, as 2 does for en_US
    // and 6 for ru_RU.
    pf.seed([&] {
        TablaSettings r = newSettings(idioma);
        r.NumInvitados = n;
        prefs::setText("app", "myString", encodeSettings(r));
    });
}

// Where a slot's group stands (its art and off mark cover that point).
Vec2 originOf(const ObjPtr& o) {
    return o->localToContent(0, 0);
}

void tapAt(test::Harness& h, Vec2 p) {
    h.tap(p.x, p.y);
}

void toMenu(test::Harness& h) {
    // A failed ASSERT leaves only this helper, not the test that called it; the scene's name is
    // added to show where the start-up stopped.
    ASSERT_TRUE(test::reachMenu(h)) << h.scene();
}

void openOptions(test::Harness& h) {
    auto button = named(h, "options");
    ASSERT_TRUE(button);
    tapAt(h, centreOf(button));
    // Gives the overlay time to come in before its name is checked.
    h.advance(300);
    ASSERT_EQ(h.overlay(), "options");
}

int saves(const test::Harness& h) {
    // Counts whole lines equal to the save message over the harness's entire log, start-up
    // included. Tests therefore compare it with a count taken earlier, not with a fixed number.
    return int(std::count(h.logs().begin(), h.logs().end(), std::string(kSalvaPrefsLogLine)));
}

bool playedMenuMusic() {
    // Taking the started sounds empties the list, so a second call sees only what began after the
    // first.
    auto started = audio::takeStarted();
    return std::any_of(started.begin(), started.end(),
                       [](const audio::Started& s) { return s.file == "music/intro.mp3"; });
}

// ---- options overlay

TEST(OptionsOverlay, AndroidShowsThreeSlotsWithTheirCaptions) {
    test::Harness h(launchOptions());
    toMenu(h);
    openOptions(h);
    EXPECT_TRUE(G().OptionsMenu);
    // The points are where the slots' groups stand, not the centres of their bounds. The columns
    // 333 and 627 lie 147 either side of the stage's middle, 480.
    const struct {
        int number;
        double x, y;
        const char* caption;
    } slots[] = {{2, 333, 216, "RATE US"}, {3, 333, 444, "MORE GAMES"}, {4, 627, 216, "MUSIC"}};
    for (const auto& s : slots) {
        auto slot = named(h, "options.slot" + std::to_string(s.number));
        ASSERT_TRUE(slot) << s.number;
        EXPECT_TRUE(slot->effectivelyVisible()) << s.number;
        EXPECT_NEAR(originOf(slot).x, s.x, 0.5) << s.number;
        EXPECT_NEAR(originOf(slot).y, s.y, 0.5) << s.number;
        // Exactly one match rules out both a missing caption and one drawn twice.
        EXPECT_EQ(h.findByText(s.caption).size(), 1u) << s.caption;
    }
    // Despite its file name, this mark shows when the music is off, so at a first launch it is on
    // the stage but hidden.
    auto mark = h.findByImage("images/ok1.png");
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_FALSE(mark[0]->effectivelyVisible());  // music is on
}

TEST(OptionsOverlay, IosShowsMusicAloneCentredAndATouchWhereTheOthersStandCloses) {
    test::Harness h(launchOptions("", "en_US", "ios"));
    toMenu(h);
    openOptions(h);
    // The hidden slots still exist and are found by name, so visibility is what tells the
    // platforms apart.
    EXPECT_FALSE(named(h, "options.slot2")->effectivelyVisible());
    EXPECT_FALSE(named(h, "options.slot3")->effectivelyVisible());
    auto music = named(h, "options.slot4");
    EXPECT_TRUE(music->effectivelyVisible());
    EXPECT_NEAR(originOf(music).x, 480, 0.5);
    EXPECT_NEAR(originOf(music).y, 216, 0.5);
    h.tap(333, 216);  // where RATE US stands elsewhere
    h.advance(200);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_FALSE(G().OptionsMenu);
    EXPECT_TRUE(G().MainMenu);
    // No opened address means the hidden RATE US slot did not take the touch; it went through and
    // closed the overlay.
    EXPECT_TRUE(dialogs::takeOpenedUrls().empty());
}

TEST(OptionsOverlay, CaptionsInEveryLanguage) {
    const struct {
        const char* locale;
        const char* rate;
        const char* more;
        const char* music;
    } cases[] = {
        {"es_ES", "VALORAR", "MAS JUEGOS", "MUSICA"},     {"en_GB", "RATE US", "MORE GAMES", "MUSIC"},
        {"fr_FR", "ÉVALUER", "PLUS DE JEUX", "MUSIQUE"},  {"it_IT", "VALUTARE", "PIÙ GIOCHI", "MUSICA"},
        {"pt_BR", "AVALIE-NOS", "MAIS JOGOS", "MÚSICA"},  {"ru_RU", "ОЦЕНИТЬ", "БОЛЬШЕ ИГР", "МУЗЫКА"},
        {"de_DE", "BEWERTE UNS", "MEHR SPIELE", "MUSIK"},
    };
    // Each locale gets its own harness and fresh pref folder, so no language stored by one launch
    // reaches the next.
    for (const auto& c : cases) {
        test::Harness h(launchOptions("", c.locale));
        toMenu(h);
        h.advance(1000);
        if (h.overlay() == "autopromo") scenes::hideOverlay();  // Russia's fallback never comes this early
        openOptions(h);
        for (const char* caption : {c.rate, c.more, c.music})
            EXPECT_EQ(h.findByText(caption).size(), 1u) << c.locale << " " << caption;
    }
}

TEST(OptionsOverlay, TheMusicSwitchSilencesTheAppAndSurvivesARelaunch) {
    // One pref folder serves both launches. The inner scopes end the first harness before the
    // second starts, so what carries over is what was saved there.
    PrefFolder pf;
    {
        test::Harness h(launchOptions(pf.dir));
        toMenu(h);
        openOptions(h);
        // The start-up may save as well, so the touches below are measured from this count.
        const int before = saves(h);
        tapAt(h, originOf(named(h, "options.slot4")));
        EXPECT_TRUE(h.logged("object 4 was touched"));
        EXPECT_FALSE(G().MusicOn);
        EXPECT_EQ(audio::volume(), 0);
        EXPECT_EQ(audio::activeCount(), 0);  // the click of this touch stopped too
        EXPECT_TRUE(h.findByImage("images/ok1.png")[0]->effectivelyVisible());
        EXPECT_EQ(storedRecord()["MusicOn"], false);
        // Off and on again in one opening: two saves, music on, nothing restarted.
        h.advance(400);
        // Drops the sounds begun so far, so the check below looks only at what switching the music
        // back on starts.
        audio::takeStarted();
        tapAt(h, originOf(named(h, "options.slot4")));
        EXPECT_TRUE(G().MusicOn);
        EXPECT_EQ(audio::volume(), 1);
        EXPECT_FALSE(playedMenuMusic());
        // One save per touch: the first switched the music off, the second on.
        EXPECT_EQ(saves(h), before + 2);
        EXPECT_EQ(storedRecord()["MusicOn"], true);
        h.advance(400);
        // The third touch leaves the music off, which the relaunch below depends on, hence the
        // ASSERT.
        tapAt(h, originOf(named(h, "options.slot4")));
        ASSERT_FALSE(G().MusicOn);
        // The close button shuts the overlay; the menu stays silent.
        tapAt(h, centreOf(named(h, "options.close")));
        h.advance(200);
        EXPECT_EQ(h.overlay(), "");
        EXPECT_TRUE(h.logged("IDIOMA 2"));
    }
    {
        test::Harness h(launchOptions(pf.dir));
        EXPECT_FALSE(G().MusicOn);
        // The volume is back at 1 although the music is off: after a relaunch the silence comes
        // from the menu music not being started, not from a muted app.
        EXPECT_EQ(audio::volume(), 1);
        audio::takeStarted();
        toMenu(h);
        EXPECT_FALSE(playedMenuMusic());
        openOptions(h);
        EXPECT_TRUE(h.findByImage("images/ok1.png")[0]->effectivelyVisible());
    }
}

TEST(OptionsOverlay, RateUsAndMoreGamesCloseTheOverlayThenOpenTheStore) {
    const struct {
        const char* platform;
        int slot;
        const char* url;
        const char* line;
    } cases[] = {
        {"android", 2, "market://details?id=com.lumotiks.app", "rating popup: google"},
        {"android", 3, "market://search?q=pub:Lumotiks", "abriendo market google"},
    };
    for (const auto& c : cases) {
        test::Harness h(launchOptions("", "en_US", c.platform));
        toMenu(h);
        openOptions(h);
        // Clears addresses opened earlier, so the comparison below holds only what this touch
        // opened.
        dialogs::takeOpenedUrls();
        tapAt(h, originOf(named(h, "options.slot" + std::to_string(c.slot))));
        EXPECT_TRUE(h.logged(c.line)) << c.slot;
        EXPECT_EQ(dialogs::takeOpenedUrls(), std::vector<std::string>{c.url}) << c.slot;
        // The flags change with the touch itself, before any time passes; the overlay's name is
        // checked only after 200 ms, when it has gone.
        EXPECT_FALSE(G().OptionsMenu);
        EXPECT_TRUE(G().MainMenu);
        h.advance(200);
        EXPECT_EQ(h.overlay(), "") << c.slot;
        EXPECT_EQ(h.scene(), "intro");
    }
}

TEST(OptionsOverlay, TheBackKeyClosesItAndATouchOnTheBackdropToo) {
    test::Harness h(launchOptions());
    toMenu(h);
    openOptions(h);
    h.back();
    h.advance(200);
    EXPECT_EQ(h.overlay(), "");
    // The overlay uses up the back key, so the menu's exit dialog must not open as well.
    EXPECT_FALSE(dialogs::pending());
    // Opening it a second time also shows that the menu takes touches again after the back key.
    openOptions(h);
    h.tap(480, 600);  // below the panel, on the white backdrop
    h.advance(200);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_FALSE(G().OptionsMenu);
}

// ---- rate prompt

TEST(RatePrompt, TheFourthShowingOnAndroidAsksAndYesStoresFive) {
    PrefFolder pf;
    // The stored count runs 3, then 4 when the prompt shows, 5 on YES, and 6 once the menu has
    // counted its own showing.
    seedInvitations(pf, 3);
    test::Harness h(launchOptions(pf.dir));
    ASSERT_TRUE(h.waitForScene("rate", 12000));
    h.advance(2100);
    EXPECT_EQ(storedRecord()["NumInvitados"], 4);
    EXPECT_EQ(h.findByText("YES").size(), 1u);
    EXPECT_EQ(h.findByText("NO").size(), 1u);
    EXPECT_EQ(h.findByImage("rate/doyou_en.png").size(), 1u);
    // Empties the list first, so the store page found below can only come from YES.
    dialogs::takeOpenedUrls();
    tapAt(h, centreOf(named(h, "rate.yes")));
    EXPECT_EQ(storedRecord()["NumInvitados"], 5);
    EXPECT_EQ(dialogs::takeOpenedUrls(), std::vector<std::string>{"market://details?id=com.lumotiks.app"});
    ASSERT_TRUE(h.waitForScene("intro", 500));
    h.advance(100);
    EXPECT_EQ(storedRecord()["NumInvitados"], 6);  // the menu counted its showing
}

TEST(RatePrompt, NoAndTheBackKeyLeaveTheCountAtFour) {
    for (bool byBack : {false, true}) {
        // A fresh folder for each way out, so both start from a count of 3 and meet the prompt at
        // 4.
        PrefFolder pf;
        seedInvitations(pf, 3, 6);
        test::Harness h(launchOptions(pf.dir, "ru_RU"));
        ASSERT_TRUE(h.waitForScene("rate", 12000));
        h.advance(500);
        EXPECT_EQ(h.findByText("НЕТ").size(), 1u);
        EXPECT_EQ(h.findByImage("images/doyou_ru.png").size(), 1u);
        EXPECT_EQ(h.findByImage("images/logo_lumotiks_ru.png").size(), 1u);
        // Taken once the prompt is up, so its own save is included and any further one would come
        // from NO or the back key.
        const int saved = saves(h);
        if (byBack)
            h.back();
        else
            tapAt(h, centreOf(named(h, "rate.no")));
        EXPECT_EQ(saves(h), saved);
        ASSERT_TRUE(h.waitForScene("intro", 500)) << byBack;
        EXPECT_TRUE(dialogs::takeOpenedUrls().empty());
        h.advance(100);
        // Leaving without YES adds nothing, so the menu's showing brings 4 to 5, where the YES
        // path ends at 6.
        EXPECT_EQ(storedRecord()["NumInvitados"], 5) << byBack;
        EXPECT_EQ(h.scene(), "intro");
    }
}

// ---- cross-promotion screen

TEST(Autopromo, ThePictureOpensItsStorePageAndTheBackdropCloses) {
    for (const std::string platform : {"android", "ios"}) {
        test::Harness h(launchOptions("", "en_US", platform));
        toMenu(h);
        // The screen is shown directly rather than waited for, which keeps the test apart from the
        // conditions that bring it up in play.
        scenes::showOverlay("autopromo", true, {"fade", 200});
        h.advance(300);
        ASSERT_EQ(h.overlay(), "autopromo");
        auto pics = h.findAll([](const DisplayObject& o) { return o.name == "autopromo.picture"; });
        ASSERT_EQ(pics.size(), 1u);
        EXPECT_EQ(pics[0]->strokeWidth, 3);
        dialogs::takeOpenedUrls();
        h.tap(480, 360);
        auto urls = dialogs::takeOpenedUrls();
        ASSERT_EQ(urls.size(), 1u) << platform;
        // rfind with position 0 matches only at the start of the string, so this checks the kind
        // of store link and leaves open which app the picture advertises.
        EXPECT_EQ(urls[0].rfind(platform == "ios" ? "itms-apps://" : "market://details?id=com.lumotiks.", 0),
                  0u)
            << urls[0];
        h.advance(500);
        EXPECT_EQ(h.overlay(), "");
        EXPECT_EQ(h.scene(), "intro");

        // The close image has no handler: a touch on it before it has faded in closes all the same.
        scenes::showOverlay("autopromo", true, {"fade", 200});
        h.advance(250);
        h.tap(900, 80);
        h.advance(500);
        EXPECT_EQ(h.overlay(), "") << platform;
        EXPECT_TRUE(dialogs::takeOpenedUrls().empty());
    }
}

// Here the back key reaches the menu beneath, unlike with the options overlay, which closes on it.
// The dialog comes up while the screen stays.
TEST(Autopromo, BackOverTheMenuOpensTheExitDialogAndTheScreenStays) {
    for (bool overOptions : {false, true}) {
        test::Harness h(launchOptions());
        toMenu(h);
        // The cross-promotion screen may replace an open options overlay, as the manager
        // hides whatever overlay shows before it comes.
        if (overOptions) openOptions(h);
        // Runs in both cases, so with overOptions false it is called with no overlay open.
        scenes::hideOverlay();
        scenes::showOverlay("autopromo", true, {"fade", 200});
        h.advance(300);
        ASSERT_EQ(h.overlay(), "autopromo");
        // The options overlay was hidden by the scene manager, not by a touch or the back key, and
        // its flag must be cleared that way too.
        EXPECT_FALSE(G().OptionsMenu);
        h.back();
        h.advance(100);
        EXPECT_TRUE(dialogs::pending()) << overOptions;
        EXPECT_EQ(h.overlay(), "autopromo");
        // Pending dialogs are shared state outside the harness, so this one is dropped before the
        // next round launches.
        dialogs::clearPending();
    }
}

}  // namespace
}  // namespace lumo
