/*
 * Routes alerts to an SDL message box or to a queue, and links to a log and a list besides the
 * browser. showAlert() tries the box when there is a window; a headless run or a failed box puts
 * the alert in g_pending, where answer() takes it from the front. Both routes end in deliver(),
 * which passes the button to the callback through the post hook if one is set. Store addresses are
 * picked by platform and settings, so the device overrides steer them too.
 */
#include "engine/dialogs.h"

#include <SDL.h>

#include <deque>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace lumo::dialogs {
namespace {

struct PendingAlert {
    Alert alert;
    LifeRef owner;
    AlertFn fn;
};

Hooks g_hooks;
SDL_Window* g_window = nullptr;
// True until setWindow() brings a window, so earlier alerts queue instead of opening a box.
bool g_headless = true;
std::deque<PendingAlert> g_pending;
std::vector<std::string> g_opened;

void deliver(LifeRef owner, AlertFn fn, int index) {
    // The owner is tested inside the closure, when it runs, because the owner can end between the
    // press and the next turn of the loop.
    auto call = [owner, fn = std::move(fn), index] {
        if (owner.alive() && fn) fn(index);
    };
    if (g_hooks.post)
        g_hooks.post(std::move(call));
    else
        call();
}

// Shows an SDL message box; -1 when it could not be shown, 0 when closed without a button.
int showBox(const Alert& a) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < a.buttons.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        // Ids start at 1 to match AlertFn and to leave 0 free for a box closed without a button.
        b.buttonid = int(i) + 1;
        b.text = a.buttons[i].c_str();
        if (i == 0) b.flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;  // Escape = the first button
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = g_window;
    data.title = a.title.c_str();
    data.message = a.message.c_str();
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        logf("dialogs: cannot show a message box (%s); the alert waits for a scripted answer",
             SDL_GetError());
        return -1;
    }
    // SDL succeeds with a negative id when no button was pressed; mapping it to 0 keeps -1 for a
    // failed box, which showAlert() queues.
    return pressed < 0 ? 0 : pressed;
}

std::string androidStore() {
    std::string s = settings::text("app.androidStore");
    return s.empty() ? "google" : s;
}

}  // namespace

void setHooks(Hooks h) {
    g_hooks = std::move(h);
}

void setWindow(SDL_Window* w, bool headless) {
    g_window = w;
    g_headless = headless || !w;
}

void showAlert(const Alert& alert, const Lifetime& owner, AlertFn fn) {
    logf("alert: %s | %s", alert.title.c_str(), alert.message.c_str());
    if (!g_headless) {
        int pressed = showBox(alert);
        if (pressed > 0) deliver(owner.ref(), std::move(fn), pressed);
        if (pressed >= 0) return;
    }
    g_pending.push_back({alert, owner.ref(), std::move(fn)});
}

std::optional<Alert> pending() {
    if (g_pending.empty()) return std::nullopt;
    return g_pending.front().alert;
}

bool answer(int index) {
    if (g_pending.empty()) {
        logf("alert: no alert to answer with %d", index);
        return false;
    }
    PendingAlert& p = g_pending.front();
    if (index < 0 || index > int(p.alert.buttons.size())) {
        logf("alert: no button %d (the alert has %zu)", index, p.alert.buttons.size());
        return false;
    }
    // Taken off the queue before delivery: with no post hook the callback runs at once, and may
    // show or answer another alert.
    PendingAlert taken = std::move(p);
    g_pending.pop_front();
    logf("alert: answered %d", index);
    if (index > 0) deliver(taken.owner, std::move(taken.fn), index);
    return true;
}

void clearPending() {
    g_pending.clear();
}

void openUrl(const std::string& url) {
    logf("open url: %s", url.c_str());
    // Recorded before the checks below, so takeOpenedUrls() also lists empty addresses and failed
    // openings.
    g_opened.push_back(url);
    if (url.empty()) return;
    if (!g_headless && SDL_OpenURL(url.c_str()) != 0) logf("open url failed: %s", SDL_GetError());
}

std::vector<std::string> takeOpenedUrls() {
    std::vector<std::string> out;
    out.swap(g_opened);
    return out;
}

std::string appPageUrl(const std::string& androidId, const std::string& iosId) {
    const bool ios = device::isIos();
    const std::string store = ios ? "ios" : androidStore();
    std::string tmpl = settings::text("stores.appPage." + store);
    const std::string& id = ios ? iosId : androidId;
    if (tmpl.empty() || id.empty()) {
        logf("store: no %s page address for \"%s\" in the settings", store.c_str(), id.c_str());
        return "";
    }
    for (size_t at; (at = tmpl.find("{id}")) != std::string::npos;) tmpl.replace(at, 4, id);
    return tmpl;
}

void showRatingPopup() {
    const std::string store = device::isIos() ? "ios" : androidStore();
    std::string url = settings::text("rating." + store);
    logf("rating popup: %s", store.c_str());
    if (url.empty()) logf("store: no rating address for %s in the settings", store.c_str());
    openUrl(url);
}

void quit() {
    logLine("quit");
    if (g_hooks.quit) g_hooks.quit();
}

}  // namespace lumo::dialogs
