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

#include "engine/assets/asset_library_impl.h"
#include "engine/assets/timeline_builder.h"

namespace engine {

// Frame numbers start at 1, which leaves 0 free to mean that no frame has the label. With labels
// "idle", "idle", "walk", asking for "walk" gives 3 and asking for "idle" gives 1, the first
// match.
int SymbolInfo::frameOf(std::string_view label) const {
  for (std::size_t i = 0; i < frameLabels.size(); ++i)
    if (frameLabels[i] == label) return static_cast<int>(i) + 1;
  return 0;
}

// Gives equal drawings one shared piece, so the cache, which keys rasters by serial, draws them
// once. The hash only narrows the search; body and bounds are compared in full because different
// texts can share a hash. `where` is not compared, so a shared piece keeps the name of the place
// that asked first.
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
        // A plain pointer into the document. It stays good because addDocument() keeps the
        // document on the heap and moves only its owner into `documents`.
        s.doc = &doc;
        s.node = child;
        if (auto size = child.attribute("data-size")) {
          std::string text = size.value();
          // Lets "64x48" be read like "64 48": both give the numbers 64 and 48.
          std::replace(text.begin(), text.end(), 'x', ' ');
          const auto n = svg::parseNumbers(text);
          // Both sides must lie between 1 and 8192, and fractions are cut off below, so 64.5
          // becomes 64. When the check fails the size stays unset, and createBitmap() measures the
          // drawing instead.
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
    // Goes down into every element, symbols included, so a symbol drawn inside another one is also
    // indexed under its own name.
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

// Safe to call before every use, since only the first call does the work. `built` is set before
// the builder runs, so a call for the same symbol made during the build returns at once instead of
// starting over.
void AssetLibrary::Impl::build(Symbol& s) {
  if (s.built) return;
  s.built = true;
  TimelineBuilder builder(*this, *s.doc);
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
  // `creating` counts the clips being constructed inside one another right now. A symbol that
  // leads back to itself would nest without end; here the chain stops with an empty clip once the
  // count is past 32.
  if (creating > 32) {
    report("the symbol \"" + s->name + "\" contains itself");
    return std::make_shared<Clip>();
  }
  build(*s);
  // Holds the count up while the return expression below constructs the clip, and lowers it on the
  // way out even if that throws.
  struct Depth {
    int& n;
    explicit Depth(int& c) : n(++c) {}
    ~Depth() { --n; }
  } depth(creating);
  return std::make_shared<SymbolClip>(s->timeline, s->name);
}

// Draws the symbol once, keeps that buffer as the master in `s->bitmap`, and hands each caller a
// copy, so one caller changing its bitmap does not touch another's.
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
        // Children without data-frame belong to every frame and are kept. Of the others, only
        // those whose range starts at frame 1 are; a range that cannot be parsed leaves its child
        // out.
        if (!parseRange(f.value(), first, last) || first != 1) continue;
      }
      content.push_back(child);
    }
    int w = s->bitmapWidth, h = s->bitmapHeight;
    // A width of 0 means there was no usable data-size. The bitmap starts at the symbol's origin,
    // so its size is the right and bottom edge of the art, not the art's own extent: a drawing
    // from x = 10 to x = 50.2 gives a width of 51, blank margin included. The minimum of 1 covers
    // empty drawings.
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
    // The order matters: style sheets and definitions first, then the group that carries the
    // inherited properties, then the content inside it. The closing tag below is added under the
    // condition that there are such properties.
    piece.body = s->doc->styleSheets() + svg::defsFor(*s->doc, content, {}) + svg::groupFor(props);
    svg::SerializeOptions options;
    options.skipHitAreas = true;
    for (auto n : content) svg::serialize(n, piece.body, options);
    if (!props.empty()) piece.body += "</g>";
    piece.bounds = {0, 0, static_cast<double>(w), static_cast<double>(h)};
    auto shared = std::make_shared<const ArtPiece>(std::move(piece));
    auto pixels = cache->render(*shared, shared->bounds, w, h);
    if (!pixels && cache->rasterizer() && !cache->rasterizer()->canRasterizeNow()) {
      // A rasteriser that only draws later (the browser's): the buffer handed
      // out now fills in when the drawing arrives, and its bitmaps show it.
      auto later = std::make_shared<PixelBuffer>(w, h, true, 0);
      // Weak references, so a request still waiting keeps neither the buffer nor the cache alive.
      // The arrival is counted even if the drawing failed or the buffer is gone.
      std::weak_ptr<PixelBuffer> target = later;
      std::weak_ptr<ArtCache> arrivals = cache;
      cache->rasterizer()->submit(ArtCache::request(*shared, shared->bounds, w, h),
                                  [target, arrivals](std::shared_ptr<PixelBuffer> drawn) {
                                    auto buffer = target.lock();
                                    if (buffer && drawn && drawn->width() == buffer->width() &&
                                        drawn->height() == buffer->height())
                                      buffer->mutablePixels() = drawn->pixels();
                                    if (auto c = arrivals.lock()) c->countArrival();
                                  });
      // Not kept as the master: the callback fills only the one buffer it was given, so each call
      // on this path submits its own request.
      return later;
    }
    // Reached when nothing was drawn and there is no later-drawing rasteriser to wait for. The
    // blank buffer is not remembered, so the next call tries again.
    if (!pixels) {
      report("no rasteriser can draw the bitmap \"" + s->name + "\" yet; it stays transparent");
      return std::make_shared<PixelBuffer>(w, h, true, 0);
    }
    // Has to happen before the master lets its pixels go below, because this is what allows them
    // to be drawn again.
    cache->letRemake(*pixels, std::move(shared));
    s->bitmap = std::move(pixels);
  }
  auto copy = std::make_shared<PixelBuffer>(*s->bitmap);
  // Copies of a released master are released too: each is drawn again when
  // first shown or read, and is let go again once on a texture.
  s->bitmap->releasePixels();
  return copy;
}

