#pragma once
// Confetti, one piece per call: a circle (radius 32, outline 5) or a rectangle (32..64 by
// 32..64, outline 6) in one of seven colours, its outline the fill times 0.7, that flies in a
// straight line along a whole angle drawn from angMin..angMax (degrees from +x towards +y,
// 90 = straight down), from a whole distance drawn from spread/2..spread of (x0, y0) to
// `travel` units from it, over `duration` ms (linear), turning to rotation1 and fading from
// alpha0 to alpha1, while it tumbles without end (x scale to -scale and back every
// duration/4 ms; y scale likewise every duration/2 ms, from duration/4 on). It is removed at
// the end of its flight. The first use of the module reseeds the random generator.
#include "engine/display.h"

namespace lumo::confeti {

// Returns the piece (already in `parent`), for tests; callers ignore it.
ObjPtr emitconfeti(Group* parent, double x0, double y0, double spread, double travel, double angMin,
                   double angMax, double alpha0, double alpha1, double rotation1, double scale,
                   double duration);

}  // namespace lumo::confeti
