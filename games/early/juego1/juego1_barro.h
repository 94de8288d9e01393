#pragma once
// The mud spray of game 1's dig: one particle emitter built from "barro1.json".
// It sits behind this small interface because the particle emitter's type
// (engine/emitter.h) and the kit's burst record (kit/emitter.h) are both named
// lumo::Emitter, so the game scene cannot include both headers.
#include "engine/display.h"

namespace lumo::juego1 {

// A new emitter from "barro1.json" in `parent` at (x, y), paused at once.
ObjPtr nuevoBarro(Group* parent, double x, double y);
// Starts spraying from where it stands; stop lets the live particles finish.
void arrancaBarro(const ObjPtr& barro);
void paraBarro(const ObjPtr& barro);
// True while it emits new particles (false for anything that is not the mud emitter).
bool barroActivo(const ObjPtr& barro);

}  // namespace lumo::juego1
