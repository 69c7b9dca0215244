/*
 * Parses one SVG file into a pugixml tree and answers what cutting a drawing out of it takes:
 * elements by id, inherited presentation, markup with the definitions it uses, boxes and outlines.
 * Document::parse has to come first, since it indexes the ids and writes the style sheet's class
 * rules into the tree as attributes, where the later queries find them. Those queries only read
 * the tree, and the nodes they pass around are handles into it, so they last no longer than the
 * Document. Boxes and outlines come from two recursive walks that carry a matrix down through
 * groups and <use> references.
 */
#include "engine/assets/svg_document.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "engine/display/text_field.h"

namespace engine::svg {

namespace {

// Counts nested groups as well as uses. It also ends the walk when a <use> points at one of its
// own ancestors, which would otherwise recurse without end.
constexpr int kMaxDepth = 64;  // uses of uses of uses...

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool isDataAttribute(std::string_view name) {
  return startsWith(name, "data-");
}

// Presentation properties that children inherit.
bool isInheritedProperty(std::string_view name) {
  // Opacity, transform and filter are missing on purpose: they act on the element that carries
  // them and are not inherited, so passing them down would apply them twice.
  static constexpr std::string_view names[] = {"fill",
                                               "fill-opacity",
                                               "fill-rule",
                                               "stroke",
                                               "stroke-width",
                                               "stroke-opacity",
                                               "stroke-linecap",
                                               "stroke-linejoin",
                                               "stroke-miterlimit",
                                               "stroke-dasharray",
                                               "stroke-dashoffset",
                                               "font-family",
                                               "font-size",
                                               "font-weight",
                                               "font-style",
                                               "font-variant",
                                               "text-anchor",
                                               "letter-spacing",
                                               "word-spacing",
                                               "color",
                                               "visibility",
                                               "paint-order",
                                               "clip-rule",
                                               "shape-rendering",
                                               "image-rendering",
                                               "text-rendering",
                                               "dominant-baseline",
                                               "direction",
                                               "writing-mode",
                                               "marker-start",
                                               "marker-mid",
                                               "marker-end"};
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Keeps each name once, with the last value set. groupFor writes these pairs as attributes, and a
// repeated attribute would make its XML ill-formed.
void setProp(Props& props, std::string_view name, std::string_view value) {
  for (auto& [n, v] : props)
    if (n == name) {
      v = std::string(value);
      return;
    }
  props.emplace_back(std::string(name), std::string(value));
}

// Walks in document order, and emplace leaves an existing entry alone, so the first element wins
// when an id is repeated.
void collectIds(pugi::xml_node node, std::unordered_map<std::string, pugi::xml_node>& ids) {
  for (auto child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (auto id = child.attribute("id")) ids.emplace(id.value(), child);
    collectIds(child, ids);
  }
}

// Gathers the bare text of the <style> elements for parseClassRules, in document order because
// later rules override earlier ones.
void styleText(pugi::xml_node node, std::string& out) {
  for (auto child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (std::strcmp(child.name(), "style") == 0) {
      for (auto t = child.first_child(); t; t = t.next_sibling()) out += t.value();
      out += '\n';
    } else {
      styleText(child, out);
    }
  }
}

// Rules of plain class selectors (".rim { stroke: ... }"), in order.
using ClassRules = std::vector<std::pair<std::string, Props>>;

// Reads only what applyClassRules can apply. Text with a missing brace ends the reading, and the
// rules found up to there are kept.
ClassRules parseClassRules(std::string_view css) {
  ClassRules rules;
  while (!css.empty()) {
    // Only a comment ahead of the next brace is skipped here; one inside a declaration block goes
    // to parseStyle with the block. An unclosed comment ends the sheet.
    if (const auto c = css.find("/*"); c != std::string_view::npos && c < css.find('{')) {
      const auto end = css.find("*/", c + 2);
      css = end == std::string_view::npos ? std::string_view{} : css.substr(end + 2);
      continue;
    }
    const auto open = css.find('{');
    const auto close = css.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) break;
    const std::string_view selectors = css.substr(0, open);
    const auto decls = parseStyle(css.substr(open + 1, close - open - 1));
    css = css.substr(close + 1);
    std::string_view rest = selectors;
    // Each selector in the list gets its own copy of the declarations. From ".rim, .rim:hover, g"
    // only "rim" becomes a rule: the second has a ':' after its first character and the third does
    // not start with a dot.
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      const std::string_view sel = trim(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
      if (sel.size() < 2 || sel[0] != '.') continue;
      if (sel.find_first_of(" .:#>[+~", 1) != std::string_view::npos) continue;
      rules.emplace_back(std::string(sel.substr(1)), Props(decls.begin(), decls.end()));
    }
  }
  return rules;
}

// Compares whole words, so "rim" is found in "dark rim" but not in "rimmed".
bool hasClass(std::string_view classes, std::string_view name) {
  std::size_t i = 0;
  while (i < classes.size()) {
    while (i < classes.size() && classes[i] == ' ') ++i;
    // The last word has no space after it; min turns the npos of that search into the end of the
    // string.
    const std::size_t j = std::min(classes.find(' ', i), classes.size());
    if (classes.substr(i, j - i) == name) return true;
    i = j;
  }
  return false;
}

// What the style sheet says becomes attributes, so the boxes and the text
// fields worked out here see it too (a style attribute still wins).
void applyClassRules(pugi::xml_node node, const ClassRules& rules) {
  for (auto child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (auto cls = child.attribute("class"))
      for (const auto& [name, props] : rules)
        if (hasClass(cls.value(), name))
          for (const auto& [prop, value] : props) {
            // An attribute already there is overwritten, as a style sheet outranks presentation
            // attributes in CSS. Between rules the sheet's order decides, not the order in the
            // class attribute: with ".a" filling red and then ".b" filling blue, class="b a" ends
            // up blue.
            auto a = child.attribute(prop.c_str());
            if (!a) a = child.append_attribute(prop.c_str());
            a.set_value(value.c_str());
          }
    applyClassRules(child, rules);
  }
}

// Unlike styleText, this keeps the elements with their tags, ready to be put into a piece's
// markup.
void collectStyleSheets(pugi::xml_node node, std::string& out) {
  for (auto child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (std::strcmp(child.name(), "style") == 0)
      serialize(child, out);
    else
      collectStyleSheets(child, out);
  }
}

// Ids in an attribute value: "#id" of an href, url(#id) anywhere.
void referencesIn(std::string_view name, std::string_view value, std::vector<std::string>& out) {
  // An href names one element with its whole value, while other attributes may hold several
  // references: "fill:url(#a);filter:url(#b)" in a style gives "a" and "b".
  if ((name == "href" || name == "xlink:href") && startsWith(value, "#")) {
    out.emplace_back(value.substr(1));
    return;
  }
  for (std::size_t at = value.find("url("); at != std::string_view::npos;
       at = value.find("url(", at + 4)) {
    std::string id = urlId(value.substr(at));
    if (!id.empty()) out.push_back(std::move(id));
  }
}

// With `deep` false only the node's own attributes count and its children are not visited, which
// suits a group of which only the wrapper tag is written.
void referencesOf(pugi::xml_node node, bool deep, std::vector<std::string>& out) {
  if (node.type() != pugi::node_element) return;
  for (auto a = node.first_attribute(); a; a = a.next_attribute())
    // A group's clip path is a mask of its own (wrapperFor leaves it out).
    if (deep || std::strcmp(a.name(), "clip-path") != 0) referencesIn(a.name(), a.value(), out);
  if (!deep) return;
  for (auto child = node.first_child(); child; child = child.next_sibling())
    referencesOf(child, true, out);
}

double num(pugi::xml_node node, const char* name, double fallback = 0) {
  auto a = node.attribute(name);
  return a ? parseLength(a.value(), fallback) : fallback;
}

// The larger of the two axis scales, used to carry a stroke's reach into the target space. With
// m[0] = 2, m[4] = 3 and zeros in m[1] and m[3] it is 3.
double maxScaleOf(const Matrix& m) {
  return std::max(std::hypot(m[0], m[3]), std::hypot(m[1], m[4]));
}

// Joins the text of nested elements such as <tspan> without separators; bounds only needs the
// number of characters.
void textOf(pugi::xml_node node, std::string& out) {
  for (auto child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      out += child.value();
    else if (child.type() == pugi::node_element)
      textOf(child, out);
  }
}

// Declared ahead because bounds and childrenBounds call each other. `own` matters for the starting
// node, and for a <use> there it drops x and y too; children always have their own transforms
// applied.
Rect bounds(const Document& doc, pugi::xml_node node, const Matrix& toSpace, DrawStyle style,
            int depth, bool own = true);

Rect childrenBounds(const Document& doc, pugi::xml_node node, const Matrix& m,
                    const DrawStyle& style, int depth) {
  Rect r;
  for (auto child = node.first_child(); child; child = child.next_sibling())
    r = r.united(bounds(doc, child, m, style, depth + 1));
  return r;
}

// `style` is taken by value, so what a node sets reaches its descendants but not its siblings. A
// filter enlarges the finished box: 100 x 50 becomes 122 x 62.
Rect bounds(const Document& doc, pugi::xml_node node, const Matrix& toSpace, DrawStyle style,
            int depth, bool own) {
  if (node.type() != pugi::node_element || depth > kMaxDepth) return {};
  const std::string_view name = node.name();
  if (isForeign(name) || isNonRendering(name) || isHidden(node)) return {};
  style.update(node);
  // The node's own transform acts on its coordinates first and `toSpace` after it; swapping the
  // factors would misplace anything under a scaled or rotated parent.
  const Matrix m = own ? toSpace * transformOf(node) : toSpace;
  Rect r;
  if (name == "g" || name == "a" || name == "switch" || name == "symbol" || name == "svg") {
    r = childrenBounds(doc, node, m, style, depth);
  } else if (name == "use") {
    // The target takes its style from the <use>, not from the place where it is defined. The x and
    // y shift happens inside the use's own transform, and a reference that finds nothing leaves
    // the box empty.
    if (auto target = doc.hrefTarget(node))
      r = bounds(doc, target, own ? m * Matrix::translation(num(node, "x"), num(node, "y")) : m,
                 style, depth + 1);
  } else if (name == "image") {
    r = m.applyToRect({num(node, "x"), num(node, "y"), num(node, "width"), num(node, "height")});
  } else if (name == "text") {
    // Words in plain art are rare (what the child reads is a text field);
    // a wide guess keeps them whole.
    std::string text;
    textOf(node, text);
    // In SVG x and y may be lists with a position per character; the first number places the whole
    // line.
    const auto xs = parseNumbers(node.attribute("x").value());
    const auto ys = parseNumbers(node.attribute("y").value());
    const double x = xs.empty() ? 0 : xs[0], y = ys.empty() ? 0 : ys[0];
    const double fs = style.fontSize;
    // Ten characters at font size 20 give 0.7 * 20 * 10 + 20 = 160. With the default anchor the
    // box then runs from x - 10 to x + 160, and from y - 24 to y + 12.
    const double w = 0.7 * fs * static_cast<double>(utf8::count(text)) + fs;
    const double left = style.textAnchor == "middle" ? x - w / 2
                        : style.textAnchor == "end"  ? x - w
                                                     : x - fs / 2;
    r = m.applyToRect({left, y - 1.2 * fs, w + fs / 2, 1.8 * fs});
  } else {
    const Path p = shapePath(node);
    if (p.empty()) return {};
    // The path is transformed before its box is taken, which fits a rotated shape more closely
    // than mapping a finished box would.
    r = controlBounds(transformed(p, m));
    if (style.stroke) {
      // A straight line has no area but its stroke does.
      const double half = style.strokeWidth / 2;
      // A mitred corner can reach the miter limit times half the stroke width. The floor of 1.5
      // covers square caps, whose corners lie about 1.42 half widths away. A width of 4 with limit
      // 4 at scale 2 adds 2 * 4 * 2 = 16 on each side.
      const double reach =
          half * (style.miterJoin ? std::max(style.miterLimit, 1.5) : 1.5) * maxScaleOf(m);
      r = {r.x - reach, r.y - reach, r.width + 2 * reach, r.height + 2 * reach};
    }
    // Leaves before the filter margin below, which would give a size to a shape that covers
    // nothing.
    if (r.empty()) return {};
  }
  // The default filter region reaches a tenth of the box beyond each side.
  if (node.attribute("filter") || property(node, "filter"))
    r = {r.x - r.width * 0.1 - 1, r.y - r.height * 0.1 - 1, r.width * 1.2 + 2, r.height * 1.2 + 2};
  return r;
}

// Collects outlines regardless of fill or stroke, and enters <clipPath>, which bounds skips. An
// element that is neither a listed container, a <use> nor a basic shape adds nothing, and its
// children are not visited.
void geometry(const Document& doc, pugi::xml_node node, const Matrix& toSpace,
              std::vector<Path>& out, int depth, bool own = true) {
  if (node.type() != pugi::node_element || depth > kMaxDepth) return;
  const std::string_view name = node.name();
  if (isForeign(name) || isHidden(node)) return;
  const Matrix m = own ? toSpace * transformOf(node) : toSpace;
  if (name == "g" || name == "a" || name == "clipPath" || name == "symbol") {
    for (auto child = node.first_child(); child; child = child.next_sibling())
      geometry(doc, child, m, out, depth + 1);
  } else if (name == "use") {
    if (auto target = doc.hrefTarget(node))
      geometry(doc, target, own ? m * Matrix::translation(num(node, "x"), num(node, "y")) : m, out,
               depth + 1);
  } else {
    Path p = shapePath(node);
    if (!p.empty()) out.push_back(transformed(p, m));
  }
}

}  // namespace

// --- document ---

bool Document::parse(std::string name, const std::string& text, std::string& error) {
  // The name is set before anything can fail, while `error` is written only on failure. pugixml
  // copies the buffer, so `text` need not outlive the call.
  name_ = std::move(name);
  const auto result = xml_.load_buffer(text.data(), text.size());
  if (!result) {
    error = std::string(result.description()) + " at byte " + std::to_string(result.offset);
    return false;
  }
  if (std::strcmp(root().name(), "svg") != 0) {
    error = "the root element is not <svg>";
    return false;
  }
  // The index must be emptied first: collectIds never replaces an entry, so ids from an earlier
  // parse would hide the new ones. Starting at the document rather than the root element lets the
  // root's own id be found.
  ids_.clear();
  collectIds(xml_, ids_);
  styleSheets_.clear();
  collectStyleSheets(root(), styleSheets_);
  std::string css;
  styleText(root(), css);
  if (!css.empty()) applyClassRules(root(), parseClassRules(css));
  return true;
}

// An unknown id gives a null node, which callers test before use.
pugi::xml_node Document::byId(std::string_view id) const {
  auto it = ids_.find(std::string(id));
  return it == ids_.end() ? pugi::xml_node{} : it->second;
}

// A plain href wins over xlink:href. Without either, or when the value points outside this file,
// the result is a null node.
pugi::xml_node Document::hrefTarget(pugi::xml_node node) const {
  auto href = node.attribute("href");
  if (!href) href = node.attribute("xlink:href");
  const std::string_view v = href.value();
  return startsWith(v, "#") ? byId(v.substr(1)) : pugi::xml_node{};
}

// --- presentation ---

std::optional<std::string> property(pugi::xml_node node, std::string_view name) {
  if (auto style = node.attribute("style"))
    for (auto& [n, v] : parseStyle(style.value()))
      if (n == name) return v;
  // An attribute that is present but empty gives an empty string, not nullopt; DrawStyle::update
  // counts such a stroke as no stroke.
  for (auto a = node.first_attribute(); a; a = a.next_attribute())
    if (name == a.name()) return std::string(a.value());
  return std::nullopt;
}

// The style attribute is merged second so that its values replace those of the presentation
// attributes.
void mergeInherited(Props& props, pugi::xml_node node) {
  for (auto a = node.first_attribute(); a; a = a.next_attribute())
    if (isInheritedProperty(a.name())) setProp(props, a.name(), a.value());
  if (auto style = node.attribute("style"))
    for (auto& [n, v] : parseStyle(style.value()))
      if (isInheritedProperty(n)) setProp(props, n, v);
}

// Collects the ancestors from the node upwards and merges them in reverse, so the nearest one
// wins: a blue group inside a red root gives blue. The node itself is included.
Props inheritedAt(pugi::xml_node node) {
  std::vector<pugi::xml_node> chain;
  for (auto n = node; n && n.type() == pugi::node_element; n = n.parent()) chain.push_back(n);
  Props props;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) mergeInherited(props, *it);
  return props;
}

