#include "tools/intro_video/intro_film.h"

#include "engine/core/context.h"
#include "engine/tween/tweens.h"

namespace intro {

namespace {
constexpr std::uint32_t kOutline = 0x4a3222;

engine::Tweens& tweens() {
  return engine::Context::current().tweens();
}
}  // namespace

std::shared_ptr<IntroFilm> IntroFilm::create(const engine::AssetLibrary& art) {
  std::shared_ptr<IntroFilm> film(new IntroFilm(art));
  film->build();
  return film;
}

std::shared_ptr<engine::Shape> IntroFilm::hill(std::uint32_t colour, double top, double bulge) {
  auto s = std::make_shared<engine::Shape>();
  auto& g = s->graphics();
  g.lineStyle(5, kOutline);
  g.beginFill(colour);
  g.moveTo(-60, top + bulge);
  g.cubicCurveTo(kWidth * 0.25, top - bulge, kWidth * 0.6, top + bulge * 1.5, kWidth + 60, top);
  g.lineTo(kWidth + 60, kHeight + 60);
  g.lineTo(-60, kHeight + 60);
  g.lineTo(-60, top + bulge);
  g.endFill();
  return s;
}

std::shared_ptr<engine::TextField> IntroFilm::words(const std::string& text, double size,
                                                    std::uint32_t colour) {
  auto t = std::make_shared<engine::TextField>();
  engine::TextFormat f;
  f.size = size;
  f.color = colour;
  f.bold = true;
  f.align = engine::TextAlign::Center;
  t->setFormat(f);
  t->setAutoSize(engine::AutoSize::Left);
  t->setText(text);
  // A soft dark rim makes the letters readable on any sky.
  t->filters = {engine::GlowFilter{kOutline, 1, 6, 6, 8, 2}};
  return t;
}

void IntroFilm::popIn(const std::shared_ptr<engine::Node>& node, double atSeconds, double toScale) {
  node->scaleX = node->scaleY = 0;
  tweens().add(node, {{"scaleX", toScale}, {"scaleY", toScale}},
               {.time = 0.8, .delay = atSeconds, .transition = engine::Ease::OutElastic});
}

void IntroFilm::hop(const std::shared_ptr<engine::Node>& node, double height, double seconds,
                    double atSeconds) {
  const double ground = node->y;
  std::weak_ptr<engine::Node> weak = node;
  tweens().add(node, {{"y", ground - height}, {"rotation", 4}},
               {.time = seconds / 2,
                .delay = atSeconds,
                .transition = engine::Ease::OutQuad,
                .onComplete = [weak, ground, height, seconds] {
                  auto n = weak.lock();
                  if (!n) return;
                  tweens().add(n, {{"y", ground}, {"rotation", -4}},
                               {.time = seconds / 2,
                                .transition = engine::Ease::InQuad,
                                .onComplete = [weak, height, seconds] {
                                  if (auto again = weak.lock()) hop(again, height, seconds, 0);
                                }});
                }});
}

void IntroFilm::build() {
  // The camera: the landscape and its guests, drifting slowly in and to the
  // right all film long, so no moment is a still.
  auto world = std::make_shared<engine::Node>();
  addChild(world);
  tweens().add(world, {{"scaleX", 1.08}, {"scaleY", 1.08}, {"x", -60}, {"y", -70}},
               {.time = kSeconds, .transition = engine::Ease::InOutQuad});

  // Dawn: the sky starts dark and brightens as the sun comes up.
  auto sky = std::make_shared<engine::Shape>();
  sky->graphics().beginFill(0x8fd3f4);
  sky->graphics().drawRect(0, 0, kWidth, kHeight);
  world->addChild(sky);
  auto dawn = std::make_shared<double>(-150);
  sky->colorTransform = engine::ColorTransform::offsets(*dawn, *dawn, *dawn * 0.4);
  tweens().add(dawn, {{engine::TweenValue(dawn.get()), 0}},
               {.time = 3, .transition = engine::Ease::InOutQuad, .onUpdate = [sky, dawn] {
                  sky->colorTransform = engine::ColorTransform::offsets(*dawn, *dawn, *dawn * 0.4);
                }});

  auto sun = std::make_shared<engine::Shape>();
  sun->graphics().lineStyle(5, kOutline);
  sun->graphics().beginFill(0xffd54a);
  sun->graphics().drawCircle(0, 0, 90);
  sun->filters = {engine::GlowFilter{0xfff2a8, 0.9, 60, 60, 2, 2}};
  sun->x = 1030;
  sun->y = 820;
  world->addChild(sun);
  tweens().add(sun, {{"y", 250}}, {.time = 3.5, .transition = engine::Ease::OutCubic});

  for (int i = 0; i < 3; ++i) {
    auto cloud = std::make_shared<engine::Shape>();
    auto& g = cloud->graphics();
    g.lineStyle(4, kOutline, 0.6);
    // Each puff is its own fill, so overlapping puffs stay solid.
    g.beginFill(0xffffff);
    g.drawEllipse(-40, -70, 110, 90);
    g.beginFill(0xffffff);
    g.drawEllipse(-90, -30, 180, 70);
    cloud->x = -200.0 - i * 380;
    cloud->y = 120.0 + i * 70;
    world->addChild(cloud);
    tweens().add(cloud, {{"x", kWidth + 200 - i * 380}},
                 {.time = kSeconds, .transition = engine::Ease::Linear});
  }

  // Three hills rise one after the other, the farthest first.
  const struct {
    const char* symbol;
    std::uint32_t colour;
    double top, bulge, delay;
  } hills[] = {{"mainFonFirstPage03", 0x9bd67a, 470, 40, 0.3},
               {"mainFonFirstPage02", 0x6fc25a, 580, 55, 0.7},
               {"mainFonFirstPage01", 0x4fa84a, 690, 45, 1.1}};
  // The title screen's own landscape when the art has it, else drawn hills.
  for (const auto& h : hills) {
    std::shared_ptr<engine::Node> layer;
    if (art_.has(h.symbol)) {
      auto picture = std::make_shared<engine::Bitmap>(art_.createBitmapData(h.symbol));
      // Bottom-aligned and centred on the 4:3 stage.
      picture->x = (kWidth - picture->buffer()->width()) / 2;
      picture->y = kHeight - picture->buffer()->height();
      auto holder = std::make_shared<engine::Node>();
      holder->addChild(picture);
      layer = holder;
    } else {
      layer = hill(h.colour, h.top, h.bulge);
    }
    layer->y = 500;
    world->addChild(layer);
    tweens().add(layer, {{"y", 0}},
                 {.time = 1.2, .delay = h.delay, .transition = engine::Ease::OutCubic});
  }

  // The six animals pop up one after the other along the front hill to say hello.
  const struct {
    const char* symbol;
    double x, scale;
    double hopHeight, hopSeconds;  // each its own bounce, so they never hop in step
  } guests[] = {{"figure_giraffe", 110, 0.4, 18, 1.3}, {"figure_lama", 290, 0.46, 34, 0.9},
                {"figure_hippo", 510, 0.5, 22, 1.1},   {"figure_lion", 740, 0.46, 30, 0.8},
                {"figure_lemur", 935, 0.52, 46, 0.7},  {"figure_gazelle", 1105, 0.4, 40, 1.0}};
  double at = 3.0;
  for (const auto& g : guests) {
    if (!art_.has(g.symbol)) continue;
    auto guest = art_.createClip(g.symbol);
    guest->x = g.x;
    guest->y = 880;
    world->addChild(guest);
    popIn(guest, at, g.scale);
    hop(guest, g.hopHeight, g.hopSeconds, at + 0.8);  // once it has popped up
    at += 0.35;
  }

  // The game's own logo when the art has it, else its name in big letters.
  auto titleHolder = std::make_shared<engine::Node>();
  titleHolder->x = kWidth / 2;
  titleHolder->y = 160;
  if (art_.has("PomvaleLogo1")) {
    auto logo = art_.createClip("PomvaleLogo1");
    logo->scaleX = logo->scaleY = 0.8;
    titleHolder->addChild(logo);
  } else {
    auto title = words("Pomvale", 150, 0xf6a33b);
    title->x = -title->width() / 2;
    title->y = -title->height() / 2;
    titleHolder->addChild(title);
  }
  addChild(titleHolder);
  popIn(titleHolder, 5.0, 1.0);

  auto welcome = words("Bienvenue au zoo !", 70, 0xffffff);
  welcome->x = (kWidth - welcome->width()) / 2;
  welcome->y = 285;
  welcome->alpha = 0;
  addChild(welcome);
  tweens().add(welcome, {{"alpha", 1}}, {.time = 0.8, .delay = 6.5});

  // A gentle fade to black closes the film.
  auto curtain = std::make_shared<engine::Shape>();
  curtain->graphics().beginFill(0x000000);
  curtain->graphics().drawRect(0, 0, kWidth, kHeight);
  curtain->alpha = 0;
  addChild(curtain);
  tweens().add(curtain, {{"alpha", 1}}, {.time = 1, .delay = kSeconds - 1.1});
}

}  // namespace intro
