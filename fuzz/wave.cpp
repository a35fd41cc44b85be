// Wave files of any content: the reader, the sound-effect loader and the
// music stream must refuse or play them without reading out of bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzDir.h"
#include "engine/Files.h"
#include "media/DxSound.h"
#include "media/Music.h"
#include "media/WavList.h"
#include "media/WaveFile.h"
#include "platform/headless/HeadlessAudio.h"

namespace {

// Runs once, from the static in the entry point; the game root set here is what makes "\f.wav"
// name the file written to dir.
std::string Setup() {
  static const fuzzgame::FuzzDir folder("wave");
  const std::string dir = folder.path();
  SetGameRoot(dir);
  SetDataDir("\\");
  DSInit(plat::kFormWindow);
  return dir;
}

// Rendering pulls the mixed sound, two 16-bit samples per frame, so 700 frames fill 1400.
void Listen(std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2);
  plat::headless::RenderAudio(out.data(), frames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = Setup();
  {
    // The inner scope closes the stream, so the bytes are on file before a reader opens it.
    std::ofstream out(dir + "/f.wav", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  TWaveFile wave;
  if (wave.Open("\\f.wav")) {
    std::vector<std::uint8_t> buffer(333);
    std::size_t total = 0;
    // The size check also bounds the loop: with 1000 bytes, a fourth full read makes 1332 and
    // aborts.
    while (const std::uint32_t n = wave.Read(buffer.data(), 333)) {
      total += n;
      if (total > size) std::abort();  // never more than the file holds
    }
    // Asked after reading to the end, so it must be the whole data size, not the remainder.
    if (total != wave.DataAvailable()) std::abort();
    wave.Rewind();
    wave.Read(buffer.data(), 10);
    wave.Close();
  }

  TDXWavList sound;
  sound.SetName("\\f.wav");
  const int voice = sound.Play(1, 300, -100);
  Listen(700);
  // Play's result is passed on unchecked, whether or not the file was accepted.
  sound.Stop(voice);

  TWAVEMusic music;
  if (music.Play(dir + "/f.wav")) {
    for (int i = 0; i < 4; ++i) {
      music.Update();
      Listen(9000);
    }
  }
  return 0;
}
