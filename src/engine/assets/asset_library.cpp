#include "engine/assets/asset_library.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/assets/svg_document.h"

namespace engine {

namespace {

struct Structure;

// A named child as the checks see it: a clip (an instance of a symbol, or a
// named group with its own timeline) or a leaf (art, text, hit area).
struct ChildStructure {
  std::string name;
  std::string symbol;
  std::shared_ptr<const Structure> group;
};

// The shape of a timeline, kept beside it for checks, tools and preparing art.
struct Structure {
  std::string name, file;
  bool autoPlay = true;
  std::vector<std::string> labels;                    // per frame
  std::vector<std::vector<ChildStructure>> children;  // per frame, named ones
  std::vector<std::shared_ptr<const ArtPiece>> pieces;
  std::vector<std::string> instances;
  std::vector<std::shared_ptr<const Structure>> groups;
};

std::string attr(pugi::xml_node node, const char* name) {
  return node.attribute(name).value();
}

bool truthy(pugi::xml_node node, const char* name) {
  auto a = node.attribute(name);
  if (!a) return false;
  const std::string_view v = svg::trim(a.value());
  return v.empty() || v == "true" || v == "1" || v == "yes";
}

// "3" or "3-6".
bool parseRange(std::string_view text, int& first, int& last) {
  text = svg::trim(text);
  const auto dash = text.find('-');
  const auto read = [](std::string_view s, int& out) {
    s = svg::trim(s);
    if (s.empty() || s.size() > 6) return false;
    out = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    return true;
  };
  if (dash == std::string_view::npos) {
    if (!read(text, first)) return false;
    last = first;
  } else if (!read(text.substr(0, dash), first) || !read(text.substr(dash + 1), last)) {
    return false;
  }
  return first >= 1 && last >= first;
}

// A placement's transform from a matrix; false when it has a skew that a
// node cannot show.
bool decompose(const Matrix& m, Placement& p) {
  const double a = m[0], c = m[1], b = m[3], d = m[4];
  p.x = m[2];
  p.y = m[5];
  const double sx = std::hypot(a, b);
  if (sx == 0) {
    p.scaleX = 0;
    p.scaleY = d;
    p.rotation = 0;
    return true;
  }
  const double theta = std::atan2(b, a);
  const double cs = std::cos(theta), sn = std::sin(theta);
  const double sy = -sn * c + cs * d;
  const double skew = cs * c + sn * d;
  const auto clean = [](double v, double to) { return std::abs(v - to) < 1e-9 ? to : v; };
  p.scaleX = clean(sx, 1);
  p.scaleY = clean(sy, 1);
  p.rotation = clean(theta * 180 / M_PI, 0);
  return std::abs(skew) <= 1e-6 * std::max(1.0, std::abs(sy));
}

std::string collapseSpaces(std::string_view s) {
  std::string out;
  bool space = false;
  for (char c : svg::trim(s)) {
    const bool isSpace = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (isSpace) {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

void collectText(pugi::xml_node node, std::string& out) {
  for (auto child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      out += child.value();
    else if (child.type() == pugi::node_element)
      collectText(child, out);
  }
}

// A text field's default text: its words, or one line per <tspan>.
std::string defaultText(pugi::xml_node node) {
  std::vector<std::string> lines;
  for (auto span = node.child("tspan"); span; span = span.next_sibling("tspan")) {
    std::string t;
    collectText(span, t);
    lines.push_back(collapseSpaces(t));
  }
  if (lines.empty()) {
    std::string t;
    collectText(node, t);
    return collapseSpaces(t);
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

std::string propOr(const svg::Props& props, std::string_view name, std::string fallback) {
  for (const auto& [n, v] : props)
    if (n == name) return v;
  return fallback;
}

// Named children show or hide as nodes; their drawings are always drawn.
void dropVisibility(svg::Props& props) {
  props.erase(std::remove_if(props.begin(), props.end(),
                             [](const auto& kv) { return kv.first == "visibility"; }),
              props.end());
}

struct TextSpec {
  TextFormat format;
  double width = 100, height = 40;
  std::string text;
  bool multiline = false, editable = false, wordWrap = false, selectable = true;
  bool autoSize = false;
  std::size_t maxChars = 0;
};

}  // namespace

int SymbolInfo::frameOf(std::string_view label) const {
  for (std::size_t i = 0; i < frameLabels.size(); ++i)
    if (frameLabels[i] == label) return static_cast<int>(i) + 1;
  return 0;
}

// --- the library's state ---

struct AssetLibrary::Impl : std::enable_shared_from_this<Impl> {
  struct Symbol {
    std::string name;
    const svg::Document* doc = nullptr;
    pugi::xml_node node;
    int bitmapWidth = 0, bitmapHeight = 0;
    bool built = false;
    std::shared_ptr<const Timeline> timeline;
    std::shared_ptr<const Structure> structure;
    std::shared_ptr<const PixelBuffer> bitmap;
  };

  std::string directory;
  std::vector<std::unique_ptr<svg::Document>> documents;
  std::map<std::string, Symbol, std::less<>> symbols;
  std::shared_ptr<ArtCache> cache = std::make_shared<ArtCache>();
  std::vector<std::string> problems;
  std::set<std::string, std::less<>> reported;
  // Pieces by a hash of what they draw, so identical drawings share one.
  std::multimap<std::size_t, std::shared_ptr<const ArtPiece>> pieces;
  std::uint64_t nextSerial = 1;
  int creating = 0;  // clips being made inside clips being made

  void report(std::string message) {
    if (!reported.insert(message).second) return;
    std::fprintf(stderr, "assets: %s\n", message.c_str());
    problems.push_back(std::move(message));
  }

  Symbol* find(std::string_view name) {
    auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : &it->second;
  }

  bool addDocument(const std::string& fileName, const std::string& text);
  void indexSymbols(const svg::Document& doc, pugi::xml_node node);
  void build(Symbol& s);
  std::shared_ptr<Clip> createClip(std::string_view symbol);
  std::shared_ptr<PixelBuffer> createBitmap(std::string_view symbol);
  std::shared_ptr<const ArtPiece> intern(const std::string& where, std::string body, Rect bounds);

  struct Resolved {
    bool found = false;
    const Structure* clip = nullptr;  // null for a leaf
    std::string file;
  };
  Resolved resolve(std::string_view symbol, std::string_view path);
};

std::shared_ptr<const ArtPiece> AssetLibrary::Impl::intern(const std::string& where,
                                                           std::string body, Rect bounds) {
  const std::size_t hash = std::hash<std::string>{}(body);
  for (auto [it, end] = pieces.equal_range(hash); it != end; ++it)
    if (it->second->body == body && it->second->bounds == bounds) return it->second;
  auto piece = std::make_shared<ArtPiece>();
  piece->serial = nextSerial++;
  piece->where = where;
  piece->body = std::move(body);
  piece->bounds = bounds;
  pieces.emplace(hash, piece);
  return piece;
}

// --- building timelines ---

namespace {

class Builder {
 public:
  Builder(AssetLibrary::Impl& lib, const svg::Document& doc) : lib_(lib), doc_(doc) {}

  struct Result {
    std::shared_ptr<Timeline> timeline;
    std::shared_ptr<Structure> structure;
  };

  // The timeline of a symbol or named group: its frames are its children
  // marked data-frame (others are on every frame), or all of its children
  // as one frame.
  Result buildScope(pugi::xml_node scope, const svg::Props& props, const svg::DrawStyle& style,
                    const std::string& where);

 private:
  struct Ctx {
    Matrix m;  // the element's parent coordinates to the clip's
    std::string open;
    int depth = 0;
    double alpha = 1;
    bool visible = true;
    std::string maskKey;
    svg::DrawStyle style;
    svg::Props props;
    std::vector<pugi::xml_node> wrappers;
  };
  // Consecutive plain art, drawn as one piece.
  struct Run {
    std::string body;
    Rect bounds;
    std::vector<pugi::xml_node> roots, wrappers;
    std::string maskKey;
  };
  struct Part {
    std::vector<Placement> placements;  // keys are made unique per frame later
    std::vector<Placement> masks;
    std::vector<ChildStructure> named;
  };

  Part buildPart(const std::vector<pugi::xml_node>& nodes, const Ctx& ctx);
  Part buildFrame(pugi::xml_node frame, const Ctx& ctx);
  Ctx enter(pugi::xml_node node, const Ctx& ctx, Part& out);
  void visit(pugi::xml_node node, const Ctx& ctx, Part& out, Run& run);
  void addArt(pugi::xml_node node, const Ctx& ctx, Part& out, Run& run);
  void flush(Run& run, Part& out);
  void addStructural(pugi::xml_node node, const Ctx& ctx, Part& out, Run& run);
  std::string addMask(pugi::xml_node owner, const std::string& clipId, const Matrix& space,
                      Part& out);
  std::string instanceSymbol(pugi::xml_node node) const;
  bool isStructural(pugi::xml_node node) const;
  bool holdsStructure(pugi::xml_node node) const;
  bool visibleAfter(pugi::xml_node node, bool inherited) const;
  TextSpec textSpec(pugi::xml_node node, const Ctx& ctx) const;
  std::string at(pugi::xml_node node) const {
    return doc_.name() + " (" + where_ + ", <" + node.name() + "> at byte " +
           std::to_string(node.offset_debug()) + ")";
  }

  AssetLibrary::Impl& lib_;
  const svg::Document& doc_;
  std::string where_;
  Structure* structure_ = nullptr;
};

Builder::Result Builder::buildScope(pugi::xml_node scope, const svg::Props& props,
                                    const svg::DrawStyle& style, const std::string& where) {
  Result result{std::make_shared<Timeline>(), std::make_shared<Structure>()};
  const std::string outerWhere = where_;
  Structure* const outerStructure = structure_;
  where_ = where;
  structure_ = result.structure.get();
  result.structure->name = where;
  result.structure->file = doc_.name();
  if (auto a = scope.attribute("data-autoplay")) {
    const std::string_view v = svg::trim(a.value());
    result.timeline->autoPlay = !(v == "false" || v == "0" || v == "no");
  }
  result.structure->autoPlay = result.timeline->autoPlay;

  struct Key {
    int first, last;
    std::string label;
    pugi::xml_node node;
  };
  std::vector<Key> keys;
  std::vector<pugi::xml_node> below, above;
  for (auto child = scope.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (auto f = child.attribute("data-frame")) {
      Key k{0, 0, attr(child, "data-label"), child};
      if (!parseRange(f.value(), k.first, k.last)) {
        lib_.report(at(child) + ": data-frame=\"" + f.value() +
                    "\" is not a frame number or range such as 3 or 3-6");
        continue;
      }
      keys.push_back(std::move(k));
    } else {
      (keys.empty() ? below : above).push_back(child);
    }
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (keys[i].first <= keys[i - 1].last)
      lib_.report(at(keys[i].node) + ": frame " + std::to_string(keys[i].first) +
                  " is already drawn by an earlier data-frame");
  if (!keys.empty() && keys.front().first != 1)
    lib_.report(where + " in " + doc_.name() + ": the frames start at " +
                std::to_string(keys.front().first) + ", not 1");

  Ctx base;
  base.style = style;
  // Whether the clip shows is its own node's business (code may show a
  // hidden one), so its content does not inherit it.
  base.props = props;
  dropVisibility(base.props);
  base.open = svg::groupFor(base.props);
  base.depth = base.open.empty() ? 0 : 1;

  const Part belowPart = buildPart(below, base);
  const Part abovePart = buildPart(above, base);
  std::vector<Part> keyParts;
  for (const auto& k : keys) keyParts.push_back(buildFrame(k.node, base));

  int total = 1;
  for (const auto& k : keys) total = std::max(total, k.last);
  std::set<std::string> labels;
  auto& frames = result.timeline->frames;
  frames.resize(static_cast<std::size_t>(total));
  result.structure->labels.resize(frames.size());
  result.structure->children.resize(frames.size());
  for (int f = 1; f <= total; ++f) {
    const Part* key = nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i].first <= f) {
        key = &keyParts[i];
        if (keys[i].first == f && !keys[i].label.empty()) {
          if (!labels.insert(keys[i].label).second)
            lib_.report(at(keys[i].node) + ": the label \"" + keys[i].label + "\" is used twice");
          frames[static_cast<std::size_t>(f - 1)].label = keys[i].label;
        }
      }
    // Placement keys are unique on a frame; the same drawing or instance on
    // the next frame gets the same key, so it stays the same node.
    std::map<std::string, int> seen;
    TimelineFrame& frame = frames[static_cast<std::size_t>(f - 1)];
    auto& named = result.structure->children[static_cast<std::size_t>(f - 1)];
    std::set<std::string> names;
    for (const Part* part : {&belowPart, key, &abovePart}) {
      if (!part) continue;
      for (Placement p : part->placements) {
        const int n = seen[p.key]++;
        p.key += '#';
        p.key += std::to_string(n);
        frame.placements.push_back(std::move(p));
      }
      for (const auto& c : part->named) {
        if (!names.insert(c.name).second)
          lib_.report(where + " in " + doc_.name() + ": frame " + std::to_string(f) +
                      " has two children named \"" + c.name + "\"");
        named.push_back(c);
      }
    }
    // Masks are never drawn, so they go last, where they find what they clip.
    std::set<std::string> masks;
    for (const Part* part : {&belowPart, key, &abovePart})
      if (part)
        for (const auto& p : part->masks)
          if (masks.insert(p.key).second) frame.placements.push_back(p);
    result.structure->labels[static_cast<std::size_t>(f - 1)] = frame.label;
  }
  where_ = outerWhere;
  structure_ = outerStructure;
  return result;
}

Builder::Part Builder::buildFrame(pugi::xml_node frame, const Ctx& ctx) {
  Part out;
  Run run;
  if (isStructural(frame))
    lib_.report(at(frame) + ": a frame is a plain group; put names and the like inside it");
  const Ctx inner = enter(frame, ctx, out);
  for (auto child = frame.first_child(); child; child = child.next_sibling())
    visit(child, inner, out, run);
  flush(run, out);
  return out;
}

Builder::Part Builder::buildPart(const std::vector<pugi::xml_node>& nodes, const Ctx& ctx) {
  Part out;
  Run run;
  for (auto n : nodes) visit(n, ctx, out, run);
  flush(run, out);
  return out;
}

std::string Builder::instanceSymbol(pugi::xml_node node) const {
  if (auto a = node.attribute("data-instance")) return a.value();
  if (std::string_view(node.name()) == "use")
    if (auto target = doc_.hrefTarget(node); target && target.attribute("data-symbol"))
      return target.attribute("data-symbol").value();
  return {};
}

bool Builder::isStructural(pugi::xml_node node) const {
  return node.attribute("data-name") || node.attribute("data-text") || node.attribute("data-hit") ||
         !instanceSymbol(node).empty();
}

bool Builder::holdsStructure(pugi::xml_node node) const {
  for (auto child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || svg::isNonRendering(child.name()) ||
        child.attribute("data-symbol") || svg::isHidden(child))
      continue;
    if (isStructural(child) || holdsStructure(child)) return true;
  }
  return false;
}

bool Builder::visibleAfter(pugi::xml_node node, bool inherited) const {
  if (auto v = svg::property(node, "visibility")) return svg::trim(*v) == "visible";
  return inherited;
}

void Builder::visit(pugi::xml_node node, const Ctx& ctx, Part& out, Run& run) {
  if (node.type() != pugi::node_element) return;
  const std::string_view name = node.name();
  // Definitions (and symbols written inside others) draw nothing here.
  if (svg::isForeign(name) || svg::isNonRendering(name) || node.attribute("data-symbol") ||
      svg::isHidden(node))
    return;
  if (node.attribute("data-frame"))
    lib_.report(at(node) + ": data-frame only marks children of a symbol or named group");
  if (isStructural(node)) {
    addStructural(node, ctx, out, run);
    return;
  }
  if (!holdsStructure(node)) {
    addArt(node, ctx, out, run);
    return;
  }
  const Ctx inner = enter(node, ctx, out);
  for (auto child = node.first_child(); child; child = child.next_sibling())
    visit(child, inner, out, run);
}

// A plain group around named children (or a frame): its transform, opacity
// and presentation pass on to what is inside, its clip path becomes a mask.
Builder::Ctx Builder::enter(pugi::xml_node node, const Ctx& ctx, Part& out) {
  Ctx inner = ctx;
  inner.m = ctx.m * svg::transformOf(node);
  inner.open += svg::wrapperFor(node);
  ++inner.depth;
  inner.alpha *= svg::opacityOf(node);
  inner.visible = visibleAfter(node, ctx.visible);
  inner.style.update(node);
  svg::mergeInherited(inner.props, node);
  dropVisibility(inner.props);
  inner.wrappers.push_back(node);
  if (auto clip = svg::property(node, "clip-path")) {
    const std::string id = svg::urlId(*clip);
    const std::string key = id.empty() ? std::string{} : addMask(node, id, inner.m, out);
    if (!key.empty()) {
      if (!ctx.maskKey.empty())
        lib_.report(at(node) + ": a clip path inside another; only the inner one clips");
      inner.maskKey = key;
    }
  }
  return inner;
}

void Builder::addArt(pugi::xml_node node, const Ctx& ctx, Part& out, Run& run) {
  if (std::string_view(node.name()) == "use")
    if (auto part = doc_.hrefTarget(node); part && (isStructural(part) || holdsStructure(part)))
      lib_.report(at(node) + ": uses #" + std::string(part.attribute("id").value()) +
                  ", which has named children; only a symbol's children can be reached, so "
                  "make it a symbol");
  const Rect r = svg::drawingBounds(doc_, node, ctx.m, ctx.style);
  if (r.empty()) return;
  if (!run.roots.empty() && run.maskKey != ctx.maskKey) flush(run, out);
  run.maskKey = ctx.maskKey;
  // A clip path on plain art stays in its drawing: nothing moves under it.
  run.body += ctx.open;
  svg::serialize(node, run.body);
  for (int i = 0; i < ctx.depth; ++i) run.body += "</g>";
  run.bounds = run.bounds.united(r);
  run.roots.push_back(node);
  run.wrappers.insert(run.wrappers.end(), ctx.wrappers.begin(), ctx.wrappers.end());
}

void Builder::flush(Run& run, Part& out) {
  if (run.roots.empty()) return;
  std::string body = doc_.styleSheets() + svg::defsFor(doc_, run.roots, run.wrappers) + run.body;
  auto piece = lib_.intern(doc_.name() + ": " + where_, std::move(body), run.bounds);
  structure_->pieces.push_back(piece);
  Placement p;
  p.key = "art:" + std::to_string(piece->serial) + "|" + run.maskKey;
  p.create = [piece, cache = lib_.cache, maskKey = run.maskKey]() -> NodePtr {
    auto n = std::make_shared<ArtNode>(piece, cache);
    n->maskKey = maskKey;
    return n;
  };
  out.placements.push_back(std::move(p));
  run = Run{};
}

std::string Builder::addMask(pugi::xml_node owner, const std::string& clipId, const Matrix& space,
                             Part& out) {
  auto clip = doc_.byId(clipId);
  if (!clip || std::string_view(clip.name()) != "clipPath") {
    lib_.report(at(owner) + ": clip-path names #" + clipId + ", which is not a <clipPath>");
    return {};
  }
  if (attr(clip, "clipPathUnits") == "objectBoundingBox") {
    lib_.report(at(clip) +
                ": clipPathUnits=\"objectBoundingBox\" cannot become a mask; "
                "draw the clip path in user units");
    return {};
  }
  auto paths = std::make_shared<std::vector<svg::Path>>();
  const Matrix m = space * svg::transformOf(clip);
  for (auto child = clip.first_child(); child; child = child.next_sibling())
    svg::fillGeometry(doc_, child, m, *paths);
  if (paths->empty()) lib_.report(at(clip) + ": the clip path has no shape");
  // The same clip path at the same place on the next frame is the same mask,
  // and what it clips stays the same node.
  char where[160];
  std::snprintf(where, sizeof where, "@%.9g,%.9g,%.9g,%.9g,%.9g,%.9g", m[0], m[1], m[2], m[3], m[4],
                m[5]);
  Placement p;
  p.key = "mask:" + clipId + where;
  p.name = attr(clip, "data-name");
  for (const auto& existing : out.masks)
    if (existing.key == p.key) return p.key;
  p.create = [paths, key = p.key]() -> NodePtr {
    auto mask = std::make_shared<MaskShape>(key);
    auto& g = mask->graphics();
    for (const auto& path : *paths) {
      g.beginFill(0xffffff, 1);
      svg::appendTo(path, g);
      g.endFill();
    }
    return mask;
  };
  if (!p.name.empty()) out.named.push_back({p.name, {}, nullptr});
  out.masks.push_back(p);
  return p.key;
}

TextSpec Builder::textSpec(pugi::xml_node node, const Ctx& ctx) const {
  svg::Props props = ctx.props;
  svg::mergeInherited(props, node);
  TextSpec t;
  std::string family = propOr(props, "font-family", "Andika");
  if (auto comma = family.find(','); comma != std::string::npos) family.resize(comma);
  family = std::string(svg::trim(family));
  if (family.size() >= 2 && (family.front() == '\'' || family.front() == '"'))
    family = family.substr(1, family.size() - 2);
  t.format.font = family;
  t.format.size = svg::parseLength(propOr(props, "font-size", ""), t.format.size);
  if (auto c = svg::parseColor(propOr(props, "fill", ""))) t.format.color = *c;
  const std::string anchor = std::string(svg::trim(propOr(props, "text-anchor", "start")));
  t.format.align = anchor == "middle" ? TextAlign::Center
                   : anchor == "end"  ? TextAlign::Right
                                      : TextAlign::Left;
  const std::string weight = std::string(svg::trim(propOr(props, "font-weight", "normal")));
  t.format.bold = weight == "bold" || weight == "bolder" ||
                  (!weight.empty() && weight[0] >= '6' && weight[0] <= '9' && weight.size() == 3);
  t.format.leading = svg::parseLength(attr(node, "data-leading"), 0);
  t.width = svg::parseLength(attr(node, "data-width"), t.width);
  t.height = svg::parseLength(attr(node, "data-height"), t.height);
  t.multiline = truthy(node, "data-multiline");
  t.editable = truthy(node, "data-editable");
  t.wordWrap = node.attribute("data-wrap") ? truthy(node, "data-wrap") : t.multiline;
  t.selectable = !node.attribute("data-selectable") || truthy(node, "data-selectable");
  t.autoSize = attr(node, "data-autosize") == "left";
  t.maxChars =
      static_cast<std::size_t>(std::max(0.0, svg::parseLength(attr(node, "data-maxchars"), 0)));
  t.text = defaultText(node);
  if (std::string_view(node.name()) != "text")
    lib_.report(at(node) + ": data-text belongs on a <text> element");
  return t;
}

void Builder::addStructural(pugi::xml_node node, const Ctx& ctx, Part& out, Run& run) {
  flush(run, out);
  const std::string_view element = node.name();
  const bool isUse = element == "use";
  const std::string name = attr(node, "data-name");
  // A clip path is in the element's own coordinates, before a <use>'s x and y.
  const Matrix own = ctx.m * svg::transformOf(node);
  Matrix placed = own;
  if (isUse)
    placed = own * Matrix::translation(svg::parseLength(attr(node, "x"), 0),
                                       svg::parseLength(attr(node, "y"), 0));

  std::string maskKey = ctx.maskKey;
  if (auto clip = svg::property(node, "clip-path")) {
    const std::string id = svg::urlId(*clip);
    const std::string key = id.empty() ? std::string{} : addMask(node, id, own, out);
    if (!key.empty()) {
      if (!maskKey.empty())
        lib_.report(at(node) + ": a clip path inside another; only the inner one clips");
      maskKey = key;
    }
  }

  Placement p;
  p.name = name;
  p.alpha = ctx.alpha * svg::opacityOf(node);
  p.visible = visibleAfter(node, ctx.visible);
  ChildStructure info{name, {}, nullptr};
  const std::string offset = std::to_string(node.offset_debug());

  if (node.attribute("data-text")) {
    const TextSpec spec = textSpec(node, ctx);
    placed = placed * Matrix::translation(svg::parseLength(attr(node, "x"), 0),
                                          svg::parseLength(attr(node, "y"), 0));
    p.key = name.empty() ? "text@" + offset : "text:" + name;
    p.create = [spec, maskKey]() -> NodePtr {
      auto t = std::make_shared<ArtTextField>();
      t->setFormat(spec.format);
      t->setWidth(spec.width);
      t->setHeight(spec.height);
      t->multiline = spec.multiline;
      t->editable = spec.editable;
      t->selectable = spec.selectable;
      t->maxChars = spec.maxChars;
      t->setWordWrap(spec.wordWrap);
      if (spec.autoSize) t->setAutoSize(AutoSize::Left);
      t->setText(spec.text);
      t->maskKey = maskKey;
      return t;
    };
  } else if (node.attribute("data-hit")) {
    auto paths = std::make_shared<std::vector<svg::Path>>();
    svg::fillGeometry(doc_, node, Matrix{}, *paths, false);
    if (paths->empty()) lib_.report(at(node) + ": the hit area has no shape");
    p.key = name.empty() ? "hit@" + offset : "hit:" + name;
    p.create = [paths, maskKey]() -> NodePtr {
      auto hit = std::make_shared<HitArea>();
      auto& g = hit->graphics();
      // Each shape is its own fill, so overlapping shapes do not cut holes.
      for (const auto& path : *paths) {
        g.beginFill(0x000000, 0);
        svg::appendTo(path, g);
        g.endFill();
      }
      hit->maskKey = maskKey;
      return hit;
    };
  } else if (const std::string symbol = instanceSymbol(node); !symbol.empty()) {
    if (!lib_.find(symbol))
      lib_.report(at(node) + ": places the symbol \"" + symbol + "\", which the art does not have");
    info.symbol = symbol;
    structure_->instances.push_back(symbol);
    p.key = "clip:" + name + ":" + symbol;
    std::weak_ptr<AssetLibrary::Impl> weak = lib_.weak_from_this();
    p.create = [weak, symbol, maskKey]() -> NodePtr {
      auto lib = weak.lock();
      if (!lib) return std::make_shared<Clip>();
      auto clip = lib->createClip(symbol);
      if (auto* m = dynamic_cast<TimelineMasked*>(clip.get())) m->maskKey = maskKey;
      return clip;
    };
  } else if (element == "g") {
    svg::Props props = ctx.props;
    svg::mergeInherited(props, node);
    svg::DrawStyle style = ctx.style;
    style.update(node);
    const std::string where = where_ + "/" + name;
    Result group = buildScope(node, props, style, where);
    info.group = group.structure;
    structure_->groups.push_back(group.structure);
    p.key = "group:" + name + "@" + offset;
    std::shared_ptr<const Timeline> timeline = group.timeline;
    p.create = [timeline, where, maskKey]() -> NodePtr {
      auto clip = std::make_shared<SymbolClip>(timeline, where);
      clip->maskKey = maskKey;
      return clip;
    };
  } else {
    // Named plain art: its own coordinates are its origin, so code moving
    // it moves it about that point.
    std::string body = doc_.styleSheets();
    const Rect bounds = svg::drawingBounds(doc_, node, Matrix{}, ctx.style, false);
    std::string drawing = svg::groupFor(ctx.props);
    // What the placement does (where, how opaque, whether shown) is left out
    // of the drawing, so code changing it is not fought by the pixels.
    svg::SerializeOptions options;
    options.skipTop = {"transform", "clip-path", "opacity", "visibility"};
    if (isUse) options.skipTop.insert(options.skipTop.end(), {"x", "y"});
    svg::serialize(node, drawing, options);
    if (!ctx.props.empty()) drawing += "</g>";
    body += svg::defsFor(doc_, {node}, ctx.wrappers) + drawing;
    auto piece = lib_.intern(doc_.name() + ": " + where_ + "/" + name, std::move(body), bounds);
    structure_->pieces.push_back(piece);
    p.key = "art:" + name + "@" + std::to_string(piece->serial);
    p.create = [piece, cache = lib_.cache, maskKey]() -> NodePtr {
      auto n = std::make_shared<ArtNode>(piece, cache);
      n->maskKey = maskKey;
      return n;
    };
  }
  // Under another mask it is another node: a node keeps the mask it was made with.
  p.key += "|" + maskKey;
  if (!decompose(placed, p))
    lib_.report(at(node) +
                ": a skewed transform on a named child cannot be followed; "
                "skew the drawing inside it instead");
  out.placements.push_back(std::move(p));
  if (!name.empty()) out.named.push_back(std::move(info));
}

}  // namespace

// --- loading ---

void AssetLibrary::Impl::indexSymbols(const svg::Document& doc, pugi::xml_node node) {
  for (auto child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (auto a = child.attribute("data-symbol")) {
      const std::string name = a.value();
      if (name.empty()) {
        report(doc.name() + ": an empty data-symbol");
      } else if (auto* existing = find(name)) {
        report("the symbol \"" + name + "\" is drawn twice (" + existing->doc->name() + " and " +
               doc.name() + "); the first is used");
      } else {
        Symbol s;
        s.name = name;
        s.doc = &doc;
        s.node = child;
        if (auto size = child.attribute("data-size")) {
          std::string text = size.value();
          std::replace(text.begin(), text.end(), 'x', ' ');
          const auto n = svg::parseNumbers(text);
          if (n.size() == 2 && n[0] >= 1 && n[1] >= 1 && n[0] <= 8192 && n[1] <= 8192) {
            s.bitmapWidth = static_cast<int>(n[0]);
            s.bitmapHeight = static_cast<int>(n[1]);
          } else {
            report(doc.name() + ": " + name + " has data-size=\"" + size.value() +
                   "\"; it should be a width and a height in pixels, such as \"64 48\"");
          }
        }
        symbols.emplace(name, std::move(s));
      }
    }
    indexSymbols(doc, child);
  }
}

bool AssetLibrary::Impl::addDocument(const std::string& fileName, const std::string& text) {
  auto doc = std::make_unique<svg::Document>();
  std::string error;
  if (!doc->parse(fileName, text, error)) {
    report(fileName + " cannot be read: " + error);
    return false;
  }
  indexSymbols(*doc, doc->root());
  documents.push_back(std::move(doc));
  return true;
}

void AssetLibrary::Impl::build(Symbol& s) {
  if (s.built) return;
  s.built = true;
  Builder builder(*this, *s.doc);
  auto result =
      builder.buildScope(s.node, svg::inheritedAt(s.node), svg::drawStyleAt(s.node), s.name);
  s.timeline = std::move(result.timeline);
  s.structure = std::move(result.structure);
}

std::shared_ptr<Clip> AssetLibrary::Impl::createClip(std::string_view symbol) {
  Symbol* s = find(symbol);
  if (!s) {
    report("the game asks for the symbol \"" + std::string(symbol) +
           "\", which the art does not have; an empty clip stands in");
    return std::make_shared<Clip>();
  }
  if (creating > 32) {
    report("the symbol \"" + s->name + "\" contains itself");
    return std::make_shared<Clip>();
  }
  build(*s);
  struct Depth {
    int& n;
    explicit Depth(int& c) : n(++c) {}
    ~Depth() { --n; }
  } depth(creating);
  return std::make_shared<SymbolClip>(s->timeline, s->name);
}

std::shared_ptr<PixelBuffer> AssetLibrary::Impl::createBitmap(std::string_view symbol) {
  Symbol* s = find(symbol);
  if (!s) {
    report("the game asks for the bitmap \"" + std::string(symbol) +
           "\", which the art does not have; a transparent pixel stands in");
    return std::make_shared<PixelBuffer>(1, 1, true, 0);
  }
  if (!s->bitmap) {
    // The drawing of frame 1, as plain SVG.
    std::vector<pugi::xml_node> content;
    for (auto child = s->node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (auto f = child.attribute("data-frame")) {
        int first = 0, last = 0;
        if (!parseRange(f.value(), first, last) || first != 1) continue;
      }
      content.push_back(child);
    }
    int w = s->bitmapWidth, h = s->bitmapHeight;
    if (w == 0) {
      Rect r;
      for (auto n : content)
        r = r.united(svg::drawingBounds(*s->doc, n, Matrix{}, svg::drawStyleAt(s->node)));
      report(s->doc->name() + ": the bitmap \"" + s->name + "\" has no data-size");
      w = std::max(1, static_cast<int>(std::ceil(r.right())));
      h = std::max(1, static_cast<int>(std::ceil(r.bottom())));
    }
    ArtPiece piece;
    piece.where = s->doc->name() + ": " + s->name;
    const svg::Props props = svg::inheritedAt(s->node);
    piece.body = s->doc->styleSheets() + svg::defsFor(*s->doc, content, {}) + svg::groupFor(props);
    svg::SerializeOptions options;
    options.skipHitAreas = true;
    for (auto n : content) svg::serialize(n, piece.body, options);
    if (!props.empty()) piece.body += "</g>";
    piece.bounds = {0, 0, static_cast<double>(w), static_cast<double>(h)};
    auto pixels = cache->render(piece, piece.bounds, w, h);
    if (!pixels && cache->rasterizer() && !cache->rasterizer()->canRasterizeNow()) {
      // A rasteriser that only draws later (the browser's): the buffer handed
      // out now fills in when the drawing arrives, and its bitmaps show it.
      auto later = std::make_shared<PixelBuffer>(w, h, true, 0);
      std::weak_ptr<PixelBuffer> target = later;
      cache->rasterizer()->submit(ArtCache::request(piece, piece.bounds, w, h),
                                  [target](std::shared_ptr<PixelBuffer> drawn) {
                                    auto buffer = target.lock();
                                    if (buffer && drawn && drawn->width() == buffer->width() &&
                                        drawn->height() == buffer->height())
                                      buffer->mutablePixels() = drawn->pixels();
                                  });
      return later;
    }
    if (!pixels) {
      report("no rasteriser can draw the bitmap \"" + s->name + "\" yet; it stays transparent");
      return std::make_shared<PixelBuffer>(w, h, true, 0);
    }
    s->bitmap = std::move(pixels);
  }
  return std::make_shared<PixelBuffer>(*s->bitmap);
}

AssetLibrary::Impl::Resolved AssetLibrary::Impl::resolve(std::string_view symbol,
                                                         std::string_view path) {
  Symbol* s = find(symbol);
  if (!s) return {};
  build(*s);
  Resolved r{true, s->structure.get(), s->doc->name()};
  while (!path.empty()) {
    if (!r.clip) return {};  // a leaf has no children
    const auto dot = path.find('.');
    const std::string_view segment = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    const ChildStructure* child = nullptr;
    for (const auto& frame : r.clip->children)
      for (const auto& c : frame)
        if (!child && c.name == segment) child = &c;
    if (!child) return {};
    if (!child->symbol.empty()) {
      Symbol* inner = find(child->symbol);
      if (!inner) return {};
      build(*inner);
      r = {true, inner->structure.get(), inner->doc->name()};
    } else if (child->group) {
      r.clip = child->group.get();
    } else {
      r.clip = nullptr;
    }
  }
  return r;
}

// --- the public face ---

AssetLibrary::AssetLibrary() : impl_(std::make_shared<Impl>()) {}

AssetLibrary::AssetLibrary(const std::string& artDirectory) : AssetLibrary() {
  load(artDirectory);
}

AssetLibrary::~AssetLibrary() = default;

bool AssetLibrary::load(const std::string& artDirectory) {
  namespace fs = std::filesystem;
  impl_->directory = artDirectory;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(artDirectory, ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".svg") files.push_back(it->path());
  if (ec) {
    impl_->report("the art directory " + artDirectory + " cannot be read: " + ec.message());
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string name = file.lexically_relative(artDirectory).generic_string();
    if (!in) {
      impl_->report(name + " cannot be read");
      continue;
    }
    impl_->addDocument(name, text.str());
  }
  return true;
}

bool AssetLibrary::addDocument(const std::string& fileName, const std::string& svgText) {
  return impl_->addDocument(fileName, svgText);
}

const std::string& AssetLibrary::directory() const {
  return impl_->directory;
}

void AssetLibrary::setRasterizer(std::shared_ptr<ArtRasterizer> rasterizer) {
  impl_->cache->setRasterizer(std::move(rasterizer));
  for (auto& [name, s] : impl_->symbols) s.bitmap.reset();
}

ArtCache& AssetLibrary::cache() const {
  return *impl_->cache;
}

bool AssetLibrary::has(std::string_view symbol) const {
  return impl_->find(symbol) != nullptr;
}

std::vector<std::string> AssetLibrary::symbols() const {
  std::vector<std::string> out;
  out.reserve(impl_->symbols.size());
  for (const auto& [name, s] : impl_->symbols) out.push_back(name);
  return out;
}

std::optional<SymbolInfo> AssetLibrary::info(std::string_view symbol,
                                             std::string_view childPath) const {
  const auto r = impl_->resolve(symbol, childPath);
  if (!r.found || !r.clip) return std::nullopt;
  SymbolInfo info;
  info.name =
      childPath.empty() ? std::string(symbol) : std::string(symbol) + "/" + std::string(childPath);
  info.file = r.file;
  info.totalFrames = static_cast<int>(r.clip->labels.size());
  info.autoPlay = r.clip->autoPlay;
  info.frameLabels = r.clip->labels;
  for (const auto& frame : r.clip->children) {
    auto& names = info.namedChildren.emplace_back();
    for (const auto& c : frame) names.push_back(c.name);
  }
  if (childPath.empty())
    if (const auto* s = impl_->find(symbol)) {
      info.bitmapWidth = s->bitmapWidth;
      info.bitmapHeight = s->bitmapHeight;
    }
  return info;
}

std::shared_ptr<Clip> AssetLibrary::createClip(std::string_view symbol) const {
  return impl_->createClip(symbol);
}

std::shared_ptr<PixelBuffer> AssetLibrary::createBitmapData(std::string_view symbol) const {
  return impl_->createBitmap(symbol);
}

bool AssetLibrary::verify(std::string_view symbol, int frames,
                          const std::vector<std::string>& labels,
                          const std::vector<std::string>& childPaths) const {
  std::vector<std::string> problems;
  const std::string sym(symbol);
  const auto top = info(symbol);
  if (!top) {
    problems.push_back("the symbol \"" + sym + "\" is missing");
  } else {
    if (top->totalFrames < frames)
      problems.push_back("\"" + sym + "\" has " + std::to_string(top->totalFrames) +
                         " frames, the game shows frame " + std::to_string(frames));
    for (const auto& label : labels) {
      const auto colon = label.rfind(':');
      const std::string path = colon == std::string::npos ? "" : label.substr(0, colon);
      const std::string name = colon == std::string::npos ? label : label.substr(colon + 1);
      const auto clip = path.empty() ? top : info(symbol, path);
      if (!clip)
        problems.push_back("\"" + sym + "\" has no clip \"" + path + "\" for the label \"" + name +
                           "\"");
      else if (clip->frameOf(name) == 0)
        problems.push_back("\"" + clip->name + "\" has no label \"" + name + "\"");
    }
    for (const auto& path : childPaths)
      if (!impl_->resolve(symbol, path).found)
        problems.push_back("\"" + sym + "\" has no child \"" + path + "\"");
  }
  for (const auto& p : problems) std::fprintf(stderr, "assets: %s\n", p.c_str());
  return problems.empty();
}

std::vector<std::string> AssetLibrary::validate() const {
  for (auto& [name, s] : impl_->symbols) impl_->build(s);
  return impl_->problems;
}

std::vector<std::string> AssetLibrary::problems() const {
  return impl_->problems;
}

void AssetLibrary::prepare(const std::vector<std::string>& symbols, double scale) const {
  std::set<const Structure*> seen;
  std::vector<const Structure*> todo;
  const auto add = [&](const std::string& name) {
    if (auto* s = impl_->find(name)) {
      impl_->build(*s);
      todo.push_back(s->structure.get());
    } else {
      impl_->report("asked to prepare the symbol \"" + name + "\", which the art does not have");
    }
  };
  for (const auto& name : symbols) add(name);
  while (!todo.empty()) {
    const Structure* st = todo.back();
    todo.pop_back();
    if (!st || !seen.insert(st).second) continue;
    for (const auto& piece : st->pieces) impl_->cache->prefetch(piece, scale);
    for (const auto& inner : st->instances)
      if (auto* s = impl_->find(inner)) {
        impl_->build(*s);
        todo.push_back(s->structure.get());
      }
    for (const auto& g : st->groups) todo.push_back(g.get());
  }
}

void AssetLibrary::poll() const {
  impl_->cache->poll();
}

std::size_t AssetLibrary::pendingRasters() const {
  return impl_->cache->pending();
}

}  // namespace engine
