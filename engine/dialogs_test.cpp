/*
 * Drives alerts, links and quitting without a window. The fixture's post hook stores callbacks in
 * posted instead of running them, and runPosted() plays the next turn of the loop, so a test can
 * act between an answer and its delivery. Settings, hooks, the alert queue and the recorded links
 * are global, so TearDown puts them back for the next test.
 */
#include "engine/dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

class DialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dialogs::setWindow(nullptr, true);
        dialogs::setHooks(
            {[this](std::function<void()> fn) { posted.push_back(std::move(fn)); }, [this] { ++quits; }});
    }
    void TearDown() override {
        dialogs::clearPending();
        dialogs::takeOpenedUrls();
        // The hooks capture this fixture, so they must go before it is destroyed.
        dialogs::setHooks({});
        settings::set(Json::object());
        device::reset();
    }
    void runPosted() {
        // The list is moved out first, so a callback that posts another adds to the next run and
        // does not disturb this loop.
        auto p = std::move(posted);
        posted.clear();
        for (auto& fn : p) fn();
    }
    std::vector<std::function<void()>> posted;
    int quits = 0;
    test::LogCapture log;
};

TEST_F(DialogsTest, HeadlessAlertWaitsForAScriptedAnswer) {
    Lifetime owner;
    std::vector<int> got;
    dialogs::showAlert({"Exit Game", "Do you really want to exit the game?", {"Cancel", "Ok"}}, owner,
                       [&](int i) { got.push_back(i); });
    auto p = dialogs::pending();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title, "Exit Game");
    EXPECT_EQ(p->buttons, (std::vector<std::string>{"Cancel", "Ok"}));

    // Valid answers here are 0 to 2, as the alert has two buttons.
    EXPECT_FALSE(dialogs::answer(3));  // no such button: refused, still pending
    EXPECT_FALSE(dialogs::answer(-1));
    ASSERT_TRUE(dialogs::pending());
    EXPECT_TRUE(dialogs::answer(2));
    EXPECT_FALSE(dialogs::pending());
    EXPECT_TRUE(got.empty());  // the answer arrives on the loop
    runPosted();
    EXPECT_EQ(got, (std::vector<int>{2}));
    EXPECT_FALSE(dialogs::answer(1));  // nothing left to answer

    // Dismissed without a button: nothing is called. Alerts queue in order.
    dialogs::showAlert({"A", "", {"x", "y"}}, owner, [&](int i) { got.push_back(10 + i); });
    // The offsets 10 and 20 show which alert was called: button 1 of B gives 21, while a call for
    // A would have added 10 or more but less than 20.
    dialogs::showAlert({"B", "", {"x", "y"}}, owner, [&](int i) { got.push_back(20 + i); });
    EXPECT_EQ(dialogs::pending()->title, "A");
    EXPECT_TRUE(dialogs::answer(0));
    EXPECT_EQ(dialogs::pending()->title, "B");
    EXPECT_TRUE(dialogs::answer(1));
    runPosted();
    EXPECT_EQ(got, (std::vector<int>{2, 21}));
}

TEST_F(DialogsTest, AnswerNeverReachesAnEndedOwner) {
    bool called = false;
    auto owner = std::make_unique<Lifetime>();
    dialogs::showAlert({"T", "M", {"a", "b"}}, *owner, [&](int) { called = true; });
    // First order: the button is pressed while the owner lives, and the owner ends before
    // delivery.
    dialogs::answer(1);
    owner.reset();  // the scene went away before the loop delivered the answer
    runPosted();
    EXPECT_FALSE(called);

    owner = std::make_unique<Lifetime>();
    dialogs::showAlert({"T", "M", {"a", "b"}}, *owner, [&](int) { called = true; });
    // Second order: the owner ends while the alert still waits; answer() still removes it, and the
    // closure drops the call.
    owner->end();
    dialogs::answer(2);
    runPosted();
    EXPECT_FALSE(called);
}

TEST_F(DialogsTest, StoreLinksComeFromTheSettingsPerPlatform) {
    settings::set(
        {{"app", {{"androidStore", "amazon"}}},
         {"rating", {{"google", "g://rate"}, {"amazon", "a://rate"}, {"ios", "i://rate"}}},
         {"stores",
          {{"appPage", {{"amazon", "a://p?{id}"}, {"google", "g://p?{id}"}, {"ios", "i://id{id}"}}}}}});
    struct Case {
        const char* platform;
        const char* store;
        const char *rating, *page;
    } cases[] = {{"android", "amazon", "a://rate", "a://p?com.x"},
                 {"android", "google", "g://rate", "g://p?com.x"},
                 {"ios", "amazon", "i://rate", "i://id42"},
                 {"linux", "", "g://rate", "g://p?com.x"}};  // no store set: google
    for (const auto& c : cases) {
        // Only the store key changes from case to case; the address tables set above stay.
        Json s = settings::all();
        s["app"]["androidStore"] = c.store;
        settings::set(s);
        device::Overrides o;
        o.platform = c.platform;
        // Platform overrides replace one another, so no reset is needed between rows.
        device::setOverrides(o);
        dialogs::showRatingPopup();
        EXPECT_EQ(dialogs::appPageUrl("com.x", "42"), c.page) << c.platform << " " << c.store;
        // One entry only: showRatingPopup() opens a link, while appPageUrl() just builds one.
        EXPECT_EQ(dialogs::takeOpenedUrls(), (std::vector<std::string>{c.rating})) << c.platform;
    }
    log.lines.clear();
    dialogs::openUrl("market://search?q=pub:Lumotiks");
    EXPECT_TRUE(log.has("open url: market://search?q=pub:Lumotiks"));

    settings::set(Json::object());  // no settings: nothing to open, a log line
    EXPECT_EQ(dialogs::appPageUrl("com.x", "42"), "");
    dialogs::quit();
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace lumo
