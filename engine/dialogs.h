#pragma once
// Native dialogs, store links and quitting.
//
// Alerts: with a real window (setWindow) an alert is an SDL message box; its answer
// reaches the callback on the loop (through the post hook) after the box closes.
// Headless, or when the box cannot be shown, the alert stays pending until answer()
// is called (the runner's "alert N" command, the harness); pending() shows what is
// on screen. Several alerts queue in order. A callback never runs after its owner
// has ended.
//
// Links: every address comes from the settings file (settings.h). Opening a link
// logs "open url: <address>"; it is handed to SDL_OpenURL only when a real window
// exists, so headless runs never start a browser.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/lifetime.h"

struct SDL_Window;

namespace lumo::dialogs {

struct Hooks {
    // Runs fn on the loop at the next frame (runtime::post). Null: fn runs at once.
    std::function<void(std::function<void()>)> post;
    // Ends the loop (runtime::requestQuit).
    std::function<void()> quit;
};
void setHooks(Hooks h);
// The app's window; null or headless: alerts stay pending and links are only logged.
void setWindow(SDL_Window* w, bool headless);

struct Alert {
    std::string title, message;
    std::vector<std::string> buttons;
};
// fn gets the 1-based index of the pressed button. Closing the box without a button
// (or answer(0)) calls nothing.
using AlertFn = std::function<void(int index)>;
void showAlert(const Alert& alert, const Lifetime& owner, AlertFn fn);

// The first alert waiting for an answer, if any.
std::optional<Alert> pending();
// Answers the first pending alert: 1..buttons presses that button, 0 dismisses it
// without one. Any other index is refused (false, one log line) and the alert stays.
bool answer(int index);
// Drops every pending alert without calling anything (tests, shutdown).
void clearPending();

// Opens an address in the platform's browser or store. An empty address only logs.
void openUrl(const std::string& url);
// Every address opened since the last call (also when only logged); clears the list.
std::vector<std::string> takeOpenedUrls();

// The store page of one app: the settings' "stores.appPage.<store>" address with
// "{id}" replaced, where store is "ios" on platform "ios" and otherwise the
// settings' "app.androidStore" ("google" when unset).
std::string appPageUrl(const std::string& androidId, const std::string& iosId);
// The rating popup for this app: opens the settings' "rating.ios" address on iOS,
// and "rating.<androidStore>" elsewhere ("google" or "amazon").
void showRatingPopup();

// Ends the app: logs "quit" and asks the loop to stop.
void quit();

}  // namespace lumo::dialogs