// Returns only the opening tag, so whoever uses a non-empty result has to write the closing one.
std::string groupFor(const Props& props) {
  if (props.empty()) return {};
  std::string out = "<g";
  for (const auto& [n, v] : props) {
    out += ' ';
    out += n;
    out += "=\"";
    out += escape(v);
    out += '"';
  }
  out += '>';
  return out;
}

std::string wrapperFor(pugi::xml_node node) {
  std::string out = "<g";
  for (auto a = node.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view n = a.name();
    // The class, style, transform and opacity attributes stay, so the wrapper still looks and sits
    // like the node. Dropping the id avoids having it twice when the node is also written among
    // the definitions.
    if (n == "id" || n == "clip-path" || isDataAttribute(n) || isForeign(n) ||
        startsWith(n, "xmlns"))
      continue;
    // Only a group's own meaning survives (a nested <svg>'s box does not).
    if (std::strcmp(node.name(), "g") != 0 &&
        (n == "x" || n == "y" || n == "width" || n == "height" || n == "viewBox"))
      continue;
    out += ' ';
    out += n;
    out += "=\"";
    out += escape(a.value());
    out += '"';
  }
  out += '>';
  return out;
}

// Opacity is the element's own and not inherited, so a caller combining groups has to multiply.
// Values are held to 0 to 1, so "1.5" counts as 1.
double opacityOf(pugi::xml_node node) {
  const auto v = property(node, "opacity");
  return v ? std::clamp(parseLength(*v, 1), 0.0, 1.0) : 1.0;
}

