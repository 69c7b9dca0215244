/*
 * Reads SVG text by hand into numbers, matrices, colours and paths, and builds the outlines of
 * rectangles, ellipses and polygons. The text readers share one cursor, an index passed by
 * reference: a reader that succeeds moves it past what it took, and readNumber leaves it alone
 * when it fails. parsePathData keeps a pen position and turns its input into moves, lines, cubics
 * and closes, with appendArc supplying the cubics for arcs. Paths from any source can then be
 * moved by a matrix, measured by their control points or written to a Graphics. Bad input shortens
 * or empties a result, or gives the caller's fallback, and is not reported.
 */
#include "engine/assets/svg_geometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine::svg {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

void skipSeparators(std::string_view s, std::size_t& i) {
  while (i < s.size() && (isSpace(s[i]) || s[i] == ',')) ++i;
}

// Reads a number at i by hand: strtod would follow the process locale, and a
// French locale reads "1.5" as 1.
bool readNumber(std::string_view s, std::size_t& i, double& out) {
  // Work goes on in p, and i moves only at the end, so a failed read leaves the caller's position
  // where it was. A number also ends where the next one can begin: "10-5" reads as 10 and then -5,
  // and "1.5.5" as 1.5 and then .5.
  std::size_t p = i;
  double sign = 1;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) sign = s[p++] == '-' ? -1 : 1;
  double mantissa = 0;
  int digits = 0, scale = 0;
  while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
    mantissa = mantissa * 10 + (s[p++] - '0');
    ++digits;
  }
  if (p < s.size() && s[p] == '.') {
    ++p;
    while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
      mantissa = mantissa * 10 + (s[p++] - '0');
      ++digits;
      --scale;
    }
  }
  // A lone sign or dot has no digits and is not a number, while ".5" and "5." both are.
  if (digits == 0) return false;
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    // The exponent is tried with its own index q, and p takes it over only once a digit is found.
    // In "2em" the number is therefore 2, and "em" is left for parseLength to see as a unit.
    std::size_t q = p + 1;
    int expSign = 1, exponent = 0;
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) expSign = s[q++] == '-' ? -1 : 1;
    if (q < s.size() && std::isdigit(static_cast<unsigned char>(s[q]))) {
      while (q < s.size() && std::isdigit(static_cast<unsigned char>(s[q])))
        exponent = std::min(exponent * 10 + (s[q++] - '0'), 400);
      scale += expSign * exponent;
      p = q;
    }
  }
  // All digits were gathered as one whole number, and scale counts the decimal places against the
  // exponent. "1.25e2" gives mantissa 125 and scale -2 + 2 = 0, so 125. The exponent stops growing
  // at 400, which keeps the int from overflowing.
  out = sign * mantissa * std::pow(10.0, scale);
  i = p;
  return true;
}

// An arc flag is a single 0 or 1, and may touch the next number ("011 1").
bool readFlag(std::string_view s, std::size_t& i, bool& out) {
  skipSeparators(s, i);
  if (i < s.size() && (s[i] == '0' || s[i] == '1')) {
    out = s[i++] == '1';
    return true;
  }
  return false;
}

