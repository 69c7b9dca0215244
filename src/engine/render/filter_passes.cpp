/*
 * Runs a chain of blurs, glows and drop shadows over one picture, each pass drawing a
 * full-viewport quad that reads scratch textures and writes another target. filter() borrows two
 * targets beside the source, sends each filter through blurPasses() and, unless it is a plain
 * blur, combine(); keep() then copies the last result out and the targets are freed. The picture
 * fills only w x h texels of textures rounded up in size, so passes carry both sizes and clamp
 * their sampling to the used part. Uniforms, textures and blending must be set before runPass(),
 * which only draws and counts.
 */
#include "engine/render/filter_passes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>
#include <variant>

#include "engine/render/shaders.h"

namespace engine::render {

// Only an exact match of the rounded size is reused, so a chain asking for the same w x h gets
// targets of equal size. A caller that needs no stencil may still be given a target that has one.
// A reused target keeps its old pixels: whoever draws must clear it or cover the part it reads
// later.
ScratchTargets::Target& ScratchTargets::acquire(int w, int h, std::uint64_t frame, bool stencil) {
  // Rounds up to whole steps: 128 stays 128, 129 becomes 256.
  const int tw = (w + 127) / 128 * 128, th = (h + 127) / 128 * 128;
  Target* found = nullptr;
  for (auto& s : targets_)
    if (!s->busy && s->target.width == tw && s->target.height == th &&
        (!stencil || s->target.depthStencil))
      found = s.get();
  if (!found) {
    // Each target sits behind its own pointer, so references lent out earlier stay valid when the
    // vector grows.
    auto s = std::make_unique<Target>();
    s->target = RenderTarget::create(tw, th, stencil);
    targets_.push_back(std::move(s));
    found = targets_.back().get();
  }
  found->busy = true;
  found->lastUsed = frame;
  return *found;
}

void ScratchTargets::purge(std::uint64_t stale) {
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                [&](const std::unique_ptr<Target>& s) {
                                  // A busy target stays whatever its age, because a borrower still
                                  // holds a reference to it.
                                  return !s->busy && s->lastUsed < stale;
                                }),
                 targets_.end());
}

BlurAmount blurOf(const Filter& f) {
  if (auto* b = std::get_if<BlurFilter>(&f)) return {b->blurX, b->blurY, b->quality};
  if (auto* g = std::get_if<GlowFilter>(&f)) return {g->blurX, g->blurY, g->quality};
  // A filter kind added to the variant without a branch above would make this std::get throw.
  const auto& s = std::get<DropShadowFilter>(f);
  return {s.blurX, s.blurY, s.quality};
}

// Paddings add up over the list, since each filter works on a picture the one before has already
// spread. With blurX 10, scale 2 and quality 2 a blur adds ceil(10) * 2 + 1 = 21 pixels on x; the
// 1 is there even without blur.
FilterPadding filterPadding(const FilterList& filters, double baseScaleX, double baseScaleY) {
  FilterPadding p;
  for (const auto& f : filters) {
    const BlurAmount b = blurOf(f);
    const int q = std::clamp(b.quality, 1, 3);
    double px = std::ceil(b.x * baseScaleX / 2) * q + 1,
           py = std::ceil(b.y * baseScaleY / 2) * q + 1;
    if (auto* s = std::get_if<DropShadowFilter>(&f); s && !s->inner) {
      // The absolute values pad both sides alike, whichever way the shadow falls: distance 4 at
      // angle 0 and scale 2 adds 8 pixels on x and none on y.
      const double a = s->angle * M_PI / 180;
      px += std::abs(std::cos(a) * s->distance * baseScaleX);
      py += std::abs(std::sin(a) * s->distance * baseScaleY);
    }
    // An inner glow stays within the picture, so the blur reach worked out above is replaced by a
    // single pixel.
    if (auto* g = std::get_if<GlowFilter>(&f); g && g->inner) px = py = 1;
    p.x += px;
    p.y += py;
  }
  return p;
}

// Needs a current GL context, as the programs, the uniform locations and the quad's buffers are
// all made here.
FilterPasses::FilterPasses() {
  blur_ = makeProgram(shaders::kPassVertex, shaders::kBlurFragment);
  blurTex_ = glGetUniformLocation(blur_.get(), "uTex");
  blurStep_ = glGetUniformLocation(blur_.get(), "uStep");
  blurRadius_ = glGetUniformLocation(blur_.get(), "uRadius");
  blurWidth_ = glGetUniformLocation(blur_.get(), "uWidth");
  blurClamp_ = glGetUniformLocation(blur_.get(), "uClamp");
  combine_ = makeProgram(shaders::kPassVertex, shaders::kCombineFragment);
  combSrc_ = glGetUniformLocation(combine_.get(), "uSrc");
  combBlur_ = glGetUniformLocation(combine_.get(), "uBlur");
  combOffset_ = glGetUniformLocation(combine_.get(), "uOffset");
  combColor_ = glGetUniformLocation(combine_.get(), "uColor");
  combStrength_ = glGetUniformLocation(combine_.get(), "uStrength");
  combMode_ = glGetUniformLocation(combine_.get(), "uMode");
  combClamp_ = glGetUniformLocation(combine_.get(), "uClamp");

  GLuint id = 0;
  glGenVertexArrays(1, &id);
  passVao_ = GlVertexArray(id);
  glGenBuffers(1, &id);
  passVbo_ = GlBuffer(id);
  // The vertex array remembers this buffer and layout (two floats of position, two of texture
  // coordinates), so runPass() can refill the buffer without describing it again.
  glBindVertexArray(passVao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, passVbo_.get());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
}

