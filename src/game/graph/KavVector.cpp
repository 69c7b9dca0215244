/*
 * Does the arithmetic of a 2D vector: sums, scaling, lengths, angles and lines. Angles come from
 * atan2 in radians and are turned into degrees by one shared factor, which the methods taking
 * degrees divide by to go back. Setting a length or an angle works from the current length, so a
 * zero vector is a special case: it has no direction to keep.
 */
#include "game/graph/KavVector.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr double kDegreesPerRadian = 180.0 / M_PI;
// A vertical line has no slope; the game stands in this steep one.
constexpr double kVerticalSlope = 1000000;
}  // namespace

void KavVector::vReset(double newX, double newY) {
  x = newX;
  y = newY;
}

void KavVector::vPlus(const KavVector& o) {
  x += o.x;
  y += o.y;
}

KavVector KavVector::vPlusNew(const KavVector& o, const std::string& label) const {
  return {x + o.x, y + o.y, label};
}

void KavVector::vMinus(const KavVector& o) {
  x -= o.x;
  y -= o.y;
}

KavVector KavVector::vMinusNew(const KavVector& o, const std::string& label) const {
  return {x - o.x, y - o.y, label};
}

void KavVector::vNegate() {
  vScale(-1);
}

KavVector KavVector::vNegateNew(const std::string& label) const {
  return vScaleNew(-1, label);
}

void KavVector::vScale(double factor) {
  x *= factor;
  y *= factor;
}

KavVector KavVector::vScaleNew(double factor, const std::string& label) const {
  return {x * factor, y * factor, label};
}

double KavVector::vGetLength() const {
  return std::sqrt(x * x + y * y);
}

void KavVector::vSetLength(double length) {
  const double current = vGetLength();
  if (current != 0) {
    // For (3, 4) and a length of 10 the factor is 10 / 5, giving (6, 8).
    vScale(length / current);
  } else {
    x = length;
  }
}

double KavVector::vGetAngle() const {
  return vGetAngleRad() * kDegreesPerRadian;
}

double KavVector::vGetAngleAbs() const {
  const double a = vGetAngle();
  return a < 0 ? a + 360 : a;
}

double KavVector::vGetAngleRad() const {
  return std::atan2(y, x);
}

void KavVector::vSetAngle(double degrees) {
  // A zero vector stays zero whatever the angle, since its length is what gets spread over x and
  // y.
  const double length = vGetLength();
  const double r = degrees / kDegreesPerRadian;
  x = length * std::cos(r);
  y = length * std::sin(r);
}

void KavVector::vRotate(double degrees) {
  const double r = degrees / kDegreesPerRadian;
  const double c = std::cos(r), s = std::sin(r);
  // The new y needs the x from before the turn, which the next line overwrites.
  const double oldX = x;
  x = oldX * c - y * s;
  y = oldX * s + y * c;
}

double KavVector::vAngleBetween(const KavVector& o) const {
  // Rounding can push the cosine of parallel vectors just past 1; keep it in
  // range so they meet at 0 or 180 degrees rather than at no angle at all.
  // A zero-length vector still gives no angle (0 / 0).
  const double cosine = vDot(o) / (vGetLength() * o.vGetLength());
  return std::acos(std::clamp(cosine, -1.0, 1.0)) * kDegreesPerRadian;
}

double KavVector::vAngleBetweenAbs(const KavVector& o) const {
  // Takes the short way round: from 350 to 10 degrees the difference is -340, which becomes 20.
  double turn = o.vGetAngleAbs() - vGetAngleAbs();
  if (turn > 180) turn -= 360;
  if (turn < -180) turn += 360;
  return turn;
}

KavVector::LineFormula KavVector::getLineFormula(double pointX, double pointY) const {
  if (x == 0) return {kVerticalSlope, 0};
  if (y == 0) return {0, pointY};
  // Direction (2, 4) through (1, 5) gives a = 2 and b = 5 - 1 * 2 = 3.
  const double a = y / x;
  return {a, pointY - pointX * a};
}

}  // namespace game
