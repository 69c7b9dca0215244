#pragma once

#include <string>

namespace game {

// A mutable 2D vector in design units on screen axes: x to the right, y
// downward, so a positive angle turns clockwise on screen. Angles are degrees.
// Operations ending in New (and vGetClone, vGetNormal) return a new vector
// labelled by their last argument; the others change this one.
class KavVector {
 public:
  struct LineFormula {
    double a;
    double b;
  };

  KavVector(double x, double y, std::string label) : x(x), y(y), v_name(std::move(label)) {}

  double x;
  double y;
  std::string v_name;  // for identification only

  void vReset(double newX, double newY);
  KavVector vGetClone(const std::string& label) const { return {x, y, label}; }
  bool vEquals(const KavVector& o) const { return x == o.x && y == o.y; }

  void vPlus(const KavVector& o);
  KavVector vPlusNew(const KavVector& o, const std::string& label) const;
  void vMinus(const KavVector& o);
  KavVector vMinusNew(const KavVector& o, const std::string& label) const;
  void vNegate();
  KavVector vNegateNew(const std::string& label) const;
  void vScale(double factor);
  KavVector vScaleNew(double factor, const std::string& label) const;

  double vGetLength() const;
  // A zero vector cannot be scaled: it becomes (length, 0).
  void vSetLength(double length);
  double vGetAngle() const;     // -180..180
  double vGetAngleAbs() const;  // 0 up to 360
  double vGetAngleRad() const;
  void vSetAngle(double degrees);
  void vRotate(double degrees);

  double vDot(const KavVector& o) const { return x * o.x + y * o.y; }
  KavVector vGetNormal(const std::string& label) const { return {-y, x, label}; }
  // 0..180; not a number when either vector has no length.
  double vAngleBetween(const KavVector& o) const;
  // The signed turn from this vector's direction to the other's, -180..180.
  double vAngleBetweenAbs(const KavVector& o) const;
  // The line y = a x + b through a point along this vector's direction.
  LineFormula getLineFormula(double pointX, double pointY) const;
};

}  // namespace game
