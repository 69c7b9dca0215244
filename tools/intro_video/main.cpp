// Films the intro: plays the opening scene on the virtual clock, draws every
// frame offscreen and pipes the pictures to ffmpeg with the welcome tune.
//   pomvale_intro_video <art-dir> <music.wav> <out.mp4>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/display/stage.h"
#include "platform/desktop/art/rsvg_rasterizer.h"
#include "platform/desktop/offscreen.h"
#include "tools/intro_video/intro_film.h"

namespace {

// The same 4:3 shape as the 1200 x 900 stage, at two thirds of its size. Both sides must stay even
// for the yuv420p output.
constexpr int kVideoWidth = 800;
constexpr int kVideoHeight = 600;
constexpr int kFps = 30;

// A stream from popen must be closed with pclose, which also waits for the child. This covers the
// early returns; the normal end closes the pipe by hand to get the status.
struct PipeCloser {
  void operator()(FILE* f) const {
    if (f) pclose(f);
  }
};

// popen passes the command through a shell. An inner quote closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: pomvale_intro_video <art-dir> <music.wav> <out.mp4>\n";
    return 2;
  }
  const std::string artDir = argv[1], music = argv[2], out = argv[3];

  // The context must exist before the film is created, because building the film adds its tweens
  // through the current context. The film keeps a reference to art, so art has to outlive it.
  engine::Context context;
  engine::AssetLibrary art;
  art.load(artDir);
  art.setRasterizer(std::make_shared<platform::RsvgRasterizer>());
  context.setAssets(&art);
  auto stage = std::make_shared<engine::Stage>(context.clock(), intro::IntroFilm::kWidth,
                                               intro::IntroFilm::kHeight);
  context.setStage(stage.get());
  platform::OffscreenRenderer renderer(kVideoWidth, kVideoHeight);
  stage->addChild(intro::IntroFilm::create(art));

  // Raw video has no header, so size, pixel format and rate are spelled out here and must match
  // the bytes written below.
  const std::string command =
      "ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgba -s " + std::to_string(kVideoWidth) +
      "x" + std::to_string(kVideoHeight) + " -r " + std::to_string(kFps) + " -i - -i " +
      quoted(music) +
      // Flat colours and dark outlines: the animation tuning keeps the edges
      // crisp, and the rate cap keeps the film within its size however much moves.
      " -map 0:v -map 1:a -c:v libx264 -preset slower -tune animation -crf 18"
      " -maxrate 430k -bufsize 860k -pix_fmt yuv420p -c:a aac -b:a 96k"
      " -af volume=0.6 -shortest -movflags +faststart " +
      quoted(out);
  std::unique_ptr<FILE, PipeCloser> ffmpeg(popen(command.c_str(), "w"));
  if (!ffmpeg) {
    std::cerr << "pomvale_intro_video: cannot start ffmpeg\n";
    return 1;
  }
  // 12 seconds at 30 frames per second make 360 frames.
  const int frames = static_cast<int>(intro::IntroFilm::kSeconds * kFps);
  std::vector<unsigned char> rgba(static_cast<std::size_t>(kVideoWidth) * kVideoHeight * 4);
  for (int f = 0; f < frames; ++f) {
    // The clock moves before the capture, so the first picture shows the scene one step in.
    context.clock().advanceToNextFrame();
    const engine::PixelBuffer picture = renderer.capture(*stage);
    const auto& px = picture.pixels();
    for (std::size_t i = 0; i < px.size(); ++i) {
      // Pixels hold red above green above blue, and the casts keep the low byte: 0x4a3222 is
      // written as 4a, 32, 22. Alpha is forced to opaque.
      rgba[i * 4 + 0] = static_cast<unsigned char>(px[i] >> 16);
      rgba[i * 4 + 1] = static_cast<unsigned char>(px[i] >> 8);
      rgba[i * 4 + 2] = static_cast<unsigned char>(px[i]);
      rgba[i * 4 + 3] = 0xFF;
    }
    if (std::fwrite(rgba.data(), 1, rgba.size(), ffmpeg.get()) != rgba.size()) {
      std::cerr << "pomvale_intro_video: ffmpeg stopped taking frames\n";
      return 1;
    }
  }
  // Ownership is released first so the deleter cannot close the pipe a second time. Closing it
  // ends ffmpeg's video input and waits for its exit status.
  FILE* pipe = ffmpeg.release();
  const int status = pclose(pipe);
  // The stage is destroyed before art and the context, so the film is dropped and the raw pointers
  // are cleared while everything is still alive.
  stage->removeChildren();
  context.setStage(nullptr);
  context.setAssets(nullptr);
  if (status != 0) {
    std::cerr << "pomvale_intro_video: ffmpeg failed (" << status << ")\n";
    return 1;
  }
  return 0;
}
