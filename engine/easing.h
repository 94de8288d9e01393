#pragma once
// Easings: pure functions of t in 0..1 returning the fraction of the change.
// Each gives 0 at t = 0 and 1 at t = 1, except continuousLoop, which goes to the
// end value and back within the time (1 at t = 0.5, 0 at both ends).
namespace lumo::ease {

using Fn = double (*)(double);

double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inCubic(double t);
double outCubic(double t);
double inOutCubic(double t);
double inSine(double t);
double outSine(double t);
double inOutSine(double t);
double inExpo(double t);
double outExpo(double t);
double inOutExpo(double t);
double inBack(double t);
double outBack(double t);
double inOutBack(double t);
double outElastic(double t);
double inOutElastic(double t);
double inElastic(double t);
double outBounce(double t);
double inBounce(double t);
double inOutBounce(double t);
double continuousLoop(double t);

}  // namespace lumo::ease
