// The sound effects of the demo game folder, synthesised: interface sounds
// and the player's drinking, pick-up and book sounds. They come in several
// of the formats the game reads (8 and 16 bits, mono and stereo, 11025 and
// 22050 Hz).
#include <cstdio>
#include <string>

#include "engine/Gb2312.h"
#include "gamedata/GameTree.h"
#include "mkgame/Generators.h"
#include "mkgame/Synth.h"

namespace mkgame {
namespace {

using synth::Buffer;
using synth::NoteHz;
using synth::Voice;

// Picking an item up: a soft rising blip.
Buffer PickUp() {
  Buffer b(22050, 0.12);
  synth::Sweep(b, Voice{0, 520, 0.11, 0.6f, 0}, 1150);
  synth::Wood(b, Voice{0, 2400, 0, 0.15f, 0});
  return b;
}

// Putting it down: a low wooden knock.
Buffer Drop() {
  Buffer b(22050, 0.16);
  synth::Sweep(b, Voice{0, 260, 0.14, 0.7f, 0}, 150);
  synth::Wood(b, Voice{0, 900, 0, 0.35f, 0});
  return b;
}

// A panel opening: two light bell notes a fifth apart.
Buffer PopUp() {
  Buffer b(22050, 0.45);
  const std::vector<double> bell = {1, 2.76, 5.4};
  synth::Bell(b, Voice{0, NoteHz(81), 0, 0.5f, 0}, bell, 0.08);
  synth::Bell(b, Voice{0.07, NoteHz(88), 0, 0.45f, 0}, bell, 0.1);
  return b;
}

// A button press: a short click.
Buffer Click() {
  Buffer b(11025, 0.06);
  synth::Wood(b, Voice{0, 1500, 0, 0.8f, 0});
  synth::Sweep(b, Voice{0, 700, 0.03, 0.25f, 0}, 500);
  return b;
}

// Drinking: three gulps, each a falling bubble.
Buffer Drink() {
  Buffer b(22050, 0.75);
  synth::Noise noise(7);
  for (int i = 0; i < 3; ++i) {
    const double at = 0.05 + 0.22 * i;
    synth::Sweep(b, Voice{at, 430.0 - 25 * i, 0.13, 0.55f, 0}, 210);
    synth::Sweep(b, Voice{at + 0.05, 900.0 - 40 * i, 0.05, 0.15f, 0}, 700);
    synth::Rustle(b, Voice{at, 0, 0.08, 0.12f, 0}, noise, 0.3f);
  }
  synth::Reverb(b, 0.15f, 0.6f);
  return b;
}

// Receiving an item: a bright rising arpeggio, spread across the sides.
Buffer GetObj() {
  Buffer b(22050, 0.9);
  const int notes[] = {79, 83, 86, 91};  // G major, up to G6
  for (int i = 0; i < 4; ++i) {
    synth::Bell(b, Voice{0.06 * i, NoteHz(notes[i]), 0, 0.35f, -0.4f + 0.27f * i}, {1, 2.0, 3.0, 4.2}, 0.18);
  }
  synth::Reverb(b, 0.25f, 0.7f);
  return b;
}

// Learning from a book: pages turning, then a low chime.
Buffer ReadBook() {
  Buffer b(11025, 1.2);
  synth::Noise noise(11);
  synth::Rustle(b, Voice{0.0, 0, 0.18, 0.7f, 0}, noise, 0.5f);
  synth::Rustle(b, Voice{0.2, 0, 0.15, 0.5f, 0}, noise, 0.6f);
  synth::Bell(b, Voice{0.35, NoteHz(69), 0, 0.5f, 0}, {1, 2.0, 2.97, 4.1}, 0.35);
  synth::Bell(b, Voice{0.35, NoteHz(76), 0, 0.25f, 0}, {1, 2.0}, 0.3);
  synth::Reverb(b, 0.2f, 0.75f);
  return b;
}

struct Sound {
  const char* name;
  Buffer (*make)();
  int channels, bits;
};

}  // namespace

bool MakeSounds(const std::string& root) {
  const Sound sounds[] = {
      {"\\sound\\界-拖起.wav"_gb, PickUp, 1, 16},   {"\\sound\\界-拖放.wav"_gb, Drop, 1, 16},
      {"\\sound\\界-弹出菜单.wav"_gb, PopUp, 1, 16}, {"\\sound\\界-取消.wav"_gb, Click, 1, 8},
      {"\\sound\\Drink.wav", Drink, 1, 16},          {"\\sound\\GetObj.wav", GetObj, 2, 16},
      {"\\sound\\ReadBook.wav", ReadBook, 1, 8},
  };
  for (const Sound& s : sounds) {
    Buffer b = s.make();
    synth::Normalize(b, synth::mix::kInterface);
    synth::Fade(b, 0.0, 0.01);
    if (!gamedata::WriteFile(root, s.name, synth::WaveFile(b, s.channels, s.bits))) {
      std::fprintf(stderr, "mkgame: cannot write a sound into %s\n", root.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace mkgame