// Endpoint arc to cubics, in at most quarter turns.
void appendArc(Path& path, Point from, double rx, double ry, double angleDegrees, bool large,
               bool sweep, Point to) {
  if (from == to) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  // Without a radius there is no ellipse to follow, and the divisions below would be by zero, so
  // the arc becomes a straight line.
  if (rx == 0 || ry == 0) {
    path.push_back({PathCommand::Line, {}, {}, to});
    return;
  }
  const double phi = angleDegrees * M_PI / 180.0;
  const double cp = std::cos(phi), sp = std::sin(phi);
  // Half the chord, turned back by phi so that the ellipse's axes lie along x and y. The centre is
  // found in this frame and turned forward again for cx and cy.
  const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
  const double x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  // lambda above 1 means the radii are too short to reach both ends, so both grow by the same
  // factor until they just do. From (0,0) to (10,0) with radii of 3, lambda is 25/9, the factor
  // 5/3 and the radius 5: a half circle.
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // Two ellipses of this size pass through both ends, and the sign picks the centre that suits the
  // two flags. After the radii have grown, num should be exactly zero but may round to just below
  // it, so the max keeps sqrt from returning NaN.
  const double coef = (large != sweep ? 1 : -1) * std::sqrt(std::max(0.0, num / den));
  const double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
  const double cx = cp * cxp - sp * cyp + (from.x + to.x) / 2;
  const double cy = sp * cxp + cp * cyp + (from.y + to.y) / 2;
  const auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
  const double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
  const double start = angle(1, 0, ux, uy);
  double delta = angle(ux, uy, vx, vy);
  // atan2 gives the short way round, between minus and plus half a turn. The sweep flag decides
  // the direction, so a delta of the wrong sign goes the other way: a quarter turn of +90 degrees
  // without sweep becomes -270.
  if (!sweep && delta > 0) delta -= 2 * M_PI;
  if (sweep && delta < 0) delta += 2 * M_PI;
  // One cubic per started quarter turn, so a half circle takes two. The 1e-9 keeps an exact
  // quarter that rounding made slightly larger from being split in two.
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (M_PI / 2) - 1e-9)));
  const double step = delta / n;
  // Length of a cubic's handles on the unit circle, about 0.5523 for a full quarter turn. It takes
  // the sign of step, so the handles point the right way in both directions.
  const double t = 4.0 / 3.0 * std::tan(step / 4);
  const auto onEllipse = [&](double x, double y) {
    return Point{cx + rx * cp * x - ry * sp * y, cy + rx * sp * x + ry * cp * y};
  };
  for (int k = 0; k < n; ++k) {
    const double a = start + step * k, b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    PathCommand c{PathCommand::Cubic, onEllipse(ca - t * sa, sa + t * ca),
                  onEllipse(cb + t * sb, sb - t * cb), onEllipse(cb, sb)};
    if (k == n - 1) c.to = to;  // land exactly where the path says
    path.push_back(c);
  }
}

}  // namespace

// The result is a view into the caller's text, so it lives no longer than that text does.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<double> parseNumbers(std::string_view text) {
  std::vector<double> out;
  std::size_t i = 0;
  double v;
  for (;;) {
    skipSeparators(text, i);
    if (!readNumber(text, i, v)) break;
    out.push_back(v);
  }
  return out;
}

// The whole text must be the number and at most a "px": "12px" and "12 px" give 12, while "50%"
// and "2em" give the fallback, as does an empty text.
double parseLength(std::string_view text, double fallback) {
  text = trim(text);
  std::size_t i = 0;
  double v;
  if (!readNumber(text, i, v)) return fallback;
  const std::string_view unit = trim(text.substr(i));
  return unit.empty() || unit == "px" ? v : fallback;
}

Matrix parseTransform(std::string_view text) {
  Matrix result;
  std::size_t i = 0;
  while (i < text.size()) {
    skipSeparators(text, i);
    const std::size_t nameStart = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    const std::string_view name = text.substr(nameStart, i - nameStart);
    while (i < text.size() && isSpace(text[i])) ++i;
    if (name.empty() || i >= text.size() || text[i] != '(') break;
    // Arguments run to the next closing bracket. With no bracket to be found the list ends here,
    // and the functions read before it still count.
    const std::size_t close = text.find(')', i);
    if (close == std::string_view::npos) break;
    const auto a = parseNumbers(text.substr(i + 1, close - i - 1));
    i = close + 1;
    Matrix m;
    if (name == "matrix" && a.size() == 6) {
      // SVG lists a matrix column by column and Matrix takes it row by row, hence the order 0, 2,
      // 4, 1, 3, 5.
      m = Matrix{{a[0], a[2], a[4], a[1], a[3], a[5], 0, 0, 1}};
    } else if (name == "translate" && !a.empty()) {
      m = Matrix::translation(a[0], a.size() > 1 ? a[1] : 0);
    } else if (name == "scale" && !a.empty()) {
      m = Matrix::scaling(a[0], a.size() > 1 ? a[1] : a[0]);
    } else if (name == "rotate" && !a.empty()) {
      m = Matrix::rotationDegrees(a[0]);
      // Turning about a point is moving it to the origin, turning, and moving it back; the
      // rightmost factor acts first.
      if (a.size() == 3)
        m = Matrix::translation(a[1], a[2]) * m * Matrix::translation(-a[1], -a[2]);
    } else if (name == "skewX" && a.size() == 1) {
      m = Matrix{{1, std::tan(a[0] * M_PI / 180), 0, 0, 1, 0, 0, 0, 1}};
    } else if (name == "skewY" && a.size() == 1) {
      m = Matrix{{1, 0, 0, std::tan(a[0] * M_PI / 180), 1, 0, 0, 0, 1}};
    } else {
      // An unknown name or a wrong number of arguments leaves out this function only. i is already
      // past its bracket, so the loop goes on with the next one.
      continue;
    }
    // Multiplying on the right makes the last function in the list act on a point first:
    // "translate(10 0) scale(2)" takes (1,0) to (12,0).
    result = result * m;
  }
  return result;
}

