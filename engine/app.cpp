/*
 * Holds one start-up function in a function-local static, ready even during static initialisation;
 * a later registration replaces it.
 */
#include "engine/app.h"

namespace lumo::app {
namespace {
BootFn& slot() {
    static BootFn f;
    return f;
}
}  // namespace

bool registerBoot(BootFn fn) {
    slot() = std::move(fn);
    return true;
}

const BootFn& boot() { return slot(); }

}  // namespace lumo::app