// Looks at this node only. Descendants of a hidden group are left out because bounds and geometry
// do not go into it.
bool isHidden(pugi::xml_node node) {
  const auto v = property(node, "display");
  return v && trim(*v) == "none";
}

Matrix transformOf(pugi::xml_node node) {
  auto a = node.attribute("transform");
  return a ? parseTransform(a.value()) : Matrix{};
}

// Accepts quotes and surrounding spaces: url(#rim) and url( '#rim' ) both give "rim", while
// url(other.svg#rim) gives "" because it does not start with '#'.
std::string urlId(std::string_view value) {
  value = trim(value);
  if (!startsWith(value, "url(")) return {};
  const auto close = value.find(')');
  if (close == std::string_view::npos) return {};
  std::string_view inner = trim(value.substr(4, close - 4));
  if (!inner.empty() && (inner.front() == '"' || inner.front() == '\'')) {
    inner.remove_prefix(1);
    // The check matters when a lone quote is all there is: shortening an empty view is undefined.
    if (!inner.empty()) inner.remove_suffix(1);
  }
  return startsWith(inner, "#") ? std::string(inner.substr(1)) : std::string{};
}

bool isNonRendering(std::string_view e) {
  static constexpr std::string_view names[] = {
      "defs",   "clipPath", "mask",  "pattern",  "linearGradient", "radialGradient",
      "filter", "marker",   "style", "title",    "desc",           "metadata",
      "script", "symbol",   "font",  "font-face"};
  return std::find(std::begin(names), std::end(names), e) != std::end(names);
}

