// The two music tracks of the demo game folder, composed and synthesised
// here: "ZbNet01.wav" (title and lobby: a flowing tune on plucked strings in
// D major pentatonic) and "ZbNet04.wav" (session end: a slower, reflective
// flute over strings in A minor pentatonic).
//
// Each is a seamless loop: the score is rendered twice in a row and the
// second pass kept, so notes and reverb ringing past the end sound again at
// the start. The game streams music in one-second halves and pads the last
// half of a loop with silence before it starts the file again, so each
// track is a whole number of seconds less one sample frame: the pause
// between two loops is that one frame (45 us, inside the loop's 4 ms fades).
// A track of whole seconds would end on a full half, and the next half read
// would then be a second of silence.
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/GameTree.h"
#include "mkgame/Generators.h"
#include "mkgame/Synth.h"

namespace mkgame {
namespace {

using synth::Buffer;
using synth::NoteHz;
using synth::Voice;

constexpr int kRate = 22050;

struct Note {
  int midi;  // 0 is a rest
  int units;
};

// Four chord tones, lowest first.
using Chord = std::array<int, 4>;

struct Track {
  const char* name;
  int seconds;      // the loop lasts this less one sample frame
  int beatsPerBar;  // every bar has 4 here
  std::vector<Chord> chords;  // one per bar
  std::function<void(Buffer&, double at, double beat)> play;  // one pass of the score from `at`
  float reverb;
};

// Plays a melody whose notes last `units` of `unit` seconds.
template <class F>
void Melody(const std::vector<Note>& notes, double at, double unit, F&& play) {
  double t = at;
  for (const Note& n : notes) {
    if (n.midi) play(t, NoteHz(n.midi), n.units * unit);
    t += n.units * unit;
  }
}

Buffer Loop(const Track& track) {
  const double loop = (track.seconds * kRate - 1.0) / kRate;
  const double beat = loop / (track.chords.size() * track.beatsPerBar);
  Buffer twice(kRate, 2 * loop);
  track.play(twice, 0, beat);
  track.play(twice, loop, beat);
  synth::Reverb(twice, track.reverb, 0.82f);
  Buffer out(kRate, loop);
  const std::size_t skip = twice.Frames() - out.Frames();
  for (std::size_t i = 0; i < out.Frames(); ++i) {
    out.left[i] = twice.left[skip + i];
    out.right[i] = twice.right[skip + i];
  }
  synth::Normalize(out, synth::mix::kMusic);
  synth::Fade(out, 0.004, 0.004);
  return out;
}

const std::vector<Chord> kTitleChords = {
    {50, 57, 62, 66}, {47, 54, 59, 62}, {43, 50, 55, 59}, {45, 52, 57, 61},  // D Bm G A
    {50, 57, 62, 66}, {47, 54, 59, 62}, {52, 59, 64, 67}, {45, 52, 57, 61},  // D Bm Em A
    {43, 50, 55, 59}, {50, 57, 62, 66}, {52, 59, 64, 67}, {45, 52, 57, 61},  // G D Em A
};

// Eighth notes, a bar of eight each.
const std::vector<Note> kTitleTune = {
    {69, 2}, {66, 1}, {69, 1}, {71, 2}, {69, 2},  {74, 3}, {71, 1}, {69, 2}, {66, 2},
    {64, 2}, {66, 1}, {69, 1}, {71, 4},           {69, 2}, {64, 2}, {66, 2}, {64, 2},
    {66, 1}, {69, 1}, {74, 2}, {76, 2}, {74, 2},  {78, 3}, {76, 1}, {74, 2}, {71, 2},
    {71, 2}, {74, 1}, {71, 1}, {69, 2}, {66, 2},  {64, 4}, {0, 2},  {69, 1}, {71, 1},
    {74, 3}, {76, 1}, {74, 2}, {71, 2},           {69, 2}, {66, 2}, {69, 1}, {71, 1}, {74, 2},
    {76, 3}, {74, 1}, {71, 2}, {69, 2},           {64, 3}, {66, 1}, {64, 2}, {0, 2},
};

void PlayTitle(Buffer& b, double at, double beat) {
  const double eighth = beat / 2;
  const double bar = 4 * beat;
  synth::Bell(b, Voice{at, NoteHz(38), 0, 0.18f, 0}, {1, 1.52, 2.2, 2.8, 3.7}, 1.2);  // a gong opens the loop
  for (std::size_t i = 0; i < kTitleChords.size(); ++i) {
    const Chord& c = kTitleChords[i];
    const double t = at + static_cast<double>(i) * bar;
    // Bass on the first and third beats.
    synth::Pluck(b, Voice{t, NoteHz(c[0]), 1.8 * beat, 0.32f, -0.05f}, 1.6);
    synth::Pluck(b, Voice{t + 2 * beat, NoteHz(c[1] - 12), 1.8 * beat, 0.22f, -0.05f}, 1.4);
    // Strings rippling over the chord in eighths.
    const int pattern[8] = {1, 2, 3, 2, 1, 2, 3, 2};
    for (int k = 0; k < 8; ++k) {
      const int tone = c[static_cast<std::size_t>(pattern[k])] + (k >= 4 && pattern[k] == 3 ? 12 : 0);
      synth::Pluck(b, Voice{t + k * eighth, NoteHz(tone), eighth * 1.6, 0.11f, -0.35f}, 0.9);
    }
    for (int k = 1; k < 4; ++k) synth::Pad(b, Voice{t, NoteHz(c[static_cast<std::size_t>(k)]), bar, 0.035f, 0.3f * (k - 2)});
    // A soft drum and woodblock keep the pulse.
    synth::Drum(b, Voice{t, 90, 0, 0.35f, 0});
    if (i % 2 == 1) synth::Drum(b, Voice{t + 2 * beat, 80, 0, 0.2f, 0});
    synth::Wood(b, Voice{t + beat, 1150, 0, 0.07f, 0.4f});
    synth::Wood(b, Voice{t + 3 * beat, 1150, 0, 0.07f, 0.4f});
  }
  Melody(kTitleTune, at, eighth,
         [&](double t, double hz, double length) { synth::Pluck(b, Voice{t, hz, length, 0.34f, 0.2f}, 1.7); });
}

const std::vector<Chord> kEndChords = {
    {45, 52, 57, 60}, {41, 48, 53, 57}, {48, 55, 60, 64}, {43, 50, 55, 59},  // Am F C G
    {45, 52, 57, 60}, {40, 47, 52, 55}, {50, 57, 62, 65}, {40, 47, 52, 57},  // Am Em Dm Esus
};

// Quarter notes, a bar of four each.
const std::vector<Note> kEndTune = {
    {76, 2}, {74, 1}, {72, 1}, {69, 3}, {72, 1}, {67, 2}, {69, 1}, {72, 1}, {74, 4},
    {76, 1}, {79, 1}, {76, 1}, {74, 1}, {76, 2}, {74, 1}, {67, 1}, {69, 2}, {72, 1}, {74, 1}, {76, 3}, {0, 1},
};

void PlayEnd(Buffer& b, double at, double beat) {
  const double eighth = beat / 2;
  const double bar = 4 * beat;
  synth::Noise breath(3);
  for (std::size_t i = 0; i < kEndChords.size(); ++i) {
    const Chord& c = kEndChords[i];
    const double t = at + static_cast<double>(i) * bar;
    if (i % 4 == 0) synth::Bell(b, Voice{t, NoteHz(45), 0, 0.12f, -0.1f}, {1, 1.52, 2.2, 2.8, 3.7}, 1.5);
    synth::Pluck(b, Voice{t, NoteHz(c[0]), 3.5 * beat, 0.3f, 0}, 2.2);
    const int pattern[8] = {1, 2, 3, 2, 3, 2, 1, 2};
    for (int k = 0; k < 8; ++k) {
      synth::Pluck(b, Voice{t + k * eighth, NoteHz(c[static_cast<std::size_t>(pattern[k])] + 12), eighth * 1.8, 0.1f, -0.35f},
                   1.5);
    }
    for (int k = 1; k < 4; ++k) synth::Pad(b, Voice{t, NoteHz(c[static_cast<std::size_t>(k)]), bar, 0.045f, 0.3f * (k - 2)});
    synth::Drum(b, Voice{t, 70, 0, 0.22f, 0});
  }
  Melody(kEndTune, at, beat, [&](double t, double hz, double length) {
    synth::Flute(b, Voice{t, hz, length * 0.95, 0.24f, 0.15f}, breath);
  });
}

}  // namespace

bool MakeMusic(const std::string& root) {
  const Track tracks[] = {
      {"\\music\\ZbNet01.wav", 32, 4, kTitleChords, PlayTitle, 0.25f},
      {"\\music\\ZbNet04.wav", 27, 4, kEndChords, PlayEnd, 0.35f},
  };
  for (const Track& track : tracks) {
    if (!gamedata::WriteFile(root, track.name, synth::WaveFile(Loop(track), 2, 16))) {
      std::fprintf(stderr, "mkgame: cannot write %s into %s\n", track.name, root.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace mkgame
