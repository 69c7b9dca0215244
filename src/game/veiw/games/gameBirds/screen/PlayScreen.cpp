/*
 * Runs a level of a slingshot game on a Box2D world. startGame() builds the bodies and starts the
 * clock; a drag becomes a force in forceVec_, throwBall() applies it, and update() steps the
 * world, copies body positions to the display nodes and decides whether the level is won, lost or
 * due its next ball. canShoot_ blocks aiming until that ball has arrived, and nextBallSelected_
 * lets a spent ball be handled only once. endGame() stops input and ticks but leaves the board in
 * view, so reset() must run before the board is built again.
 */
#include "game/veiw/games/gameBirds/screen/PlayScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_service.h"
#include "engine/core/context.h"
#include "engine/display/stage.h"
#include "game/GameAssets.h"
#include "game/veiw/games/gameBirds/KnockDownGame.h"
#include "game/veiw/games/gameBirds/event/ScreenEvent.h"
#include "game/veiw/games/gameBirds/gameObject/Platform.h"

namespace game {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The ledge under the sling and the sling's post, built once per screen.
constexpr engine::Point kLedgeCentre{74, 299};
// With these sizes the ledge covers y 290 to 308 and the post y 249 to 291, so the foot of the
// post sinks one pixel into the ledge.
constexpr double kLedgeWidth = 150, kLedgeHeight = 18;
constexpr engine::Point kPostCentre{100, 270};
constexpr double kPostWidth = 8, kPostHeight = 42;
constexpr double kPlatformHeight = 18, kWallWidth = 20, kBoxSize = 30;
constexpr int kBoxLooks = 5;

// A ball is gone once it is this far beyond the canvas.
constexpr double kBallOutLeft = -200, kBallOutRight = 800 + 200, kBallOutBottom = 400 + 300;
// Neither balls nor boxes have an upper limit: what flies over the top stays in play and can fall
// back.
constexpr double kBoxOutLeft = -100, kBoxOutRight = 800 + 100, kBoxOutBottom = 400 + 100;
// Hits softer than this make no sound.
constexpr double kSilentImpulse = 3;
constexpr double kThrowVolumeDivider = 300;
constexpr double kNextBallTime = 0.4;

b2Vec2 toWorld(engine::Point p) {
  return {static_cast<float>(p.x / PlayScreen::WORLD_SCALE),
          static_cast<float>(p.y / PlayScreen::WORLD_SCALE)};
}

engine::Point toCanvas(const b2Vec2& v) {
  return {v.x * PlayScreen::WORLD_SCALE, v.y * PlayScreen::WORLD_SCALE};
}

void setTextColour(engine::TextField& field, std::uint32_t colour) {
  auto format = field.format();
  format.color = colour;
  field.setFormat(format);
}

// A child of the art, or a bare stand-in so a screen without art still runs.
template <typename T>
std::shared_ptr<T> part(const std::shared_ptr<engine::Clip>& mc, const char* name) {
  if (auto found = mc->findAs<T>(name)) return found;
  auto made = std::make_shared<T>();
  made->name = name;
  mc->addChild(made);
  return made;
}

}  // namespace

