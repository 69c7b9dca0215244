/*
 * Builds a node tree once, then lets callbacks drive it: a tween's completion starts the next drop
 * of the ball, and a click raises the count, saves it and rewrites the label. The scene keeps a
 * reference to the store it is given, so that store must outlive it. Sound is optional, and both
 * places that play it check for a service first.
 */
#include "app/demo_scene.h"

#include "engine/audio/sound_service.h"
#include "engine/core/context.h"
#include "engine/store/local_store.h"
#include "engine/tween/tweens.h"

namespace app {

namespace {

constexpr std::uint32_t kOutline = 0x4a3222;

std::shared_ptr<engine::Shape> filled(std::uint32_t colour, auto draw) {
  auto s = std::make_shared<engine::Shape>();
  s->graphics().lineStyle(4, kOutline);
  s->graphics().beginFill(colour);
  draw(s->graphics());
  s->graphics().endFill();
  return s;
}

std::shared_ptr<engine::TextField> text(const std::string& words, double size, double x, double y) {
  auto t = std::make_shared<engine::TextField>();
  engine::TextFormat f;
  f.size = size;
  t->setFormat(f);
  t->setAutoSize(engine::AutoSize::Left);
  t->setText(words);
  t->x = x;
  t->y = y;
  t->mouseEnabled = false;
  return t;
}

}  // namespace

std::shared_ptr<DemoScene> DemoScene::create(engine::LocalStore& store) {
  // Building waits until a shared_ptr owns the scene, because bounce() calls weak_from_this(),
  // which would give an empty pointer inside the constructor.
  std::shared_ptr<DemoScene> scene(new DemoScene(store));
  scene->build();
  return scene;
}

void DemoScene::build() {
  // A missing or non-integer value leaves the count at 0.
  if (const auto* saved = store_.get("clicks"); saved && saved->is_number_integer())
    clicks_ = saved->get<int>();

  auto sky = std::make_shared<engine::Shape>();
  sky->graphics().beginFill(0x9fd8f5);
  sky->graphics().drawRect(0, 0, 1600, 901);
  addChild(sky);
  addChild(filled(0xffd54a, [](auto& g) { g.drawCircle(1380, 150, 80); }));
  addChild(filled(0x7cc860, [](auto& g) { g.drawEllipse(-200, 560, 2000, 700); }));
  addChild(text("Pomvale : le moteur du zoo", 56, 80, 60));

  // The circle is centred on its own origin, so at y = 640 its radius of 60 puts the lower edge at
  // 700, outline aside.
  ball_ = filled(0xe8553e, [](auto& g) { g.drawCircle(0, 0, 60); });
  ball_->x = 500;
  ball_->y = 200;
  addChild(ball_);
  bounce();

  button_ = std::make_shared<engine::Node>();
  button_->addChild(filled(0xf6a33b, [](auto& g) { g.drawRoundRect(0, 0, 360, 120, 60); }));
  button_->addChild(text("Appuie !", 48, 80, 28));
  button_->x = 1000;
  button_->y = 560;
  button_->mouseChildren = false;
  button_->buttonMode = true;
  button_->name = "button";
  addChild(button_);

  // The label must exist before showClicks(), which writes to it unconditionally.
  label_ = text("", 40, 1010, 700);
  addChild(label_);
  showClicks();

  // A soft welcome tune under the scene, looping until the scene goes.
  if (auto* sounds = engine::Context::current().sounds())
    music_ = sounds->play("bgWelcome", 0, 0.5, -1);

  subs_ += button_->onPointer(engine::events::kPointerOver, [this](engine::PointerEvent&) {
    button_->colorTransform = engine::ColorTransform::offsets(30, 30, 30);
  });
  subs_ += button_->onPointer(engine::events::kPointerOut,
                              [this](engine::PointerEvent&) { button_->colorTransform = {}; });
  subs_ += button_->onPointer(engine::events::kClick, [this](engine::PointerEvent&) { pressed(); });
  subs_ += engine::Context::current().inspector().add("demo", [this] {
    return nlohmann::json{{"clicks", clicks_}, {"ballY", ball_->y}};
  });
}

void DemoScene::bounce() {
  auto& tweens = engine::Context::current().tweens();
  // Back to the top first, so each drop runs from 200 to 640 rather than starting where the last
  // one ended.
  ball_->y = 200;
  // The completion handler tests this weak pointer before touching the scene, which may be gone by
  // then. A shared pointer here would let the endless chain of tweens keep the scene alive.
  std::weak_ptr<engine::Node> self = weak_from_this();
  tweens.add(ball_, {{"y", 640}},
             {.time = 1.4, .transition = engine::Ease::OutBounce, .onComplete = [this, self] {
                if (!self.expired()) bounce();
              }});
}

DemoScene::~DemoScene() {
  if (music_) music_->stop();
}

void DemoScene::pressed() {
  if (auto* sounds = engine::Context::current().sounds()) sounds->play("click");
  ++clicks_;
  store_.set("clicks", clicks_);
  store_.flush();
  showClicks();
}

void DemoScene::showClicks() {
  label_->setText("Appuis : " + std::to_string(clicks_));
}

}  // namespace app
