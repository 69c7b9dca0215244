/*
 * Builds a timeline, and a description of its names, from one symbol or named group of an SVG
 * document. buildScope sorts the children into keyed frames and art that is there throughout, and
 * has visit walk each lot. Neighbouring plain art gathers in a Run that flush turns into one
 * drawing, while addStructural makes a placement of its own for each text field, hit area,
 * instance or named element, and calls buildScope again for a named group. Placements hold a key,
 * a position and a function that makes the node later, so those functions capture what they need
 * and not the XML. where_ and structure_ say which scope is being built, and have to be put back
 * when a nested one ends.
 */
#include "engine/assets/timeline_builder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace engine {

// "3" gives 3 to 3 and "3-6" gives 3 to 6, while "0", "6-3" and "-3" fail, the last because
// nothing stands before the dash. first and last may have been written even when the result is
// false, so use them only after true.
bool parseRange(std::string_view text, int& first, int& last) {
  text = svg::trim(text);
  const auto dash = text.find('-');
  const auto read = [](std::string_view s, int& out) {
    s = svg::trim(s);
    // Six digits at most, so the sum below cannot overflow an int.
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

namespace {

std::string attr(pugi::xml_node node, const char* name) {
  return node.attribute(name).value();
}

bool truthy(pugi::xml_node node, const char* name) {
  auto a = node.attribute(name);
  // A missing attribute is false, but one that is present and empty is true, so data-multiline=""
  // switches it on.
  if (!a) return false;
  const std::string_view v = svg::trim(a.value());
  return v.empty() || v == "true" || v == "1" || v == "yes";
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
  // The second column measured against the turned axes: along its own axis it is the y scale,
  // along the other one the skew. scaleX comes from a length and is not negative, so a mirror
  // image shows up here: scale(-1, 1) comes out as a rotation of 180 with scaleY -1.
  const double sy = -sn * c + cs * d;
  const double skew = cs * c + sn * d;
  // Sines and roots leave values such as 0.9999999999; snapping them gives unscaled and unturned
  // art exactly 1 and 0.
  const auto clean = [](double v, double to) { return std::abs(v - to) < 1e-9 ? to : v; };
  p.scaleX = clean(sx, 1);
  p.scaleY = clean(sy, 1);
  p.rotation = clean(theta * 180 / M_PI, 0);
  // p is filled in either way. On false it lacks only the skew, and the caller reports that and
  // still uses the rest.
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
    // A space is written only once another character follows, so a run of blanks or line breaks
    // becomes a single space.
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
  // Only direct <tspan> children make lines. Once there is one, text outside the spans is not
  // used; words in deeper elements are gathered into the line they sit in.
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

}  // namespace

// Everything a text field needs, copied out of the XML so that the create function can hold it by
// value. The numbers here stand when the attributes are missing or unreadable.
struct TextSpec {
  TextFormat format;
  double width = 100, height = 40;
  std::string text;
  bool multiline = false, editable = false, wordWrap = false, selectable = true;
  bool autoSize = false;
  std::size_t maxChars = 0;
};

TimelineBuilder::Result TimelineBuilder::buildScope(pugi::xml_node scope, const svg::Props& props,
                                                    const svg::DrawStyle& style,
                                                    const std::string& where) {
  Result result{std::make_shared<Timeline>(), std::make_shared<SymbolStructure>()};
  // A named group inside this scope comes back into this method through addStructural, so the
  // outer values are kept here and restored before the return. Without that, later art of the
  // outer scope would be listed under the inner one.
  const std::string outerWhere = where_;
  SymbolStructure* const outerStructure = structure_;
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
    // Children with a data-frame become keys. The others lie below all keys when they come before
    // the first one and above all keys when they come after it, even if they stand between two
    // keys. A child whose range cannot be read is dropped, not shown throughout.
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
  // Stable, so that of two keys starting on the same frame the one later in the document also
  // comes later here, and wins in the loop over the frames.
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
  // The opening tag is made from the properties after visibility has gone, and depth counts the
  // tags to close again, so the order of these lines matters.
  dropVisibility(base.props);
  base.open = svg::groupFor(base.props);
  base.depth = base.open.empty() ? 0 : 1;

  // Each part is built once and copied into every frame that shows it. Its keys are then the same
  // from frame to frame, which is what keeps its nodes in place.
  const Part belowPart = buildPart(below, base);
  const Part abovePart = buildPart(above, base);
  std::vector<Part> keyParts;
  for (const auto& k : keys) keyParts.push_back(buildFrame(k.node, base));

  // A scope without keys still has one frame, holding the art that is always there.
  int total = 1;
  for (const auto& k : keys) total = std::max(total, k.last);
  std::set<std::string> labels;
  auto& frames = result.timeline->frames;
  frames.resize(static_cast<std::size_t>(total));
  result.structure->labels.resize(frames.size());
  result.structure->children.resize(frames.size());
  for (int f = 1; f <= total; ++f) {
    const Part* key = nullptr;
    // The last key that starts at or before f is shown, whether or not its range reaches f. With
    // keys 1 and 5-6, the first drawing also fills frames 2 to 4. The end of a range only
    // lengthens the timeline and serves the overlap report above.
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
        // The count restarts on every frame, and the parts come in a fixed order. Two equal
        // drawings with key "art:5|" become "art:5|#0" and "art:5|#1", and get the same numbers
        // again on the next frame.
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
    // Masks keep their keys without a number, because clipped nodes hold exactly that key in
    // maskKey. The same mask may come from several parts, and the set lets it in once.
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

TimelineBuilder::Part TimelineBuilder::buildFrame(pugi::xml_node frame, const Ctx& ctx) {
  Part out;
  Run run;
  if (isStructural(frame))
    lib_.report(at(frame) + ": a frame is a plain group; put names and the like inside it");
  // The frame's group is entered and not visited: its transform, opacity and clip path reach its
  // children, and visit does not complain about its data-frame.
  const Ctx inner = enter(frame, ctx, out);
  for (auto child = frame.first_child(); child; child = child.next_sibling())
    visit(child, inner, out, run);
  flush(run, out);
  return out;
}

TimelineBuilder::Part TimelineBuilder::buildPart(const std::vector<pugi::xml_node>& nodes,
                                                 const Ctx& ctx) {
  Part out;
  Run run;
  for (auto n : nodes) visit(n, ctx, out, run);
  // Art still waiting in the run would be lost without this. As each part has a run of its own, no
  // drawing spans two parts.
  flush(run, out);
  return out;
}

std::string TimelineBuilder::instanceSymbol(pugi::xml_node node) const {
  // data-instance has the first word, even on a <use>; otherwise a <use> counts when it points at
  // an element with data-symbol. An empty result means that the node is no instance.
  if (auto a = node.attribute("data-instance")) return a.value();
  if (std::string_view(node.name()) == "use")
    if (auto target = doc_.hrefTarget(node); target && target.attribute("data-symbol"))
      return target.attribute("data-symbol").value();
  return {};
}

bool TimelineBuilder::isStructural(pugi::xml_node node) const {
  return node.attribute("data-name") || node.attribute("data-text") || node.attribute("data-hit") ||
         !instanceSymbol(node).empty();
}

// Looks below the node and not at the node itself, which visit has tested already. Symbols, hidden
// elements and definitions are passed over, since names inside them place nothing here.
bool TimelineBuilder::holdsStructure(pugi::xml_node node) const {
  for (auto child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || svg::isNonRendering(child.name()) ||
        child.attribute("data-symbol") || svg::isHidden(child))
      continue;
    if (isStructural(child) || holdsStructure(child)) return true;
  }
  return false;
}

bool TimelineBuilder::visibleAfter(pugi::xml_node node, bool inherited) const {
  // The node's own setting beats the inherited one, so a visible child can sit in a hidden group.
  // Any value other than "visible" hides.
  if (auto v = svg::property(node, "visibility")) return svg::trim(*v) == "visible";
  return inherited;
}

void TimelineBuilder::visit(pugi::xml_node node, const Ctx& ctx, Part& out, Run& run) {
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
  // With no named element inside, the whole subtree goes into the drawing as it is. Otherwise the
  // group is opened up, and its children share the same run, so plain art on both sides of a
  // group's edge can still become one drawing.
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
TimelineBuilder::Ctx TimelineBuilder::enter(pugi::xml_node node, const Ctx& ctx, Part& out) {
  Ctx inner = ctx;
  // The group's effect is kept twice. m, alpha and visible are for named nodes, which are placed
  // by numbers; open is for plain art, which is drawn inside the group's own tags. A change to one
  // has to be made to the other.
  inner.m = ctx.m * svg::transformOf(node);
  inner.open += svg::wrapperFor(node);
  // Has to keep step with the tags in open, because addArt writes this many closing tags after
  // each element.
  ++inner.depth;
  inner.alpha *= svg::opacityOf(node);
  inner.visible = visibleAfter(node, ctx.visible);
  inner.style.update(node);
  svg::mergeInherited(inner.props, node);
  dropVisibility(inner.props);
  inner.wrappers.push_back(node);
  if (auto clip = svg::property(node, "clip-path")) {
    const std::string id = svg::urlId(*clip);
    // The clip path is placed in the group's space with its transform already applied, hence
    // inner.m. If no mask comes of it, the mask from outside stays in force.
    const std::string key = id.empty() ? std::string{} : addMask(node, id, inner.m, out);
    if (!key.empty()) {
      if (!ctx.maskKey.empty())
        lib_.report(at(node) + ": a clip path inside another; only the inner one clips");
      inner.maskKey = key;
    }
  }
  return inner;
}

void TimelineBuilder::addArt(pugi::xml_node node, const Ctx& ctx, Part& out, Run& run) {
  if (std::string_view(node.name()) == "use")
    if (auto part = doc_.hrefTarget(node); part && (isStructural(part) || holdsStructure(part)))
      lib_.report(at(node) + ": uses #" + std::string(part.attribute("id").value()) +
                  ", which has named children; only a symbol's children can be reached, so "
                  "make it a symbol");
  // The box is in the coordinates of the scope, since ctx.m holds the transforms of all groups
  // entered so far. An element with an empty box adds nothing to the drawing.
  const Rect r = svg::drawingBounds(doc_, node, ctx.m, ctx.style);
  if (r.empty()) return;
  // One drawing becomes one node with one mask, so a change of mask ends the run.
  if (!run.roots.empty() && run.maskKey != ctx.maskKey) flush(run, out);
  run.maskKey = ctx.maskKey;
  // A clip path on plain art stays in its drawing: nothing moves under it.
  run.body += ctx.open;
  svg::serialize(node, run.body);
  // Every element brings its own wrappers and closes them, so elements from different groups can
  // follow each other in one body.
  for (int i = 0; i < ctx.depth; ++i) run.body += "</g>";
  run.bounds = run.bounds.united(r);
  run.roots.push_back(node);
  run.wrappers.insert(run.wrappers.end(), ctx.wrappers.begin(), ctx.wrappers.end());
}

void TimelineBuilder::flush(Run& run, Part& out) {
  // Nothing gathered means nothing to do, so callers may flush at any point.
  if (run.roots.empty()) return;
  std::string body = doc_.styleSheets() + svg::defsFor(doc_, run.roots, run.wrappers) + run.body;
  auto piece = lib_.intern(doc_.name() + ": " + where_, std::move(body), run.bounds);
  structure_->pieces.push_back(piece);
  Placement p;
  // The mask is part of the key: the same drawing under another mask must be another node, as a
  // node is given its mask when it is made.
  p.key = "art:" + std::to_string(piece->serial) + "|" + run.maskKey;
  p.create = [piece, cache = lib_.cache, maskKey = run.maskKey]() -> NodePtr {
    auto n = std::make_shared<ArtNode>(piece, cache);
    n->maskKey = maskKey;
    return n;
  };
  out.placements.push_back(std::move(p));
  // Starts afresh, so the next drawing takes over neither the box nor the mask of this one.
  run = Run{};
}

// Returns the key that clipped nodes must carry, or an empty string when no mask can be made.
// owner serves the report only; space is the coordinate system of the element that is clipped.
std::string TimelineBuilder::addMask(pugi::xml_node owner, const std::string& clipId,
                                     const Matrix& space, Part& out) {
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
  // Nine significant digits absorb small rounding differences between frames. A clip path "c"
  // moved by (10, 20) gets the key "mask:c@1,0,10,0,1,20". Six numbers of at most 16 characters
  // with their separators fit into the buffer.
  std::snprintf(where, sizeof where, "@%.9g,%.9g,%.9g,%.9g,%.9g,%.9g", m[0], m[1], m[2], m[3], m[4],
                m[5]);
  Placement p;
  p.key = "mask:" + clipId + where;
  p.name = attr(clip, "data-name");
  // A second element clipped by the same path in the same place shares the first one's mask.
  // Returning before the lines below also keeps its name from being listed twice.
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
  // A data-name on the clip path itself lists the mask among the named children, with no symbol or
  // group behind it.
  if (!p.name.empty()) out.named.push_back({p.name, {}, nullptr});
  out.masks.push_back(p);
  return p.key;
}

TextSpec TimelineBuilder::textSpec(pugi::xml_node node, const Ctx& ctx) const {
  // Inherited properties come first and the element's own are merged over them, so a font set on a
  // group reaches the text inside it.
  svg::Props props = ctx.props;
  svg::mergeInherited(props, node);
  TextSpec t;
  std::string family = propOr(props, "font-family", "Andika");
  // Only the first family of the list is used, without its quotes: "'Open Face', serif" becomes
  // Open Face.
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
  // Numeric weights count as bold from 600 to 900; 500 is still normal.
  t.format.bold = weight == "bold" || weight == "bolder" ||
                  (!weight.empty() && weight[0] >= '6' && weight[0] <= '9' && weight.size() == 3);
  t.format.leading = svg::parseLength(attr(node, "data-leading"), 0);
  t.width = svg::parseLength(attr(node, "data-width"), t.width);
  t.height = svg::parseLength(attr(node, "data-height"), t.height);
  t.multiline = truthy(node, "data-multiline");
  t.editable = truthy(node, "data-editable");
  // Wrapping follows data-multiline unless data-wrap says otherwise, while a field is selectable
  // unless data-selectable says no.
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

void TimelineBuilder::addStructural(pugi::xml_node node, const Ctx& ctx, Part& out, Run& run) {
  // Art gathered so far has to become a placement before this one is added, or it would end up
  // above the named element instead of beneath it.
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
  // The element's place in the source tells unnamed elements apart in their keys.
  const std::string offset = std::to_string(node.offset_debug());

  if (node.attribute("data-text")) {
    const TextSpec spec = textSpec(node, ctx);
    placed = placed * Matrix::translation(svg::parseLength(attr(node, "x"), 0),
                                          svg::parseLength(attr(node, "y"), 0));
    // A named field is known by its name alone, so a field "score" drawn on two keyframes under
    // the same mask is one node. An unnamed one is the same only if it is the same element.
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
    // The shapes are taken in the element's own coordinates, because the placement applies the
    // transform. Using it here too would move the area twice.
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
    // A missing symbol is reported, but the placement is made all the same, so its name still
    // appears in the structure.
    if (!lib_.find(symbol))
      lib_.report(at(node) + ": places the symbol \"" + symbol + "\", which the art does not have");
    info.symbol = symbol;
    structure_->instances.push_back(symbol);
    p.key = "clip:" + name + ":" + symbol;
    // The create function holds the library weakly and so does not keep it alive. Once the library
    // is gone, an empty Clip takes the symbol's place.
    std::weak_ptr<AssetLibrary::Impl> weak = lib_.weak_from_this();
    p.create = [weak, symbol, maskKey]() -> NodePtr {
      auto lib = weak.lock();
      if (!lib) return std::make_shared<Clip>();
      auto clip = lib->createClip(symbol);
      // createClip can return clips of different types, and the mask is set only on one that can
      // hold it.
      if (auto* m = dynamic_cast<TimelineMasked*>(clip.get())) m->maskKey = maskKey;
      return clip;
    };
  } else if (element == "g") {
    svg::Props props = ctx.props;
    svg::mergeInherited(props, node);
    svg::DrawStyle style = ctx.style;
    style.update(node);
    const std::string where = where_ + "/" + name;
    // Only properties and style go into the nested scope. The group's transform, opacity and
    // visibility stay on its placement, where code can change them. When the call returns,
    // structure_ is the outer structure again, so the group is listed under its parent.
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
    // The placement applies these four, so leaving them in the drawing would apply them twice: an
    // opacity of 0.5 would show as 0.25. The same goes for the x and y of a <use>, which are
    // already part of placed.
    options.skipTop = {"transform", "clip-path", "opacity", "visibility"};
    if (isUse) options.skipTop.insert(options.skipTop.end(), {"x", "y"});
    svg::serialize(node, drawing, options);
    if (!ctx.props.empty()) drawing += "</g>";
    body += svg::defsFor(doc_, {node}, ctx.wrappers) + drawing;
    auto piece = lib_.intern(doc_.name() + ": " + where_ + "/" + name, std::move(body), bounds);
    structure_->pieces.push_back(piece);
    // Name and drawing together make the key, so the same name on a different drawing is a new
    // node.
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
  // An unnamed element is placed but not listed, as there is no name to reach it by.
  if (!name.empty()) out.named.push_back(std::move(info));
}
}  // namespace engine
