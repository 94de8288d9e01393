/*
 * Wraps one particle emitter as a plain ObjPtr: the factory returns it already paused, and the
 * other calls cast it back on each use, so a null or non-emitter pointer is ignored or reads as
 * inactive.
 */
#include "games/early/juego1/juego1_barro.h"

#include "engine/emitter.h"

namespace lumo::juego1 {

namespace {
Emitter* comoEmisor(const ObjPtr& o) {
    return dynamic_cast<Emitter*>(o.get());
}
}  // namespace

ObjPtr nuevoBarro(Group* parent, double x, double y) {
    auto e = emitter::newEmitter(parent, "barro1.json", x, y);
    e->pause();
    e->name = "barro1";
    return e;
}

void arrancaBarro(const ObjPtr& barro) {
    if (Emitter* e = comoEmisor(barro)) e->start();
}

void paraBarro(const ObjPtr& barro) {
    if (Emitter* e = comoEmisor(barro)) e->stop();
}

bool barroActivo(const ObjPtr& barro) {
    Emitter* e = comoEmisor(barro);
    return e && e->isEmitting() && !e->isPaused();
}

}  // namespace lumo::juego1