PlayScreen::PlayScreen() : mc_(createClip("PlayScreen")) {
  name = "playScreen";
  mc_->name = "mc";
  mc_->stop();
  addChild(mc_);
  platformAndBoxHolder_ = part<engine::Node>(mc_, "platformAndBoxHolder");
  ballHolder_ = part<engine::Node>(mc_, "ballHolder");
  ballTrailHolder_ = part<engine::Node>(mc_, "ballTrailHolder");
  seat_ = part<engine::Clip>(mc_, "seat");
  ballMc_ = part<engine::Clip>(mc_, "ball");
  frontThread_ = part<engine::Node>(mc_, "frontThread");
  backThread_ = part<engine::Node>(mc_, "backThread");
  txtTime_ = part<engine::TextField>(mc_, "txtTime");
  txtLevel_ = part<engine::TextField>(mc_, "txtLevel");
  part<engine::Node>(mc_, "back")->alpha = 0;
  seat_->stop();
  ballMc_->stop();
  // The pointer belongs to the screen, not to what lies on it.
  for (const auto& holder : {platformAndBoxHolder_, ballHolder_, ballTrailHolder_})
    holder->mouseEnabled = holder->mouseChildren = false;
  ballMc_->mouseEnabled = ballMc_->mouseChildren = false;
  seat_->mouseEnabled = seat_->mouseChildren = false;

  // Each band is drawn by a line of its own inside the band's art.
  frontLine_ = std::make_shared<engine::Shape>();
  backLine_ = std::make_shared<engine::Shape>();
  frontThread_->addChild(frontLine_);
  backThread_->addChild(backLine_);

  btnRestart_ = std::make_unique<GameButton>(part<engine::Clip>(mc_, "btnRestart"));
  btnEnd_ = std::make_unique<GameButton>(part<engine::Clip>(mc_, "btnEnd"));
  // Both buttons stay off until initialise() has a level to restart or end.
  btnRestart_->setEnabled(false);
  btnEnd_->setEnabled(false);
  buttonClicks_ += btnRestart_->onClick([this] { restartLevel(); });
  buttonClicks_ += btnEnd_->onClick([this] { endClicked(); });
  btnEnd_->setLabel("End");

  // toWorld() scales without flipping y, so y grows downward in the world too and a positive
  // gravity pulls down.
  world_ = std::make_unique<b2World>(b2Vec2(0, 8));
  world_->SetAllowSleeping(true);
  world_->SetContactListener(&contacts_);
  buildSling();
  placePouchAtRest();
  const engine::Point rest = pouchRest();
  ballMc_->x = rest.x;
  ballMc_->y = rest.y;
}

PlayScreen::~PlayScreen() {
  // The world goes with its bodies; nothing may call back into the screen.
  endGame();
  clockSubs_.clear();
  world_->SetContactListener(nullptr);
}

void PlayScreen::buildSling() {
  addStaticBox(kLedgeCentre, kLedgeWidth, kLedgeHeight, &ledgeRecord_);
  addStaticBox(kPostCentre, kPostWidth, kPostHeight, &postRecord_);
}

// SetAsBox takes half sizes, so a width of 150 becomes 75 / WORLD_SCALE. The body holds only the
// address of the record, which must therefore outlive it. CreateFixture copies the shape, so a
// local one will do.
b2Body* PlayScreen::addStaticBox(engine::Point centre, double width, double height,
                                 PhysicsUserData* record) {
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = toWorld(centre);
  def.userData.pointer = reinterpret_cast<uintptr_t>(record);
  b2Body* body = world_->CreateBody(&def);
  b2PolygonShape shape;
  shape.SetAsBox(static_cast<float>(width / 2 / WORLD_SCALE),
                 static_cast<float>(height / 2 / WORLD_SCALE));
  b2FixtureDef fixture;
  fixture.shape = &shape;
  fixture.friction = 0.2f;
  fixture.restitution = 0;
  fixture.density = 0;
  body->CreateFixture(&fixture);
  return body;
}

void PlayScreen::addBox(const BoxData& box) {
  auto& random = engine::Context::current().random();
  auto look = createClip("Box");
  // A random value of 0.73 gives int(3.65) = 3 and so frame 4; the min keeps a value of 1 on the
  // last look, frame 5.
  look->gotoAndStop(1 + std::min(kBoxLooks - 1, static_cast<int>(random.next() * kBoxLooks)));
  look->x = box.position.x;
  look->y = box.position.y;
  platformAndBoxHolder_->addChild(look);

  // The record has its own heap allocation, so the address given to the body stays valid when this
  // entry moves into boxes_ or shifts there after an erase.
  Body made{nullptr, std::make_unique<PhysicsUserData>(PhysicsUserData::TYPE_BOX, look)};
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = toWorld(box.position);
  def.userData.pointer = reinterpret_cast<uintptr_t>(made.record.get());
  made.body = world_->CreateBody(&def);
  b2PolygonShape shape;
  const auto half = static_cast<float>(kBoxSize / 2 / WORLD_SCALE);
  shape.SetAsBox(half, half);
  b2FixtureDef fixture;
  fixture.shape = &shape;
  fixture.density = 2;
  fixture.friction = 0.8f;
  fixture.restitution = 0.1f;
  made.body->CreateFixture(&fixture);
  boxes_.push_back(std::move(made));
}

