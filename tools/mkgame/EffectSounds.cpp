// The sounds of missiles and martial-art effects in "\sound", synthesised:
// what an art plays when it is launched and when its objects vanish.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gamedata/GameTree.h"
#include "mkgame/Generators.h"
#include "mkgame/Missiles.h"
#include "mkgame/Synth.h"

namespace mkgame {
namespace {

using synth::Buffer;
using synth::NoteHz;
using synth::Voice;

// A noise burst: filtered by `brightness` (0..1, higher is brighter) and
// dying away with time constant `decay` seconds.
void Burst(Buffer& b, double start, double length, float gain, float brightness, double decay, std::uint32_t seed) {
  // The seed fixes the noise, so a rebuilt sound comes out the same. The burst is added to
  // whatever the buffer already holds, in both channels alike.
  synth::Noise noise(seed);
  float low = 0;
  const auto first = static_cast<std::size_t>(start * b.rate);
  const auto count = static_cast<std::size_t>(length * b.rate);
  // A burst that reaches past the end of the buffer is cut off there, so a caller may give a
  // length that does not quite fit.
  for (std::size_t k = 0; k < count && first + k < b.Frames(); ++k) {
    // A one-pole low-pass: each step covers the share `brightness` of the way to the new noise
    // value. At 0.9 it nearly follows the noise and hisses, at 0.06 it lags far behind and
    // rumbles.
    low += (noise.Next() - low) * brightness;
    const double t = static_cast<double>(k) / b.rate;
    // The last factor ramps up over the first 2 ms, about 44 frames at 22050 Hz, so the burst does
    // not begin with a click. After that only the exponential decay shapes it.
    const auto s = static_cast<float>(low * gain * std::exp(-t / decay) * std::min(1.0, t / 0.002));
    b.left[first + k] += s;
    b.right[first + k] += s;
  }
}

Buffer Fire() {
  Buffer b(22050, 0.65);
  synth::Noise noise(101);
  synth::Rustle(b, Voice{0, 0, 0.6, 0.9f, 0}, noise, 0.25f);
  synth::Sweep(b, Voice{0, 180, 0.5, 0.3f, 0}, 90);
  return b;
}

Buffer Blast() {
  Buffer b(22050, 1.0);
  synth::Drum(b, Voice{0, 90, 0, 1.0f, 0});
  Burst(b, 0, 0.9, 0.9f, 0.35f, 0.18, 102);
  // Reverb comes last so that it works on the drum and the burst together.
  synth::Reverb(b, 0.2f, 0.7f);
  return b;
}

Buffer ArrowSound() {
  Buffer b(22050, 0.4);
  synth::Pluck(b, Voice{0, 196, 0.05, 0.5f, 0}, 0.15);
  synth::Sweep(b, Voice{0.02, 2400, 0.3, 0.15f, 0}, 1800);
  Burst(b, 0, 0.1, 0.2f, 0.6f, 0.05, 103);
  return b;
}

Buffer Swish() {
  Buffer b(22050, 0.26);
  synth::Noise noise(104);
  synth::Rustle(b, Voice{0, 0, 0.24, 1.0f, 0}, noise, 0.55f);
  synth::Sweep(b, Voice{0, 900, 0.2, 0.1f, 0}, 300);
  return b;
}

Buffer Ice() {
  Buffer b(22050, 0.8);
  const std::vector<double> glass = {1, 2.32, 4.25, 6.63};
  synth::Bell(b, Voice{0, NoteHz(96), 0, 0.45f, 0}, glass, 0.12);
  synth::Bell(b, Voice{0.05, NoteHz(91), 0, 0.35f, 0}, glass, 0.1);
  Burst(b, 0, 0.15, 0.5f, 0.8f, 0.03, 105);
  return b;
}

Buffer Thunder() {
  Buffer b(22050, 1.5);
  // Two bursts make the thunder: a bright crack that dies within a fraction of a second, and 20 ms
  // later a dark rumble with ten times its decay time.
  Burst(b, 0, 0.3, 1.0f, 0.5f, 0.05, 106);
  Burst(b, 0.02, 1.4, 1.3f, 0.06f, 0.5, 107);
  synth::Drum(b, Voice{0, 55, 0, 0.8f, 0});
  synth::Reverb(b, 0.35f, 0.8f);
  return b;
}

Buffer Spark() {
  Buffer b(22050, 0.5);
  synth::Noise when(108);
  for (int i = 0; i < 14; ++i) {
    // Maps noise from -1..1 to a start between 0 and 0.45 s. With its 0.03 s length the latest
    // crackle ends at 0.48 s, inside the half-second buffer.
    const double at = 0.45 * (when.Next() + 1) / 2;
    Burst(b, at, 0.03, 0.8f, 0.9f, 0.004, 109 + static_cast<std::uint32_t>(i));
  }
  synth::Sweep(b, Voice{0, 3000, 0.4, 0.08f, 0}, 2000);
  return b;
}

Buffer Heal() {
  Buffer b(22050, 1.1);
  const int notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  // The notes start 0.08 s apart and ring on into each other as a rising chord.
  for (int i = 0; i < 4; ++i) synth::Bell(b, Voice{0.08 * i, NoteHz(notes[i]), 0, 0.35f, 0}, {1, 2, 3}, 0.25);
  synth::Pad(b, Voice{0, NoteHz(72), 0.3, 0.25f, 0});
  synth::Reverb(b, 0.3f, 0.75f);
  return b;
}

Buffer Shield() {
  Buffer b(22050, 1.0);
  synth::Pad(b, Voice{0, 220, 0.4, 0.6f, 0});
  synth::Sweep(b, Voice{0, 440, 0.5, 0.2f, 0}, 880);
  synth::Bell(b, Voice{0.1, NoteHz(93), 0, 0.2f, 0}, {1, 2.7, 5.1}, 0.15);
  return b;
}

Buffer CloudSound() {
  Buffer b(22050, 0.8);
  synth::Noise noise(120);
  synth::Rustle(b, Voice{0, 0, 0.75, 0.9f, 0}, noise, 0.15f);
  synth::Sweep(b, Voice{0, 120, 0.6, 0.2f, 0}, 100);
  return b;
}

Buffer TeleportSound() {
  Buffer b(22050, 0.5);
  synth::Sweep(b, Voice{0, 300, 0.42, 0.6f, 0}, 2400);
  synth::Sweep(b, Voice{0.03, 600, 0.4, 0.2f, 0}, 4000);
  Burst(b, 0, 0.2, 0.2f, 0.7f, 0.06, 121);
  return b;
}

Buffer SummonSound() {
  Buffer b(22050, 1.7);
  synth::Bell(b, Voice{0, 98, 0, 0.8f, 0}, {1, 2.0, 2.76, 3.9, 5.4}, 0.6);
  synth::Reverb(b, 0.3f, 0.85f);
  return b;
}

Buffer LevelUpSound() {
  Buffer b(22050, 1.3);
  const int notes[] = {79, 84, 88, 91, 96};  // G5 C6 E6 G6 C7
  for (int i = 0; i < 5; ++i) {
    // The last field runs from -0.3 to 0.3 in steps of 0.15, evenly about zero over the five
    // notes.
    synth::Bell(b, Voice{0.07 * i, NoteHz(notes[i]), 0, 0.35f, -0.3f + 0.15f * i}, {1, 2, 3, 4.2}, 0.22);
  }
  synth::Pluck(b, Voice{0.35, NoteHz(72), 0.6, 0.4f, 0});
  synth::Reverb(b, 0.25f, 0.7f);
  return b;
}

Buffer Hit() {
  Buffer b(22050, 0.32);
  synth::Wood(b, Voice{0, 300, 0, 0.6f, 0});
  synth::Drum(b, Voice{0, 140, 0, 0.6f, 0});
  Burst(b, 0, 0.12, 0.4f, 0.4f, 0.04, 122);
  return b;
}

struct Sound {
  const char* name;
  Buffer (*make)();
};

// The file name and the function that makes the sound. A new sound needs a row here, since
// MakeEffectSounds walks this table and nothing else.
const Sound kSounds[] = {
    {"fire.wav", Fire},          {"blast.wav", Blast},         {"arrow.wav", ArrowSound},
    {"swish.wav", Swish},        {"ice.wav", Ice},             {"thunder.wav", Thunder},
    {"spark.wav", Spark},        {"heal.wav", Heal},           {"shield.wav", Shield},
    {"cloud.wav", CloudSound},   {"teleport.wav", TeleportSound}, {"summon.wav", SummonSound},
    {"levelup.wav", LevelUpSound}, {"hit.wav", Hit},
};

}  // namespace

bool MakeEffectSounds(const std::string& root) {
  for (const Sound& s : kSounds) {
    Buffer b = s.make();
    // The gains inside a sound set the balance of its parts; the overall level is set here, the
    // same target for the whole table. Fading comes afterwards, so the level is measured on the
    // unfaded sound.
    synth::Normalize(b, synth::mix::kEffect);
    synth::Fade(b, 0.0, 0.01);
    // The first failed write ends the step; sounds written before it stay on disk.
    if (!gamedata::WriteFile(root, std::string("\\sound\\") + s.name, synth::WaveFile(b, 1, 16))) {
      std::fprintf(stderr, "mkgame: cannot write the sound %s\n", s.name);
      return false;
    }
  }
  return true;
}

}  // namespace mkgame