std::optional<std::uint32_t> parseColor(std::string_view text) {
  text = trim(text);
  if (text.size() == 4 && text[0] == '#') {
    std::uint32_t v = 0;
    for (int k = 1; k < 4; ++k) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
      const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                                : -1;
      if (d < 0) return std::nullopt;
      // One digit stands for two equal ones, and 17 times d is that pair: f gives 255 and 8 gives
      // 0x88, so "#f80" becomes 0xff8800.
      v = (v << 8) | static_cast<std::uint32_t>(d * 17);
    }
    return v;
  }
  if (text.size() == 7 && text[0] == '#') {
    std::uint32_t v = 0;
    for (int k = 1; k < 7; ++k) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
      const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                                : -1;
      if (d < 0) return std::nullopt;
      v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return v;
  }
  if (text.substr(0, 4) == "rgb(" && text.back() == ')') {
    const auto n = parseNumbers(text.substr(4, text.size() - 5));
    // Percentages end up here as well: parseNumbers stops at the first "%", so fewer than three
    // numbers come back.
    if (n.size() != 3) return std::nullopt;
    std::uint32_t v = 0;
    for (double c : n) v = (v << 8) | static_cast<std::uint32_t>(std::clamp(c, 0.0, 255.0));
    return v;
  }
  static const std::pair<std::string_view, std::uint32_t> names[] = {
      {"black", 0x000000}, {"white", 0xffffff},  {"red", 0xff0000},    {"green", 0x008000},
      {"blue", 0x0000ff},  {"yellow", 0xffff00}, {"orange", 0xffa500}, {"brown", 0xa52a2a},
      {"gray", 0x808080},  {"grey", 0x808080},   {"pink", 0xffc0cb},   {"purple", 0x800080}};
  for (const auto& [name, value] : names)
    if (text == name) return value;
  return std::nullopt;
}

