#pragma once
// The app's entry: the shell registers the function that starts the app (its start-up
// script). The game binary, the harness and the runner call it after runtime::init.
#include <functional>

namespace lumo::app {

using BootFn = std::function<void()>;
bool registerBoot(BootFn fn);
// The registered start-up, or null when no shell is linked.
const BootFn& boot();

}  // namespace lumo::app