// --- level start and end ---

void PlayScreen::startGame(const LevelData& level, std::uint32_t levelNumber) {
  txtLevel_->setText("Niveau " + std::to_string(levelNumber));
  // The level is kept so that restartLevel() can build it again.
  level_ = level;
  initialise();
}

// Adds to what is already on the board and clears nothing, so a second call without reset() would
// double the bodies. Without a level it does nothing.
void PlayScreen::initialise() {
  if (!level_) return;
  btnRestart_->setEnabled(true);
  btnEnd_->setEnabled(true);
  seat_->gotoAndStop(2);
  drawThreads();

  for (const auto& p : level_->platforms) {
    auto node = std::make_shared<Platform>(p.length);
    node->x = p.position.x;
    node->y = p.position.y;
    platformAndBoxHolder_->addChild(node);
    Body made{nullptr, std::make_unique<PhysicsUserData>(PhysicsUserData::TYPE_PLATFORM, node)};
    made.body = addStaticBox(p.position, p.length, kPlatformHeight, made.record.get());
    platforms_.push_back(std::move(made));
  }
  // Walls share the type and the list of the platforms, so one loop in reset() removes both. Their
  // length runs along y, not x.
  for (const auto& w : level_->walls) {
    auto node = std::make_shared<Wall>(w.length);
    node->x = w.position.x;
    node->y = w.position.y;
    platformAndBoxHolder_->addChild(node);
    Body made{nullptr, std::make_unique<PhysicsUserData>(PhysicsUserData::TYPE_PLATFORM, node)};
    made.body = addStaticBox(w.position, kWallWidth, w.length, made.record.get());
    platforms_.push_back(std::move(made));
  }
  for (const auto& b : level_->boxes) addBox(b);

  auto& random = engine::Context::current().random();
  // One ball is already in the pouch, so 4 balls leave 3 waiting, at 0, -QUEUE_SPACING and -2 *
  // QUEUE_SPACING. Adding 1 to i instead of taking it from numOfBalls keeps a count of 0 from
  // wrapping round.
  for (std::uint32_t i = 0; i + 1 < level_->numOfBalls; ++i) {
    auto waiting = createClip("Ball");
    waiting->stop();
    waiting->x = -QUEUE_SPACING * i;
    if (auto ins = waiting->find("ins")) ins->rotation = random.next() * 360;
    ballHolder_->addChild(waiting);
  }
  txtTime_->setText("NIVEAU ECHOUE ! : " + std::to_string(level_->time));
  startClock();
  frameTick_ = engine::Context::current().clock().onFrame([this] { update(); });
  pointerDown_ =
      onPointer(engine::events::kPointerDown, [this](engine::PointerEvent& e) { pointerDown(e); });
}

void PlayScreen::reset() {
  setTextColour(*txtTime_, CLOCK_COLOUR);
  canShoot_ = true;
  nextBallSelected_ = true;
  // A pull was cut short. The pouch has to be back in place before pouchRest() is read below,
  // because that point is measured from the seat.
  if (forceVec_) {
    forceVec_.reset();
    placePouchAtRest();
    seat_->gotoAndStop(1);
    drawThreads();
  }
  destroyBall();
  const engine::Point rest = pouchRest();
  ballMc_->x = rest.x;
  ballMc_->y = rest.y;
  ballHolder_->removeChildren();
  for (auto* list : {&platforms_, &boxes_}) {
    for (auto& b : *list) {
      // The body goes while its record still exists, since its user data points there; the records
      // are freed by the clear() after the loop.
      if (b.record->display) b.record->display->removeFromParent();
      world_->DestroyBody(b.body);
    }
    list->clear();
  }
  ballTrailHolder_->removeChildren();
  trails_.clear();
}

