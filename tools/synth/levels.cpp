/*
 * Measures finished 16-bit audio against the limits in the header and returns the figures together
 * with a list of complaints. check() takes the peak and mean over the whole sound, then has
 * measure() look closely at a short window at each end and, for a loop, at the place where the end
 * meets the restart point. A broken rule adds a sentence to the report and checking goes on, so
 * one run can name several faults; only an empty sound returns early.
 */
#include "synth/levels.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "synth/detmath.h"

namespace synth::levels {

namespace {

double sample(const std::vector<std::int16_t>& pcm, std::size_t i) {
  // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
  return pcm[i] / 32768.0;
}

std::string show(double v, int decimals) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(decimals);
  out << v;
  return out.str();
}

struct Window {
  double peak = 0.0;
  double step = 0.0;
};

// Level and steepest step over [from, to), including the step into `from` from `before`.
Window measure(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to,
               double before) {
  Window w;
  double prev = before;
  for (std::size_t i = from; i < to; ++i) {
    const double x = sample(pcm, i);
    w.peak = std::max(w.peak, std::fabs(x));
    w.step = std::max(w.step, std::fabs(x - prev));
    prev = x;
  }
  return w;
}

}  // namespace

Report check(const std::vector<std::int16_t>& pcm, Kind kind, double restartMs) {
  Report r;
  const std::size_t n = pcm.size();
  r.seconds = static_cast<double>(n) / kSampleRate;
  if (n == 0) {
    r.problems.push_back("is empty");
    return r;
  }
  auto complain = [&r](const std::string& text) { r.problems.push_back(text); };

  double peak = 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    peak = std::max(peak, std::fabs(sample(pcm, i)));
    sum += sample(pcm, i);
  }
  r.peakDb = detmath::gainToDb(peak);
  r.dc = sum / static_cast<double>(n);
  // The negated comparison makes a peak of exactly -3 dBFS fail, and a NaN as well.
  if (!(r.peakDb < kMaxPeakDb)) {
    complain("peak " + show(r.peakDb, 2) + " dBFS is not below " + show(kMaxPeakDb, 0) + " dBFS");
  }
  if (std::fabs(r.dc) > kMaxDc) {
    complain("DC offset of " + show(r.dc, 4) + " of full scale (the speaker would thump)");
  }

  if (kind == Kind::Effect && !(r.seconds < kMaxEffectSeconds)) {
    complain("lasts " + show(r.seconds, 3) + " s; an effect stays under 1 s");
  }
  if (r.seconds > kMaxMusicSeconds) complain("lasts " + show(r.seconds, 1) + " s; too long");

  // 0.001 s at 44100 Hz is 44.1 samples, rounded up to 45. In a sound shorter than that, head and
  // tail cover the same samples.
  const std::size_t edge =
      std::min<std::size_t>(n, static_cast<std::size_t>(std::ceil(kEdgeSeconds * kSampleRate)));
  // 1/4096 of full scale is 8 steps of a 16-bit sample, so a value of 8 passes and 9 does not.
  if (std::fabs(sample(pcm, 0)) > kMaxEndSample) complain("does not start in silence");
  if (std::fabs(sample(pcm, n - 1)) > kMaxEndSample) complain("does not end in silence");

  // Silence is before the first sample and after the last: a step from or into it is a click.
  const Window head = measure(pcm, 0, edge, 0.0);
  // Seeded with its own first sample, the window starts with a step of zero; the line below adds
  // the drop from the last sample into silence.
  Window tail = measure(pcm, n - edge, n, sample(pcm, n - edge));
  tail.step = std::max(tail.step, std::fabs(sample(pcm, n - 1)));
  r.edgePeakDb = detmath::gainToDb(std::max(head.peak, tail.peak));
  r.edgeStep = std::max(head.step, tail.step);
  const double maxEdge = detmath::dbToGain(kMaxEdgeDb);
  if (head.peak > maxEdge) {
    complain("reaches " + show(detmath::gainToDb(head.peak), 1) + " dBFS in its first " +
             show(kEdgeSeconds * 1000, 0) + " ms (fade in from silence)");
  }
  if (tail.peak > maxEdge) {
    complain("is still at " + show(detmath::gainToDb(tail.peak), 1) + " dBFS in its last " +
             show(kEdgeSeconds * 1000, 0) + " ms (fade out to silence)");
  }
  if (head.step > kMaxEdgeStep) {
    complain("jumps by " + show(head.step, 3) + " between samples at its start (a click)");
  }
  if (tail.step > kMaxEdgeStep) {
    complain("jumps by " + show(tail.step, 3) + " between samples at its end (a click)");
  }

  if (kind == Kind::Loop) {
    // The player goes from the last sample back to the restart point: that join must be as
    // smooth as any other pair of neighbours.
    const auto restart = std::min(n - 1, static_cast<std::size_t>(restartMs * kSampleRate / 1000));
    // Seeding with the last sample makes the first step the jump of the loop itself.
    const Window turn = measure(pcm, restart, std::min(n, restart + edge), sample(pcm, n - 1));
    r.edgeStep = std::max(r.edgeStep, turn.step);
    if (turn.step > kMaxEdgeStep || turn.peak > maxEdge) {
      complain("does not loop smoothly: the end joins " + show(restartMs, 0) +
               " ms with a step of " + show(turn.step, 3) + " and a level of " +
               show(detmath::gainToDb(turn.peak), 1) + " dBFS");
    }
  }
  return r;
}

}  // namespace synth::levels