// Names without a prefix belong to SVG. Declarations such as xmlns:xlink count as foreign too,
// since their prefix is "xmlns".
bool isForeign(std::string_view name) {
  const auto colon = name.find(':');
  if (colon == std::string_view::npos) return false;
  const auto prefix = name.substr(0, colon);
  return prefix != "xlink" && prefix != "xml";
}

// --- serialising ---

std::string escape(std::string_view text) {
  // Serves text and attribute values alike. Single quotes can stay because attributes are always
  // written in double quotes here.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {
// Comments and processing instructions fall to the default case and are dropped. `top` is true
// only for the element serialize was called with.
void serializeNode(pugi::xml_node node, std::string& out, const SerializeOptions& options,
                   bool top) {
  switch (node.type()) {
    case pugi::node_pcdata:
      out += escape(node.value());
      return;
    case pugi::node_cdata:
      out += "<![CDATA[";
      out += node.value();
      out += "]]>";
      return;
    case pugi::node_element:
      break;
    default:
      return;
  }
  const std::string_view name = node.name();
  if (isForeign(name)) return;
  // Drops the element with everything in it, at any depth, the top one included.
  if (options.skipHitAreas && node.attribute("data-hit")) return;
  out += '<';
  out += name;
  for (auto a = node.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view n = a.name();
    // Namespace declarations go, but xlink:href stays, so the markup around a serialised piece has
    // to declare the xlink prefix.
    if (isDataAttribute(n) || isForeign(n) || startsWith(n, "xmlns")) continue;
    if (top &&
        std::find(options.skipTop.begin(), options.skipTop.end(), n) != options.skipTop.end())
      continue;
    out += ' ';
    out += n;
    out += "=\"";
    out += escape(a.value());
    out += '"';
  }
  if (!node.first_child()) {
    out += "/>";
    return;
  }
  out += '>';
  for (auto child = node.first_child(); child; child = child.next_sibling())
    serializeNode(child, out, options, false);
  out += "</";
  out += name;
  out += '>';
}
}  // namespace