void PlayScreen::stopGame() {
  stopClock();
  endGame();
  reset();
}

// Detaches the ticks, the pointer and a ball on its way to the pouch, and drops a drag in progress
// so its release throws nothing. Bodies, nodes and forceVec_ are left to reset(). Calling it twice
// does no harm.
void PlayScreen::endGame() {
  clockSubs_.clear();
  blinkTick_.reset();
  blink_.reset();
  frameTick_.reset();
  pointerDown_.reset();
  dragging_.clear();
  nextBallSubs_.clear();
  nextBallTween_.reset();
  if (btnRestart_) btnRestart_->setEnabled(false);
  if (btnEnd_) btnEnd_->setEnabled(false);
}

void PlayScreen::restartLevel() {
  stopClock();
  endGame();
  reset();
  initialise();
}

void PlayScreen::endClicked() {
  stopClock();
  endGame();
  dispatch(ScreenEvent(ScreenEvent::END_CLICKED));
}

// --- the clock ---

void PlayScreen::startClock() {
  clockSubs_.clear();
  clock_ = std::make_unique<engine::Timer>(1000, static_cast<int>(level_->time));
  clockSubs_ += clock_->onTick([this] { clockTick(); });
  clockSubs_ += clock_->onComplete([this] { clockComplete(); });
  clock_->start();
}

void PlayScreen::stopClock() {
  if (clock_) clock_->stop();
  clockSubs_.clear();
  clock_.reset();
}

// A level of 60 seconds after 12 ticks gives 48. Once stopClock() has dropped the clock this
// returns the full level time, so read it before stopping.
std::uint32_t PlayScreen::secondsLeft() const {
  if (!clock_) return level_ ? level_->time : 0;
  return static_cast<std::uint32_t>(clock_->repeatCount() - clock_->currentCount());
}

void PlayScreen::clockTick() {
  const std::uint32_t left = secondsLeft();
  txtTime_->setText("NIVEAU ECHOUE !: " + std::to_string(left));
  // The equality starts the blinking once per countdown. A level no longer than BLINK_FROM_SECONDS
  // never blinks, as its first tick is already below that value.
  if (left == BLINK_FROM_SECONDS) {
    blink_ = std::make_unique<engine::Timer>(200);
    blinkTick_ = blink_->onTick([this] {
      blinkOn_ = !blinkOn_;
      setTextColour(*txtTime_, blinkOn_ ? BLINK_COLOUR : CLOCK_COLOUR);
    });
    blinkOn_ = false;
    blink_->start();
  }
}

// Unlike levelLost(), this keeps the finished clock, so secondsLeft() still gives 0 afterwards
// rather than the full time.
void PlayScreen::clockComplete() {
  playEffect("LevelLostSound");
  endGame();
  dispatch(ScreenEvent(ScreenEvent::GAME_OVER, {.success = false}));
}

// --- aiming and throwing ---

engine::Point PlayScreen::toLocal(const engine::PointerEvent& e) const {
  return mc_->globalToLocal(e.stagePoint());
}

void PlayScreen::pointerDown(engine::PointerEvent& e) {
  const engine::Point p = toLocal(e);
  // A press counts only strictly inside AIM_RADIUS, with a ball ready and no pull under way, so a
  // second press cannot subscribe to the stage twice.
  if (!canShoot_ || aiming() ||
      std::hypot(p.x - PELLET_BOW_CENTER.x, p.y - PELLET_BOW_CENTER.y) >= AIM_RADIUS)
    return;
  // Canvas-wide, so the pull follows the pointer wherever it goes.
  if (auto* stage = engine::Context::current().stage()) {
    dragging_ += stage->onPointer(engine::events::kPointerMove,
                                  [this](engine::PointerEvent& m) { pullThread(toLocal(m)); });
    // The drag handlers are dropped before the throw, so later pointer moves cannot pull the empty
    // pouch.
    dragging_ += stage->onPointer(engine::events::kPointerUp, [this](engine::PointerEvent&) {
      dragging_.clear();
      throwBall();
    });
  }
  pullThread(p);
}