void FilterPasses::runPass(GLuint program, GLuint framebuffer, const IRect& viewport, int srcW,
                           int srcH, int texW, int texH, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glUseProgram(program);
  // The quad samples only the used corner: a 64 pixel wide picture in a 128 texel texture gives u1
  // = 0.5. Position -1 goes with coordinate 0 on both axes, so rows keep their order from pass to
  // pass.
  const float u1 = static_cast<float>(srcW) / texW, v1 = static_cast<float>(srcH) / texH;
  const float quad[16] = {-1, -1, 0, 0, 1, -1, u1, 0, -1, 1, 0, v1, 1, 1, u1, v1};
  glBindVertexArray(passVao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, passVbo_.get());
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  ++stats.drawCalls;
  ++stats.offscreenPasses;
  stats.pixelsShaded += static_cast<long long>(viewport.width) * viewport.height;
}

// Each quality step is a horizontal pass followed by a vertical one. With both axes blurring at
// quality 2 the writes go to ping, pong, ping, pong, and pong is returned. `input` is never
// written, which lets combine() still read the unblurred picture.
FilterPasses::Target* FilterPasses::blurPasses(Target* input, Target* ping, Target* pong, int w,
                                               int h, const BlurAmount& amount, double baseScaleX,
                                               double baseScaleY, RenderStats& stats) {
  const int quality = std::clamp(amount.quality, 1, 3);
  const int texW = input->target.width, texH = input->target.height;
  Target* src = input;
  Target* dst = ping;
  for (int q = 0; q < quality; ++q) {
    for (int axis = 0; axis < 2; ++axis) {
      const double width =
          std::clamp(axis == 0 ? amount.x * baseScaleX : amount.y * baseScaleY, 0.0, 255.0);
      // A box one pixel wide or less changes nothing; skipping it leaves src and dst as they are,
      // so the alternation stays right.
      if (width <= 1.0) continue;
      glUseProgram(blur_.get());
      glUniform1i(blurTex_, 0);
      // Samples stop half a texel inside the used part. Further out, linear sampling would mix in
      // texels beyond w x h, which may hold leftovers of an earlier picture.
      glUniform4f(blurClamp_, 0.5f / texW, 0.5f / texH, (w - 0.5f) / texW, (h - 0.5f) / texH);
      glUniform2f(blurStep_, axis == 0 ? 1.0f / texW : 0.0f, axis == 1 ? 1.0f / texH : 0.0f);
      // Whole texels to reach on each side: width 4 gives 2 and width 3 gives 1. Without the small
      // subtraction an odd width such as 3 would give 2, one more than its three texels need.
      glUniform1i(blurRadius_, static_cast<int>(std::floor((width + 1) / 2 - 1e-6)));
      glUniform1f(blurWidth_, static_cast<float>(width));
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, src->target.texture.get());
      glDisable(GL_BLEND);
      runPass(blur_.get(), dst->target.framebuffer.get(), {0, 0, w, h}, w, h, texW, texH, stats);
      src = dst;
      dst = dst == ping ? pong : ping;
    }
  }
  return src;
}

// `out` must be neither `source` nor `blurred`, since a texture can't be sampled while it is drawn
// into.
void FilterPasses::combine(const Filter& f, Target& source, Target& blurred, Target& out, int w,
                           int h, double baseScaleX, double baseScaleY, RenderStats& stats) {
  std::uint32_t color;
  double alpha, strength, distance = 0, angle = 0;
  int mode = 0;
  if (auto* g = std::get_if<GlowFilter>(&f)) {
    color = g->color;
    alpha = g->alpha;
    strength = g->strength;
    // Bits for the shader: 1 inner, 2 knockout and, for shadows alone, 4 for hiding the object; an
    // inner knockout glow is 3. A glow leaves distance at 0 and so gets no offset.
    mode = (g->inner ? 1 : 0) | (g->knockout ? 2 : 0);
  } else {
    const auto& ds = std::get<DropShadowFilter>(f);
    color = ds.color;
    alpha = ds.alpha;
    strength = ds.strength;
    distance = ds.distance;
    angle = ds.angle;
    mode = (ds.inner ? 1 : 0) | (ds.knockout ? 2 : 0) | (ds.hideObject ? 4 : 0);
  }
  const int texW = source.target.width, texH = source.target.height;
  glUseProgram(combine_.get());
  glUniform1i(combSrc_, 0);
  glUniform1i(combBlur_, 1);
  const double a0 = angle * M_PI / 180;
  // The shift is in texture coordinates: distance 8 at 90 degrees and scale 1 on a 128 texel high
  // texture is 8 / 128 = 0.0625 on y.
  glUniform2f(combOffset_, static_cast<float>(std::cos(a0) * distance * baseScaleX / texW),
              static_cast<float>(std::sin(a0) * distance * baseScaleY / texH));
  const float cr = ((color >> 16) & 0xFF) / 255.f, cg = ((color >> 8) & 0xFF) / 255.f,
              cb = (color & 0xFF) / 255.f;
  const float ca = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
  // The colour is premultiplied: 0xFF0000 at alpha 0.5 becomes (0.5, 0, 0, 0.5).
  glUniform4f(combColor_, cr * ca, cg * ca, cb * ca, ca);
  glUniform1f(combStrength_, static_cast<float>(strength));
  glUniform1i(combMode_, mode);
  glUniform4f(combClamp_, 0.5f / texW, 0.5f / texH, (w - 0.5f) / texW, (h - 0.5f) / texH);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, blurred.target.texture.get());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source.target.texture.get());
  glDisable(GL_BLEND);
  runPass(combine_.get(), out.target.framebuffer.get(), {0, 0, w, h}, w, h, texW, texH, stats);
  // Unit 1 lets go of the blurred texture, as a later filter may draw into that target, and unit 0
  // is active again on return.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