// Appends to `out` without clearing it, so several elements can be written one after another.
void serialize(pugi::xml_node node, std::string& out, const SerializeOptions& options) {
  serializeNode(node, out, options, true);
}

// Follows references with a work list. If a root's fill names gradient "a" and "a" has an href to
// "b", both are written. The roots themselves are written only if something refers to them.
std::string defsFor(const Document& doc, const std::vector<pugi::xml_node>& roots,
                    const std::vector<pugi::xml_node>& attributeOnly) {
  std::vector<std::string> todo;
  for (auto n : roots) referencesOf(n, true, todo);
  for (auto n : attributeOnly) referencesOf(n, false, todo);
  std::set<std::string> seen;
  std::vector<pugi::xml_node> found;
  while (!todo.empty()) {
    std::string id = std::move(todo.back());
    todo.pop_back();
    // Marking an id before looking it up handles each one once, so definitions that refer to each
    // other in a circle still come to an end.
    if (!seen.insert(id).second) continue;
    auto target = doc.byId(id);
    if (!target) continue;
    found.push_back(target);
    referencesOf(target, true, todo);
  }
  // Ids were taken from the back of the list, so `found` is in no useful order until it is sorted
  // by position in the source text.
  if (found.empty()) return {};
  // Document order, so later definitions may build on earlier ones as written.
  std::sort(found.begin(), found.end(),
            [](pugi::xml_node a, pugi::xml_node b) { return a.offset_debug() < b.offset_debug(); });
  std::string out = "<defs>";
  for (auto n : found) serialize(n, out);
  out += "</defs>";
  return out;
}