void PlayScreen::pullThread(engine::Point pointer) {
  const double dx = pointer.x - PELLET_BOW_CENTER.x;
  const double dy = pointer.y - PELLET_BOW_CENTER.y;
  double d = std::hypot(dx, dy);
  const double a = std::atan2(dy, dx) * 180 / kPi;
  // Angles are in degrees with y downward, so 90 is straight down. At 80 degrees a long pull is
  // cut to MAX_PULL_DOWN, at 120 degrees to MAX_PULL; the direction is kept in both cases.
  if (a > 68 && a < 95 && d > MAX_PULL_DOWN) {
    d = MAX_PULL_DOWN;
  } else if (d > MAX_PULL) {
    d = MAX_PULL;
  }
  const double rad = a * kPi / 180;
  seat_->x = PELLET_BOW_CENTER.x + d * std::cos(rad);
  seat_->y = PELLET_BOW_CENTER.y + d * std::sin(rad);
  // A pull straight to the left has a = 180, which gives 360 and looks the same as the rest
  // rotation of 0.
  seat_->rotation = a + 180;
  ballMc_->x = PELLET_BOW_CENTER.x + (d - BALL_RADIUS) * std::cos(rad);
  ballMc_->y = PELLET_BOW_CENTER.y + (d - BALL_RADIUS) * std::sin(rad);
  drawThreads();
  // The force points from the pouch back to the centre: a seat 40 left of it and 10 below gives
  // (40, -10) * PULL_STRENGTH, to the right and up. It uses the shortened pull, so dragging beyond
  // the limit adds no strength.
  forceVec_ = engine::Point{(PELLET_BOW_CENTER.x - seat_->x) * PULL_STRENGTH,
                            (PELLET_BOW_CENTER.y - seat_->y) * PULL_STRENGTH};
}

void PlayScreen::throwBall() {
  if (!forceVec_) return;
  playEffect("BallThrowSound", throwVolume(*forceVec_));

  ball_.record = std::make_unique<PhysicsUserData>(PhysicsUserData::TYPE_BALL, ballMc_);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  // A bullet body gets continuous collision against moving bodies as well, so a fast ball does not
  // pass through a box between two steps.
  def.bullet = true;
  def.angularDamping = 2;
  def.position = toWorld({ballMc_->x, ballMc_->y});
  def.userData.pointer = reinterpret_cast<uintptr_t>(ball_.record.get());
  ball_.body = world_->CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = static_cast<float>(BALL_RADIUS / WORLD_SCALE);
  b2FixtureDef fixture;
  fixture.shape = &circle;
  fixture.density = 5;
  fixture.friction = 0.4f;
  fixture.restitution = 0.8f;
  ball_.body->CreateFixture(&fixture);
  // In newtons as they are: the world clears forces after its step, so the
  // pull acts for exactly one step.
  ball_.body->ApplyForceToCenter(
      b2Vec2(static_cast<float>(forceVec_->x), static_cast<float>(forceVec_->y)), true);

  canShoot_ = false;
  forceVec_.reset();
  placePouchAtRest();
  seat_->gotoAndStop(1);
  drawThreads();
  // Opens a new trail for this throw; followBall() adds its dots to the last one in the list.
  trails_.emplace_back();
}

double PlayScreen::throwVolume(engine::Point force) {
  // A force of (90, 120) has length 150 and gives a volume of 0.5. No upper limit is applied here.
  return std::hypot(force.x, force.y) / kThrowVolumeDivider;
}

// Measured from where the seat is now, so it is the true rest point only while the pouch itself is
// at rest.
engine::Point PlayScreen::pouchRest() const {
  return {seat_->x + BALL_RADIUS, seat_->y};
}