// Follows a dotted path of child names down from a symbol. For "body.arm" it finds "body" in the
// symbol, then "arm" in whatever "body" is. `found` with a null clip means the path ends at a
// child that has no timeline of its own, which verify() accepts as a child but info() does not.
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
    // Frames are searched in order and the first child with the name wins, even if a later frame
    // uses the same name for something else.
    for (const auto& frame : r.clip->children)
      for (const auto& c : frame)
        if (!child && c.name == segment) child = &c;
    if (!child) return {};
    // An instance of another symbol continues in that symbol's structure, which may come from
    // another file, so the file name changes too. A group stays in the current file.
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

// Returns false only when the directory cannot be walked, and then no file is parsed. A single
// file that cannot be read or parsed is reported and passed over.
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
  // Directory iteration has no fixed order, and the first drawing of a symbol name wins, so
  // sorting makes the same art load the same way each time.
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
  // The masters were drawn by the previous rasteriser; dropping them makes the next createBitmap()
  // draw with the new one.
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
  // There is one label entry per frame, which is also what lets frameOf() turn an index into a
  // frame number.
  info.totalFrames = static_cast<int>(r.clip->labels.size());
  info.autoPlay = r.clip->autoPlay;
  info.frameLabels = r.clip->labels;
  for (const auto& frame : r.clip->children) {
    auto& names = info.namedChildren.emplace_back();
    for (const auto& c : frame) names.push_back(c.name);
  }
  // The bitmap size belongs to the symbol itself, so a child path leaves these fields at their
  // defaults.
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

// Checks what the game expects of a symbol: at least `frames` frames, the labels, and the
// children. Problems go to stderr and decide the result, but are not added to the list problems()
// returns.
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
      // A label may name a child clip before its last colon: "body.arm:wave" looks for "wave" in
      // the clip at "body.arm", while plain "wave" looks in the symbol itself.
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
  // Symbols are otherwise built on first use, so building them all brings out trouble in those
  // nothing has asked for yet.
  for (auto& [name, s] : impl_->symbols) impl_->build(s);
  return impl_->problems;
}

std::vector<std::string> AssetLibrary::problems() const {
  return impl_->problems;
}

// Walks from the named symbols through their instances and groups, asking the cache for each piece
// at the given scale before it is shown.
void AssetLibrary::prepare(const std::vector<std::string>& symbols, double scale) const {
  std::set<const SymbolStructure*> seen;
  std::vector<const SymbolStructure*> todo;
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
    const SymbolStructure* st = todo.back();
    todo.pop_back();
    // Each structure is handled once, which saves work for shared symbols and ends the walk when
    // symbols contain each other.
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
  impl_->cache->nextFrame();
  impl_->cache->poll();
  // Art nodes waiting for their pixels poll the cache on their own frames
  // too, so what came in since the last announcement counts, wherever from.
  const std::uint64_t arrivals = impl_->cache->arrivals();
  if (arrivals == impl_->announcedArrivals) return;
  // Noted before the handlers run, so one that calls poll() again does not announce the same
  // arrivals twice. Several arrivals make one announcement: going from 5 to 8 emits once.
  impl_->announcedArrivals = arrivals;
  impl_->artArrived.emit();
}

Subscription AssetLibrary::onArtArrived(std::function<void()> handler) const {
  return impl_->artArrived.connect(std::move(handler));
}

std::size_t AssetLibrary::pendingRasters() const {
  return impl_->cache->pending();
}

}  // namespace engine