Path parsePathData(std::string_view d) {
  Path path;
  std::size_t i = 0;
  char command = 0;
  Point pen, start, lastControl;
  char lastKind = 0;  // the previous command, for the reflected controls of S and T
  for (;;) {
    skipSeparators(d, i);
    if (i >= d.size()) break;
    if (std::isalpha(static_cast<unsigned char>(d[i]))) {
      command = d[i++];
    } else if (command == 0) {
      // A number where no command is in force, at the very start or after a close, ends the path.
      break;
    }
    const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
    // Relative coordinates count from the pen as it was before this segment, so all the points of
    // one curve share the same base.
    const Point base = relative ? pen : Point{};
    double n[7];
    // Fills n from the front. Each caller reads its numbers before it adds anything to the path,
    // so a segment cut short is left out whole and the ones before it stay.
    const auto read = [&](int count) {
      for (int k = 0; k < count; ++k) {
        skipSeparators(d, i);
        if (!readNumber(d, i, n[k])) return false;
      }
      return true;
    };
    const auto at = [&](double x, double y) { return Point{base.x + x, base.y + y}; };
    if (upper == 'Z') {
      path.push_back({PathCommand::Close, {}, {}, start});
      pen = start;
      lastKind = 'Z';
      command = 0;  // numbers may not follow a close
      continue;
    }
    if (upper == 'M') {
      if (!read(2)) break;
      pen = start = at(n[0], n[1]);
      path.push_back({PathCommand::Move, {}, {}, pen});
      command = relative ? 'l' : 'L';  // further pairs are lines
      lastKind = 'M';
      continue;
    }
    // A path that opens with a drawing command gets a move to the pen's first position, so the
    // result begins with a Move.
    if (path.empty()) path.push_back({PathCommand::Move, {}, {}, pen});
    if (upper == 'L' || upper == 'H' || upper == 'V') {
      Point to;
      if (upper == 'L') {
        if (!read(2)) break;
        to = at(n[0], n[1]);
      } else if (upper == 'H') {
        if (!read(1)) break;
        to = {base.x + n[0], pen.y};
      } else {
        if (!read(1)) break;
        to = {pen.x, base.y + n[0]};
      }
      path.push_back({PathCommand::Line, {}, {}, to});
      pen = to;
    } else if (upper == 'C' || upper == 'S') {
      Point c1, c2, to;
      if (upper == 'C') {
        if (!read(6)) break;
        c1 = at(n[0], n[1]);
        c2 = at(n[2], n[3]);
        to = at(n[4], n[5]);
      } else {
        if (!read(4)) break;
        // The control point mirrored through the pen, which carries the curve on smoothly: with
        // the pen at (10,0) and the last control at (8,3) it is (12,-3). After anything but C or S
        // there is nothing to mirror, and the pen itself serves.
        c1 = (lastKind == 'C' || lastKind == 'S')
                 ? Point{2 * pen.x - lastControl.x, 2 * pen.y - lastControl.y}
                 : pen;
        c2 = at(n[0], n[1]);
        to = at(n[2], n[3]);
      }
      path.push_back({PathCommand::Cubic, c1, c2, to});
      lastControl = c2;
      pen = to;
    } else if (upper == 'Q' || upper == 'T') {
      Point q, to;
      if (upper == 'Q') {
        if (!read(4)) break;
        q = at(n[0], n[1]);
        to = at(n[2], n[3]);
      } else {
        if (!read(2)) break;
        q = (lastKind == 'Q' || lastKind == 'T')
                ? Point{2 * pen.x - lastControl.x, 2 * pen.y - lastControl.y}
                : pen;
        to = at(n[0], n[1]);
      }
      // A quadratic is exactly the cubic whose controls lie two thirds of the way from each end to
      // q. From (0,0) through q (3,3) to (6,0) they are (2,2) and (4,2).
      path.push_back({PathCommand::Cubic,
                      {pen.x + 2.0 / 3 * (q.x - pen.x), pen.y + 2.0 / 3 * (q.y - pen.y)},
                      {to.x + 2.0 / 3 * (q.x - to.x), to.y + 2.0 / 3 * (q.y - to.y)},
                      to});
      // Keeps q and not the cubic's controls, because a following T has to mirror the quadratic's
      // own control point.
      lastControl = q;
      pen = to;
    } else if (upper == 'A') {
      bool large = false, sweep = false;
      // The flags need their own reader, since readNumber would take "01" for one number. The end
      // point goes into x and y because another read would overwrite the radii and angle in n.
      if (!read(3) || !readFlag(d, i, large) || !readFlag(d, i, sweep)) break;
      double x, y;
      skipSeparators(d, i);
      if (!readNumber(d, i, x)) break;
      skipSeparators(d, i);
      if (!readNumber(d, i, y)) break;
      const Point to = at(x, y);
      appendArc(path, pen, n[0], n[1], n[2], large, sweep, to);
      pen = to;
    } else {
      break;  // not a path command
    }
    lastKind = upper;
  }
  return path;
}