void FilterPasses::keep(Atlas& atlas, Target& result, int w, int h, FilterEntry& entry,
                        RenderStats& stats) {
  entry.picture.width = w;
  entry.picture.height = h;
  std::optional<AtlasSlot> slot;
  // A picture too large for the atlas, or one it has no room for, gets a target of its own below.
  if (w <= Atlas::kMaxItem && h <= Atlas::kMaxItem) slot = atlas.allocate(w, h);
  GLuint destFb;
  IRect destRect;
  if (slot) {
    entry.picture.slot = *slot;
    atlas.bindForDrawing(*slot);
    // runPass() binds its framebuffer by name, so the one the atlas has just bound is read back.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    destFb = static_cast<GLuint>(bound);
    destRect = slot->rect;
    // Clear the slot with its gutter first.
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport but obeys the scissor, which spares the neighbouring slots. A
    // 40 x 20 slot clears 42 x 22 pixels, so sampling across its edge finds transparency.
    glScissor(destRect.x - 1, destRect.y - 1, destRect.width + 2, destRect.height + 2);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  } else {
    entry.picture.ownTarget = RenderTarget::create(w, h, false);
    destFb = entry.picture.ownTarget.framebuffer.get();
    destRect = {0, 0, w, h};
  }
  // A plain copy: a one-pixel box blur.
  glUseProgram(blur_.get());
  glUniform1i(blurTex_, 0);
  glUniform2f(blurStep_, 0, 0);
  glUniform1i(blurRadius_, 0);
  glUniform1f(blurWidth_, 1);
  glUniform4f(blurClamp_, 0, 0, 1, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, result.target.texture.get());
  glDisable(GL_BLEND);
  runPass(blur_.get(), destFb, destRect, w, h, result.target.width, result.target.height, stats);
}

// `source` must still be marked busy on entry, or acquire() could hand the same target out again
// as one of the other two.
void FilterPasses::filter(Atlas& atlas, Target& source, const FilterList& filters, int w, int h,
                          double baseScaleX, double baseScaleY, std::uint64_t frame,
                          FilterEntry& entry, RenderStats& stats) {
  // Pictures move between three scratch targets, s[0] always holding the
  // current picture.
  Target* s[3] = {&source, &scratch_.acquire(w, h, frame, false),
                  &scratch_.acquire(w, h, frame, false)};
  // Swapping keeps the three pointers distinct and turns the former picture into a spare. A blur
  // that did nothing returns s[0], and then nothing moves.
  auto makeCurrent = [&](Target* result) {
    if (result == s[1])
      std::swap(s[0], s[1]);
    else if (result == s[2])
      std::swap(s[0], s[2]);
  };
  for (const Filter& f : filters) {
    Target* blurred = blurPasses(s[0], s[1], s[2], w, h, blurOf(f), baseScaleX, baseScaleY, stats);
    if (std::holds_alternative<BlurFilter>(f)) {
      makeCurrent(blurred);
      continue;
    }
    // Glows and shadows: blur a copy, then combine it with the picture.
    Target* out = blurred == s[1] ? s[2] : s[1];
    // If the blur did nothing, `blurred` is s[0] itself and `out` is s[1]; otherwise `out` is
    // whichever spare the blur did not end in.
    combine(f, *s[0], *blurred, *out, w, h, baseScaleX, baseScaleY, stats);
    makeCurrent(out);
  }
  keep(atlas, *s[0], w, h, entry, stats);
  // This frees the caller's source too, so its pixels must not be relied on afterwards.
  for (Target* t : s) t->busy = false;
}

void FilterPasses::purge(std::uint64_t stale) {
  // An entry goes when its node has died or it was last used before `stale`, and its picture goes
  // with it.
  for (auto it = entries_.begin(); it != entries_.end();)
    it = it->second.owner.expired() || it->second.lastUsed < stale ? entries_.erase(it)
                                                                   : std::next(it);
  scratch_.purge(stale);
}

}  // namespace engine::render
