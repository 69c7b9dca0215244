// pomvale_gallery <art-dir> <out.png> [filter]
//
// Draws every frame of every symbol of the art (or of those whose name
// contains the filter) on one contact sheet, with the symbol's name, the
// frame number and its label under each picture, the registration point as
// a red cross, hit areas dashed in pink and text boxes dotted in blue. It
// also lists every problem the asset library finds in the art.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/assets/asset_library.h"
#include "gallery/contact_sheet.h"
#include "platform/desktop/art/rsvg_rasterizer.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s <art-dir> <out.png> [filter]\n", argv[0]);
    return 2;
  }
  engine::AssetLibrary library;
  if (!library.load(argv[1])) return 1;
  library.setRasterizer(std::make_shared<platform::RsvgRasterizer>(0));
  gallery::SheetOptions options;
  if (argc == 4) options.filter = argv[3];
  const auto problems = library.validate();
  const auto sheet = gallery::layOut(library, options);
  if (sheet.cells.empty()) {
    std::fprintf(stderr, "gallery: no symbol matches\n");
    return 1;
  }
  if (!gallery::renderSheet(library, sheet, options, argv[2])) return 1;
  std::printf("%zu pictures of %zu symbols on %s (%d x %d)\n", sheet.cells.size(),
              library.symbols().size(), argv[2], sheet.width, sheet.height);
  if (!problems.empty()) std::printf("%zu problems in the art (listed above)\n", problems.size());
  return problems.empty() ? 0 : 3;
}