void PlayScreen::placePouchAtRest() {
  seat_->x = PELLET_BOW_CENTER.x;
  seat_->y = PELLET_BOW_CENTER.y;
  seat_->rotation = 0;
}

void PlayScreen::drawThreads() {
  for (const auto& [band, line] : {std::pair{frontThread_, frontLine_}, {backThread_, backLine_}}) {
    auto& g = line->graphics();
    g.clear();
    g.lineStyle(2, BAND_COLOUR);
    g.moveTo(0, 0);
    // The seat's position goes through global coordinates into the band's own, because the line is
    // drawn from the band's origin and not from that of mc_. Call this again after moving the
    // seat.
    const engine::Point to = band->globalToLocal(mc_->localToGlobal({seat_->x, seat_->y}));
    g.lineTo(to.x, to.y);
  }
}

// --- the frame tick ---

void PlayScreen::update() {
  world_->Step(static_cast<float>(TIME_STEP), VELOCITY_ITERATIONS, POSITION_ITERATIONS);
  world_->ClearForces();
  bool still = true;
  if (ball_.body) followBall(still);
  followBoxes();

  // An empty board is tested first, so a last box leaving in the same frame as the last ball still
  // wins. Otherwise a finished ball leaves still true and nextBallSelected_ false, and the next
  // ball or the loss follows in this same update. Boxes still moving are not waited for.
  if (boxes_.empty()) {
    levelWon();
  } else if (still && !nextBallSelected_) {
    nextBallSelected_ = true;
    if (ballsWaiting() > 0) {
      bringNextBall();
    } else {
      levelLost();
    }
  }
}

void PlayScreen::followBall(bool& still) {
  const engine::Point at = toCanvas(ball_.body->GetPosition());
  ballMc_->x = at.x;
  ballMc_->y = at.y;
  PhysicsUserData& record = *ball_.record;
  // Dots are added frame by frame until the record reports a first hit, so the trail shows only
  // the free flight.
  if (!record.hittedAnything) {
    auto dot = createClip("BallTrailDot");
    dot->stop();
    dot->x = at.x;
    dot->y = at.y;
    ballTrailHolder_->addChild(dot);
    if (!trails_.empty()) trails_.back().push_back(dot);
  }
  // Sounds come before the end-of-flight test because destroyBall() frees the record that this
  // reference names.
  playHits(record, "BallHitBoxSound", 10, "BallHitPlatformSound");
  if (!ball_.body->IsAwake() || at.x < kBallOutLeft || at.x > kBallOutRight ||
      at.y > kBallOutBottom) {
    destroyBall();
    nextBallSelected_ = false;
    dropOlderTrail();
  } else {
    still = false;
  }
}

// Moves the box nodes to their bodies and takes out boxes beyond the limits, such as one at x =
// 901 or y = 501. Emptying boxes_ is what wins the level. The body is destroyed before erase()
// frees its record, and erase() returns the next entry, so none is skipped.
void PlayScreen::followBoxes() {
  for (auto it = boxes_.begin(); it != boxes_.end();) {
    const engine::Point at = toCanvas(it->body->GetPosition());
    auto& node = *it->record->display;
    node.x = at.x;
    node.y = at.y;
    node.rotation = it->body->GetAngle() * 180 / kPi;
    playHits(*it->record, "BoxHitBoxSound", 12, "BoxHitPlatformSound");
    if (at.x < kBoxOutLeft || at.x > kBoxOutRight || at.y > kBoxOutBottom) {
      world_->DestroyBody(it->body);
      node.removeFromParent();
      it = boxes_.erase(it);
    } else {
      ++it;
    }
  }
}