// --- geometry ---

void DrawStyle::update(pugi::xml_node node) {
  // Only properties the node states are changed; the rest keep the inherited values, so updates
  // must run from the outermost element inwards. A negative stroke width becomes 0, which keeps it
  // from shrinking a box.
  if (auto v = property(node, "stroke")) stroke = trim(*v) != "none" && !trim(*v).empty();
  if (auto v = property(node, "stroke-width")) strokeWidth = std::max(0.0, parseLength(*v, 1));
  if (auto v = property(node, "stroke-linejoin")) miterJoin = trim(*v) == "miter";
  if (auto v = property(node, "stroke-miterlimit")) miterLimit = parseLength(*v, 4);
  if (auto v = property(node, "font-size")) fontSize = parseLength(*v, fontSize);
  if (auto v = property(node, "text-anchor")) textAnchor = std::string(trim(*v));
}

// Applies update from the root down to the node, the node included.
DrawStyle drawStyleAt(pugi::xml_node node) {
  std::vector<pugi::xml_node> chain;
  for (auto n = node; n && n.type() == pugi::node_element; n = n.parent()) chain.push_back(n);
  DrawStyle s;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) s.update(*it);
  return s;
}

Rect drawingBounds(const Document& doc, pugi::xml_node node, const Matrix& toSpace,
                   const DrawStyle& inherited, bool ownPlacement) {
  return bounds(doc, node, toSpace, inherited, 0, ownPlacement);
}

Path shapePath(pugi::xml_node node) {
  const std::string_view name = node.name();
  if (name == "rect") {
    auto rx = node.attribute("rx"), ry = node.attribute("ry");
    double x = num(node, "rx", -1), y = num(node, "ry", -1);
    // A corner radius given for one axis serves for both: rx="5" alone gives 5 and 5. With neither
    // given both stay at -1, which max turns into 0, a square corner.
    if (!rx && ry) x = y;
    if (!ry && rx) y = x;
    return rectPath(num(node, "x"), num(node, "y"), num(node, "width"), num(node, "height"),
                    std::max(0.0, x), std::max(0.0, y));
  }
  if (name == "circle") {
    const double r = num(node, "r");
    return ellipsePath(num(node, "cx"), num(node, "cy"), r, r);
  }
  if (name == "ellipse")
    return ellipsePath(num(node, "cx"), num(node, "cy"), num(node, "rx"), num(node, "ry"));
  if (name == "line")
    return polyPath({num(node, "x1"), num(node, "y1"), num(node, "x2"), num(node, "y2")}, false);
  // The two differ only in closing: a polygon joins its last point to the first.
  if (name == "polyline" || name == "polygon")
    return polyPath(parseNumbers(node.attribute("points").value()), name == "polygon");
  if (name == "path") return parsePathData(node.attribute("d").value());
  return {};
}

// Adds to `out` without clearing it, so the outlines of several elements can be gathered in one
// list.
void fillGeometry(const Document& doc, pugi::xml_node node, const Matrix& toSpace,
                  std::vector<Path>& out, bool ownPlacement) {
  geometry(doc, node, toSpace, out, 0, ownPlacement);
}

}  // namespace engine::svg
