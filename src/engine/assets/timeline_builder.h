#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_library_impl.h"

namespace engine {

struct TextSpec;

// Turns a symbol's SVG (or a named group inside it) into the timeline its
// clips play, and the structure the checks read, reporting to the library
// whatever in the art it cannot follow.

class TimelineBuilder {
 public:
  TimelineBuilder(AssetLibrary::Impl& lib, const svg::Document& doc) : lib_(lib), doc_(doc) {}

  struct Result {
    std::shared_ptr<Timeline> timeline;
    std::shared_ptr<SymbolStructure> structure;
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
  SymbolStructure* structure_ = nullptr;
};

}  // namespace engine
