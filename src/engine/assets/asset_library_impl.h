#pragma once

// The asset library's state, shared by its loading and its timeline builder.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/assets/svg_document.h"

namespace engine {

struct SymbolStructure;

// A named child as the checks see it: a clip (an instance of a symbol, or a
// named group with its own timeline) or a leaf (art, text, hit area).
struct ChildStructure {
  std::string name;
  std::string symbol;
  std::shared_ptr<const SymbolStructure> group;
};

// The shape of a timeline, kept beside it for checks, tools and preparing art.
struct SymbolStructure {
  std::string name, file;
  bool autoPlay = true;
  std::vector<std::string> labels;                    // per frame
  std::vector<std::vector<ChildStructure>> children;  // per frame, named ones
  std::vector<std::shared_ptr<const ArtPiece>> pieces;
  std::vector<std::string> instances;
  std::vector<std::shared_ptr<const SymbolStructure>> groups;
};

// "3" or "3-6".
bool parseRange(std::string_view text, int& first, int& last);

struct AssetLibrary::Impl : std::enable_shared_from_this<Impl> {
  struct Symbol {
    std::string name;
    const svg::Document* doc = nullptr;
    pugi::xml_node node;
    int bitmapWidth = 0, bitmapHeight = 0;
    bool built = false;
    std::shared_ptr<const Timeline> timeline;
    std::shared_ptr<const SymbolStructure> structure;
    // Made once and copied; its pixels leave memory with the first copy's.
    std::shared_ptr<PixelBuffer> bitmap;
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
  Signal<> artArrived;
  std::uint64_t announcedArrivals = 0;  // arrivals artArrived has told of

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
    const SymbolStructure* clip = nullptr;  // null for a leaf
    std::string file;
  };
  Resolved resolve(std::string_view symbol, std::string_view path);
};

}  // namespace engine
