#pragma once

// One art file as the asset library holds it: the parsed XML, its ids, and
// what cutting a piece of art out of it needs (serialising elements with the
// parts they use, the presentation they inherit, the box they cover).

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/svg_geometry.h"

namespace engine::svg {

class Document {
 public:
  // Parses the text; false (with the reason) when it is not well-formed XML
  // with an <svg> root.
  bool parse(std::string name, const std::string& text, std::string& error);

  const std::string& name() const { return name_; }
  pugi::xml_node root() const { return xml_.document_element(); }
  pugi::xml_node byId(std::string_view id) const;
  // The element a <use> (or anything with an href) points to.
  pugi::xml_node hrefTarget(pugi::xml_node node) const;
  // The file's <style> elements, serialised, for every piece cut from it.
  const std::string& styleSheets() const { return styleSheets_; }

 private:
  std::string name_;
  pugi::xml_document xml_;
  std::unordered_map<std::string, pugi::xml_node> ids_;
  std::string styleSheets_;
};

// --- presentation ---

using Props = std::vector<std::pair<std::string, std::string>>;

// A property from the style attribute, or else the presentation attribute.
std::optional<std::string> property(pugi::xml_node node, std::string_view name);
// Sets into `props` the inherited presentation properties the node itself says.
void mergeInherited(Props& props, pugi::xml_node node);
// The inherited properties of everything from the root down to `node`.
Props inheritedAt(pugi::xml_node node);
// "<g a="..." ...>" for the properties, or "" when there are none.
std::string groupFor(const Props& props);
// "<g ...>" with every attribute of the node that still means something on a
// group of its own (ids, our data attributes and clip paths left out).
std::string wrapperFor(pugi::xml_node node);
double opacityOf(pugi::xml_node node);
bool isHidden(pugi::xml_node node);  // display: none
Matrix transformOf(pugi::xml_node node);
// The id in "url(#id)", or "".
std::string urlId(std::string_view value);
// Elements that never draw where they stand (definitions, gradients, ...).
bool isNonRendering(std::string_view element);
bool isForeign(std::string_view name);  // another program's namespace (inkscape:...)

// --- serialising ---

struct SerializeOptions {
  // Attributes left out of the top element (its placement is taken elsewhere).
  std::vector<std::string_view> skipTop;
  bool skipHitAreas = false;
};
void serialize(pugi::xml_node node, std::string& out, const SerializeOptions& options = {});
std::string escape(std::string_view text);

// <defs> with every element the given elements refer to (by href or url(#)),
// and what those refer to in turn.
std::string defsFor(const Document& doc, const std::vector<pugi::xml_node>& roots,
                    const std::vector<pugi::xml_node>& attributeOnly);

// --- geometry ---

struct DrawStyle {
  bool stroke = false;
  double strokeWidth = 1;
  bool miterJoin = true;
  double miterLimit = 4;
  double fontSize = 16;
  std::string textAnchor = "start";
  void update(pugi::xml_node node);
};
DrawStyle drawStyleAt(pugi::xml_node node);

// A generous box of what the element draws, in the space `toSpace` maps its
// parent's coordinates to. Its own transform (and a <use>'s x and y) is
// applied too, unless `ownPlacement` is false (a named child whose placement
// the clip takes over).
Rect drawingBounds(const Document& doc, pugi::xml_node node, const Matrix& toSpace,
                   const DrawStyle& inherited, bool ownPlacement = true);
// The outline of a basic shape (rect, circle, ellipse, line, polyline,
// polygon, path) in its own coordinates; empty for anything else.
Path shapePath(pugi::xml_node node);
// The filled outlines of the element (groups and uses followed), one path per
// shape, through `toSpace` and (unless `ownPlacement` is false) the
// element's own transform.
void fillGeometry(const Document& doc, pugi::xml_node node, const Matrix& toSpace,
                  std::vector<Path>& out, bool ownPlacement = true);

}  // namespace engine::svg