Path rectPath(double x, double y, double w, double h, double rx, double ry) {
  Path p;
  // Written as a negation so that NaN is turned away too. It must come before the clamps, whose
  // upper limit may not be below zero.
  if (!(w > 0 && h > 0)) return p;
  // Each radius stops at half its side: a 50 by 10 box with radii of 20 keeps rx at 20 and gets ry
  // 5.
  rx = std::clamp(rx, 0.0, w / 2);
  ry = std::clamp(ry, 0.0, h / 2);
  if (rx == 0 || ry == 0) {
    p.push_back({PathCommand::Move, {}, {}, {x, y}});
    p.push_back({PathCommand::Line, {}, {}, {x + w, y}});
    p.push_back({PathCommand::Line, {}, {}, {x + w, y + h}});
    p.push_back({PathCommand::Line, {}, {}, {x, y + h}});
    p.push_back({PathCommand::Close, {}, {}, {x, y}});
    return p;
  }
  const double k = 0.5522847498;
  const double kx = rx * k, ky = ry * k;
  const double r = x + w, b = y + h;
  p.push_back({PathCommand::Move, {}, {}, {x + rx, y}});
  p.push_back({PathCommand::Line, {}, {}, {r - rx, y}});
  p.push_back({PathCommand::Cubic, {r - rx + kx, y}, {r, y + ry - ky}, {r, y + ry}});
  p.push_back({PathCommand::Line, {}, {}, {r, b - ry}});
  p.push_back({PathCommand::Cubic, {r, b - ry + ky}, {r - rx + kx, b}, {r - rx, b}});
  p.push_back({PathCommand::Line, {}, {}, {x + rx, b}});
  p.push_back({PathCommand::Cubic, {x + rx - kx, b}, {x, b - ry + ky}, {x, b - ry}});
  p.push_back({PathCommand::Line, {}, {}, {x, y + ry}});
  p.push_back({PathCommand::Cubic, {x, y + ry - ky}, {x + rx - kx, y}, {x + rx, y}});
  p.push_back({PathCommand::Close, {}, {}, {x + rx, y}});
  return p;
}

Path ellipsePath(double cx, double cy, double rx, double ry) {
  Path p;
  if (!(rx > 0 && ry > 0)) return p;
  const double k = 0.5522847498;
  const double kx = rx * k, ky = ry * k;
  p.push_back({PathCommand::Move, {}, {}, {cx + rx, cy}});
  p.push_back({PathCommand::Cubic, {cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry}});
  p.push_back({PathCommand::Cubic, {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy}});
  p.push_back({PathCommand::Cubic, {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry}});
  p.push_back({PathCommand::Cubic, {cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}});
  p.push_back({PathCommand::Close, {}, {}, {cx + rx, cy}});
  return p;
}

Path polyPath(const std::vector<double>& c, bool closed) {
  Path p;
  // Takes coordinates in pairs and ignores an odd one at the end, so five numbers make two points.
  for (std::size_t k = 0; k + 1 < c.size(); k += 2)
    p.push_back({k == 0 ? PathCommand::Move : PathCommand::Line, {}, {}, {c[k], c[k + 1]}});
  if (closed && !p.empty()) p.push_back({PathCommand::Close, {}, {}, p.front().to});
  return p;
}

Path transformed(const Path& path, const Matrix& m) {
  Path out = path;
  for (auto& c : out) {
    c.c1 = m.apply(c.c1);
    c.c2 = m.apply(c.c2);
    c.to = m.apply(c.to);
  }
  return out;
}

Rect controlBounds(const Path& path) {
  BoundsBuilder b;
  for (const auto& c : path) {
    b.add(c.to);
    // Only cubics fill in c1 and c2; counting them for the other kinds would stretch the box to
    // points the path never uses.
    if (c.kind == PathCommand::Cubic) {
      b.add(c.c1);
      b.add(c.c2);
    }
  }
  return b.rect();
}

void appendTo(const Path& path, Graphics& g) {
  for (const auto& c : path) {
    switch (c.kind) {
      case PathCommand::Move:
        g.moveTo(c.to.x, c.to.y);
        break;
      case PathCommand::Line:
      // Close carries the start of its contour in to, so a plain line back to it closes the shape.
      case PathCommand::Close:
        g.lineTo(c.to.x, c.to.y);
        break;
      case PathCommand::Cubic:
        g.cubicCurveTo(c.c1.x, c.c1.y, c.c2.x, c.c2.y, c.to.x, c.to.y);
        break;
    }
  }
}

std::vector<std::pair<std::string, std::string>> parseStyle(std::string_view style) {
  std::vector<std::pair<std::string, std::string>> out;
  while (!style.empty()) {
    const auto semi = style.find(';');
    const std::string_view decl = style.substr(0, semi);
    style = semi == std::string_view::npos ? std::string_view{} : style.substr(semi + 1);
    const auto colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    const auto name = trim(decl.substr(0, colon));
    // Only the first colon splits, so a value may contain more of them. A declaration without a
    // colon or a name is skipped, and repeated names stay in the order written.
    const auto value = trim(decl.substr(colon + 1));
    if (!name.empty()) out.emplace_back(std::string(name), std::string(value));
  }
  return out;
}

}  // namespace engine::svg