void PlayScreen::playHits(PhysicsUserData& record, const char* boxSound, double boxDivider,
                          const char* platformSound) {
  // The volume grows from the silent limit: a ball hitting a box with 8 plays at (8 - 3) / 10 =
  // 0.5. Flag and strength are cleared only once a sound was asked for; a hit of 3 or less is left
  // in the record.
  if (record.hittedBox && record.hitBoxIntensity > kSilentImpulse) {
    playEffect(boxSound, (record.hitBoxIntensity - kSilentImpulse) / boxDivider);
    record.hittedBox = false;
    record.hitBoxIntensity = 0;
  }
  if (record.hittedPlatform && record.hitPlatformIntensity > kSilentImpulse) {
    playEffect(platformSound, (record.hitPlatformIntensity - kSilentImpulse) / 10);
    record.hittedPlatform = false;
    record.hitPlatformIntensity = 0;
  }
}

// Removes the physical ball only. ballMc_ stays, since the same clip serves every throw, and
// without a body the call does nothing.
void PlayScreen::destroyBall() {
  if (!ball_.body) return;
  world_->DestroyBody(ball_.body);
  ball_.body = nullptr;
  ball_.record.reset();
}

void PlayScreen::dropOlderTrail() {
  // The previous throw's trail stays on show until this one's flight ends.
  if (trails_.size() < 2) return;
  for (const auto& dot : trails_.front()) dot->removeFromParent();
  trails_.erase(trails_.begin());
}

std::size_t PlayScreen::ballsWaiting() const {
  return ballHolder_->numChildren();
}

std::vector<b2Body*> PlayScreen::boxBodies() const {
  std::vector<b2Body*> out;
  for (const auto& b : boxes_) out.push_back(b.body);
  return out;
}

// The clip of the thrown ball jumps to the head of the queue and replaces the first waiting ball
// there, then glides to the pouch. canShoot_ stays false until it arrives.
void PlayScreen::bringNextBall() {
  const engine::Point head{ballHolder_->x, ballHolder_->y};
  ballMc_->x = head.x;
  ballMc_->y = head.y;
  ballHolder_->removeChildAt(0);
  auto p = std::make_shared<double>(1);
  nextBallTween_ = std::make_unique<engine::SimpleTween>(
      p, engine::TweenValue(p.get()), engine::regular::easeOut, 1, 0, kNextBallTime, true);
  // p runs from 1 to 0 as the weight of the starting point: at 0.25, going from x = 20 to x = 100,
  // the ball is at 5 + 75 = 80. The handler holds p too, so the value lives as long as it is
  // needed.
  nextBallSubs_ += nextBallTween_->onChange([this, p, head] {
    const engine::Point rest = pouchRest();
    ballMc_->x = *p * head.x + (1 - *p) * rest.x;
    ballMc_->y = *p * head.y + (1 - *p) * rest.y;
  });
  nextBallSubs_ += nextBallTween_->onFinish([this] {
    // With the first ball gone the others stand at -QUEUE_SPACING and beyond; one step forward
    // puts the new first ball at 0, where the next glide begins.
    for (const auto& waiting : ballHolder_->children()) waiting->x += QUEUE_SPACING;
    canShoot_ = true;
    seat_->gotoAndStop(2);
  });
}

void PlayScreen::levelWon() {
  playEffect("LevelCompletedSound");
  // The time is read before stopClock(), after which secondsLeft() would give the whole level time
  // and inflate the score. The event goes out last, when ticks and input are already off.
  const std::uint32_t timeLeft = secondsLeft();
  stopClock();
  endGame();
  // A ball still flying, in the pouch or on its way there counts.
  const auto ballLeft = static_cast<std::uint32_t>(ballsLeft());
  dispatch(ScreenEvent(ScreenEvent::GAME_OVER,
                       {.success = true, .timeLeft = timeLeft, .ballLeft = ballLeft}));
}

void PlayScreen::levelLost() {
  playEffect("LevelLostSound");
  stopClock();
  endGame();
  dispatch(ScreenEvent(ScreenEvent::GAME_OVER, {.success = false}));
}

void PlayScreen::playEffect(const std::string& symbol, double volume) {
  // Muted effects and a context without a sound service both end in silence, so callers need no
  // check of their own.
  if (KnockDownGame::soundEffectMute) return;
  if (auto* sounds = engine::Context::current().sounds()) sounds->play(symbol, 0, volume, 0);
}

}  // namespace game
