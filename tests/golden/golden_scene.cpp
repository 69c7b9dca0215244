/*
 * Builds one fixed stage that puts drawing features side by side: vector shapes, colour
 * transforms, masks, pixel buffers, filters, perspective and French text. The helpers in the
 * unnamed namespace make the nodes and pixel patterns, and buildScene() sets them out at fixed
 * places. Nodes added later are drawn over earlier ones, so the sky and hill go in first. Nothing
 * here reads a file, a random number or the time, so two calls build the same scene, which the
 * caller then owns.
 */
#include "golden_scene.h"

#include <cmath>
#include <functional>

#include "engine/display/pixel_buffer.h"
#include "engine/display/shape.h"
#include "engine/display/text_field.h"

namespace golden {

using namespace engine;

namespace {

constexpr std::uint32_t kOutline = 0x4a3222;

std::shared_ptr<Shape> shape(const std::function<void(Graphics&)>& draw, double x = 0,
                             double y = 0) {
  auto s = std::make_shared<Shape>();
  // The drawing runs at once and the callback is not kept, so it may capture locals by reference.
  draw(s->graphics());
  s->x = x;
  s->y = y;
  return s;
}

std::shared_ptr<Node> group(double x = 0, double y = 0) {
  auto n = std::make_shared<Node>();
  n->x = x;
  n->y = y;
  return n;
}

// A round friendly face, the kind of symbol the game is made of.
void drawFace(Graphics& g, std::uint32_t skin) {
  g.lineStyle(4, kOutline);
  g.beginFill(skin);
  g.drawCircle(0, 0, 60);
  g.endFill();
  g.beginFill(0xFFFFFF);
  g.drawCircle(-22, -12, 15);
  g.drawCircle(22, -12, 15);
  g.endFill();
  // Without this the pupils and their lights would get the brown outline too; it comes back below
  // for the mouth.
  g.noLine();
  g.beginFill(0x2b1a10);
  g.drawCircle(-20, -10, 7);
  g.drawCircle(24, -10, 7);
  g.endFill();
  g.beginFill(0xFFFFFF);
  g.drawCircle(-18, -13, 2.5);
  g.drawCircle(26, -13, 2.5);
  g.endFill();
  // With no fill open, the mouth stays a bare curve. Its control point at y 42 pulls the middle
  // down to (20 + 2 * 42 + 20) / 4 = 31.
  g.lineStyle(4, kOutline);
  g.moveTo(-24, 20);
  g.curveTo(0, 42, 24, 20);
}

std::shared_ptr<TextField> text(const std::string& s, double x, double y, double w, TextFormat f,
                                bool wrap = false) {
  auto t = std::make_shared<TextField>();
  t->setFormat(f);
  t->setWordWrap(wrap);
  t->multiline = wrap;
  // Format, wrapping and width come before the height is read, because they decide how many lines
  // the text makes. The gutter is added twice, for above and below.
  t->setWidth(w);
  t->setText(s);
  t->setHeight(t->textHeight() + 2 * TextField::kGutter);
  t->x = x;
  t->y = y;
  return t;
}

std::shared_ptr<PixelBuffer> checker(int w, int h, int cell, std::uint32_t a, std::uint32_t b) {
  auto buf = std::make_shared<PixelBuffer>(w, h, true, 0);
  // Whole-number division gives the cell: with cells of 15, pixel 15, 0 is in cell 1, 0, an odd
  // sum, so it gets a. The top left cell gets b.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) buf->setPixel32(x, y, ((x / cell + y / cell) % 2) ? a : b);
  return buf;
}

// A playing card: a bitmap picture inside a rounded frame, with a word.
std::shared_ptr<Node> card(const std::string& word, std::uint32_t colour) {
  auto c = std::make_shared<Node>();
  c->addChild(shape([&](Graphics& g) {
    g.lineStyle(4, kOutline);
    g.beginFill(0xFFF6E0);
    g.drawRoundRect(-90, -120, 180, 240, 30);
  }));
  // Pixels need the alpha byte that the card colour lacks; without it the coloured cells would be
  // clear. The offset of half the width then centres the picture on the card's origin.
  auto pic = std::make_shared<Bitmap>(checker(120, 120, 15, 0xFF000000 | colour, 0xFFFFFFFF));
  pic->x = -60;
  pic->y = -100;
  c->addChild(pic);
  TextFormat f;
  f.size = 32;
  f.bold = true;
  f.align = TextAlign::Center;
  c->addChild(text(word, -90, 30, 180, f));
  return c;
}

}  // namespace

std::unique_ptr<Stage> buildScene(Clock& clock) {
  auto stage = std::make_unique<Stage>(clock, kCanvasWidth, kCanvasHeight);

  // Sky and ground: a full-canvas rectangle and a curved hill.
  stage->addChild(shape([](Graphics& g) {
    g.beginFill(0xBDE6F7);
    g.drawRect(0, 0, kCanvasWidth, kCanvasHeight);
  }));
  stage->addChild(shape([](Graphics& g) {
    g.lineStyle(4, kOutline);
    g.beginFill(0x9CCF5A);
    g.moveTo(0, 820);
    g.curveTo(400, 760, 800, 800);
    g.cubicCurveTo(1050, 830, 1300, 740, 1600, 790);
    g.lineTo(1600, 901);
    g.lineTo(0, 901);
    g.lineTo(0, 820);
  }));

  // Vector shapes: fills with outlines, a ring (even-odd hole), a star, hairlines.
  auto shapes = group(40, 40);
  shapes->addChild(shape([](Graphics& g) { drawFace(g, 0xF2B84B); }, 80, 80));
  shapes->addChild(shape(
      [](Graphics& g) {
        g.lineStyle(3, kOutline);
        g.beginFill(0xE8574A);
        // Both circles belong to one fill: the band from 25 to 50 is inside one of them and
        // filled, the middle is inside two and stays empty.
        g.drawCircle(0, 0, 50);
        g.drawCircle(0, 0, 25);
      },
      240, 80));
  shapes->addChild(shape(
      [](Graphics& g) {
        g.lineStyle(4, kOutline);
        g.beginFill(0xFFD23F);
        // Ten steps of 36 degrees from the top, with radius 50 on even and 22 on odd ones. The
        // eleventh point, i = 10, is a full turn on and closes the outline.
        for (int i = 0; i <= 10; ++i) {
          const double r = i % 2 ? 22 : 50, a = -M_PI / 2 + i * M_PI / 5;
          if (i == 0)
            g.moveTo(r * std::cos(a), r * std::sin(a));
          else
            g.lineTo(r * std::cos(a), r * std::sin(a));
        }
      },
      80, 230));
  shapes->addChild(shape(
      [](Graphics& g) {
        g.lineStyle(0, kOutline);
        for (int i = 0; i < 6; ++i) {
          g.moveTo(-50, -40 + i * 16);
          g.lineTo(50, -30 + i * 16);
        }
        g.lineStyle(8, 0x5B8DEF, 0.6);
        g.moveTo(-50, 50);
        g.lineTo(0, 20);
        g.lineTo(50, 50);
      },
      240, 230));
  stage->addChild(shapes);

  // Colour transforms: a tint, a light offset far beyond 255, a darkening
  // offset, half alpha, and a transform nested under another.
  auto tiles = group(430, 40);
  const ColorTransform transforms[] = {
      [] {
        ColorTransform t;
        t.redMultiplier = 0.4;
        t.greenMultiplier = 0.8;
        return t;
      }(),
      ColorTransform::offsets(360, 360, 360),
      ColorTransform::offsets(-120, -40, 90),
      [] {
        ColorTransform t;
        t.alphaMultiplier = 0.5;
        return t;
      }(),
  };
  for (int i = 0; i < 4; ++i) {
    auto face = shape([](Graphics& g) { drawFace(g, 0xF2B84B); }, 70 + i * 140, 80);
    // Each channel is held to 0 to 255. The third transform turns the skin's 242, 184, 75 into
    // 122, 144, 165, and the second pushes every channel past 255, so that face is white all over.
    face->colorTransform = transforms[i];
    tiles->addChild(face);
  }
  {
    auto outer = group(70, 230);
    outer->colorTransform.redOffset = 200;
    outer->alpha = 0.8;
    auto face = shape([](Graphics& g) { drawFace(g, 0x8FD0F0); });
    // The face's own transform comes first, then the group's: blue 240 * 0.3 = 72, and red 143 +
    // 200 is capped at 255.
    face->colorTransform.blueMultiplier = 0.3;
    outer->addChild(face);
    tiles->addChild(outer);
    auto lit = shape([](Graphics& g) { drawFace(g, 0x6FB36F); }, 210, 230);
    lit->colorTransform = ColorTransform::offsets(300, 120, -300);
    // This must follow the line above, which replaces the whole transform. Red becomes 111 * 2 +
    // 300, far past the top, and blue 111 - 300 falls below 0.
    lit->colorTransform.redMultiplier = 2;
    tiles->addChild(lit);
    auto half = shape([](Graphics& g) { drawFace(g, 0xC07AE0); }, 350, 230);
    half->colorTransform.alphaMultiplier = 0.3;
    // Opaque parts end at 255 * 0.3 + 60 = 136.5, a little over half.
    half->colorTransform.alphaOffset = 60;
    tiles->addChild(half);
  }
  stage->addChild(tiles);

  // Nested masks: stripes seen through a circle, and inside it a turned
  // square seen through both.
  {
    auto holder = group(1080, 40);
    auto circleMask = shape([](Graphics& g) {
      g.beginFill(0);
      g.drawCircle(110, 110, 105);
    });
    holder->addChild(circleMask);
    auto content = group();
    content->addChild(shape([](Graphics& g) {
      for (int i = 0; i < 12; ++i) {
        g.beginFill(i % 2 ? 0xF28C38 : 0x3FA7D6);
        g.drawRect(i * 20, 0, 20, 220);
      }
    }));
    auto inner = group();
    auto squareMask = shape(
        [](Graphics& g) {
          g.beginFill(0);
          g.drawRect(-60, -60, 120, 120);
        },
        110, 110);
    // The square is drawn around its own origin, so it turns in place. Its corners lie about 85
    // from the centre, within the circle's 105.
    squareMask->rotation = 30;
    inner->addChild(squareMask);
    inner->addChild(shape([](Graphics& g) {
      for (int i = 0; i < 12; ++i) {
        g.beginFill(i % 2 ? 0x6A3FA0 : 0xF7E15B);
        g.drawRect(0, i * 20, 220, 20);
      }
    }));
    inner->setMask(squareMask);
    content->addChild(inner);
    content->setMask(circleMask);
    holder->addChild(content);
    stage->addChild(holder);
  }

  // A picture drawn into a pixel buffer, shown smoothed and, enlarged
  // without smoothing, as pixel art.
  {
    auto buffer = std::make_shared<PixelBuffer>(140, 140, true, 0x00000000);
    buffer->fillRect({0, 0, 140, 20}, 0xFF4A3222);
    auto face = shape([](Graphics& g) { drawFace(g, 0xF2B84B); }, 70, 80);
    // The face is never put on the stage; its pixels are drawn in here, over the strip, with its
    // centre at 70, 80.
    buffer->draw(*face, Matrix::translation(70, 80));
    auto shown = std::make_shared<Bitmap>(buffer);
    shown->x = 1320;
    shown->y = 40;
    stage->addChild(shown);
    auto art = std::make_shared<Bitmap>(checker(8, 8, 2, 0xFFE8574A, 0xFF2B1A10), false);
    art->x = 1480;
    art->y = 60;
    art->scaleX = art->scaleY = 10;
    art->rotation = 10;
    stage->addChild(art);
  }

  // Filters, one each.
  {
    // Centres are 170 apart and the faces about 124 wide, which leaves 46 between neighbours for
    // blur, glow and shadow to spread.
    auto row = group(40, 320);
    auto blurred = shape([](Graphics& g) { drawFace(g, 0xF2B84B); }, 80, 90);
    blurred->filters = {BlurFilter{8, 4, 2}};
    row->addChild(blurred);

    auto glowing = shape([](Graphics& g) { drawFace(g, 0xF2B84B); }, 250, 90);
    glowing->filters = {GlowFilter{0xFFE14D, 1, 16, 16, 2, 2, false, false}};
    row->addChild(glowing);

    auto shadowed = shape([](Graphics& g) { drawFace(g, 0xF2B84B); }, 420, 90);
    shadowed->filters = {DropShadowFilter{10, 45, 0x000000, 0.6, 8, 8, 1, 2, false, false, false}};
    row->addChild(shadowed);

    auto inset = shape([](Graphics& g) { drawFace(g, 0xF2B84B); }, 590, 90);
    inset->filters = {DropShadowFilter{8, 135, 0x4a3222, 0.8, 10, 10, 1, 2, true, false, false}};
    row->addChild(inset);

    // A glow around a whole group, knocked out: only the halo remains.
    auto halo = group(760, 90);
    halo->addChild(shape([](Graphics& g) {
      g.beginFill(0x3FA7D6);
      g.drawRoundRect(-60, -50, 120, 100, 40);
    }));
    halo->filters = {GlowFilter{0xE8574A, 1, 12, 12, 3, 1, false, true}};
    row->addChild(halo);
    stage->addChild(row);
  }

  // Cards turned 60 degrees about x and about y, seen in perspective.
  {
    // This card is not turned, so the next two can be compared with it. At 60 degrees a cosine of
    // 0.5 roughly halves the side that turns away.
    auto flat = card("lion", 0xF2B84B);
    flat->x = 1130;
    flat->y = 470;
    stage->addChild(flat);
    auto aboutX = card("lama", 0x8FD0F0);
    aboutX->x = 1320;
    aboutX->y = 470;
    aboutX->rotationX = 60;
    stage->addChild(aboutX);
    auto aboutY = card("hippo", 0x9CCF5A);
    aboutY->x = 1490;
    aboutY->y = 470;
    aboutY->rotationY = 60;
    stage->addChild(aboutY);
  }

  // French text: a bold title, a wrapped centred paragraph with accents and
  // the typographic apostrophe, and an editable field with a selection.
  {
    TextFormat title;
    title.size = 48;
    title.bold = true;
    // French puts a non-breaking space before "?" and "!", so they never wrap alone.
    stage->addChild(text("Bienvenue au zoo\u00A0!", 60, 540, 600, title));

    TextFormat body;
    body.size = 28;
    body.align = TextAlign::Center;
    stage->addChild(
        text("L’éléphant a mangé ça\u00A0? Où est la girafe\u00A0? Elle dort.\nÀ bientôt, "
             "Zoé\u00A0! Ça, c’est génial.",
             60, 610, 540, body, true));

    TextFormat entry;
    entry.size = 32;
    entry.color = 0x2b1a10;
    stage->addChild(shape([](Graphics& g) {
      g.lineStyle(3, kOutline);
      g.beginFill(0xFFFFFF);
      g.drawRoundRect(640, 640, 380, 60, 20);
    }));
    auto field = text("Prénom : Noé", 652, 646, 360, entry);
    field->editable = true;
    field->setHeight(50);
    stage->addChild(field);
    stage->setFocus(field);
    // Positions count letters, not bytes: 9 to 12 covers "Noé" at the end, although each é takes
    // two bytes in UTF-8.
    field->setSelection(9, 12);

    TextFormat right;
    right.size = 28;
    right.align = TextAlign::Right;
    right.color = 0x1E5B8C;
    // The field's right edge, 640 + 380 = 1020, is also that of the entry frame above, and the
    // text lines up against it.
    stage->addChild(text("à droite, s’il vous plaît", 640, 720, 380, right));
  }
  return stage;
}

}  // namespace golden
