// Video files of any content: the player must refuse them or play them to
// an end, without reading or writing out of bounds, and never draw outside
// its target.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzDir.h"
#include "platform/Clock.h"
#include "platform/Video.h"
#include "platform/headless/HeadlessAudio.h"

namespace {

std::string Setup() {
  static const fuzzgame::FuzzDir dir("video");
  return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = Setup();
  static plat::ManualClock clock;
  plat::SetClock(&clock);
  const std::string path = dir + "/f.avi";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  plat::VideoPlayer player(plat::kViewWindow);
  if (!player.Open(path)) return 0;
  // A target smaller than the destination, with a guard row under it.
  static std::vector<std::uint16_t> pixels(320 * 241);
  const plat::VideoTarget target{pixels.data(), 640, 320, 240, {}};
  pixels.back() = 0xBEEF;
  player.Play();
  std::vector<std::int16_t> sound(2 * 882);
  for (int i = 0; i < 250 && player.Position() < player.Length(); ++i) {
    clock.AdvanceMs(40);
    player.Update(&target);
    plat::headless::RenderAudio(sound.data(), 882);
  }
  if (pixels.back() != 0xBEEF) std::abort();
  return 0;
}
