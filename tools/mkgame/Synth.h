// A small synthesiser for the demo sounds and music: plucked strings, a
// flute, soft pads, drums, bells and a room reverb, rendered into a stereo
// buffer of floats. Everything is deterministic, so mkgame writes the same
// files every time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

struct Buffer {
  explicit Buffer(int rate, double seconds);
  int rate;
  std::vector<float> left, right;
  std::size_t Frames() const { return left.size(); }
};

// Frequency of a MIDI note (69 = A4 = 440 Hz).
double NoteHz(double midi);

// A small, repeatable noise source.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  float Next();  // -1 .. 1

 private:
  std::uint32_t state_;
};

// pan: -1 left .. 1 right (equal power). Times in seconds.
struct Voice {
  double start = 0;
  double hz = 440;
  double length = 1;  // how long the note is held
  float gain = 0.3f;
  float pan = 0;
};

// A plucked string (guzheng-like): harmonics that die away faster the higher
// they are; `ring` is the decay time of the fundamental.
void Pluck(Buffer& b, const Voice& v, double ring = 1.4);
// A bamboo flute: a breathy, slightly vibrating tone held for its length.
void Flute(Buffer& b, const Voice& v, Noise& noise);
// A soft pad note with slow attack and release.
void Pad(Buffer& b, const Voice& v);
// A bell or chime: partials in the ratios given, each decaying.
void Bell(Buffer& b, const Voice& v, const std::vector<double>& ratios, double ring);
// A low drum whose pitch falls from hz to half of it.
void Drum(Buffer& b, const Voice& v);
// A short wooden knock.
void Wood(Buffer& b, const Voice& v);
// A sine sweeping from hz to `toHz` over its length, with a quick fade.
void Sweep(Buffer& b, const Voice& v, double toHz);
// Band-limited noise (a rustle): one-pole filtered, shaped by a swell.
void Rustle(Buffer& b, const Voice& v, Noise& noise, float brightness);

// A room: parallel comb filters and all-pass diffusion, mixed in at `wet`.
void Reverb(Buffer& b, float wet, float room = 0.8f);
// Scales so the loudest sample is `peak`.
void Normalize(Buffer& b, float peak);
// The demo's mix: the peak each kind of sound is made to. In a game the
// music, the interface, the fight and the map's ambient sounds play
// together, each at its own place (a looping sound plays on up to three
// voices, in step), and the busiest scene stays below full scale.
namespace mix {
inline constexpr float kMusic = 0.45f;
inline constexpr float kInterface = 0.45f;  // widgets, pick-ups, drinks
inline constexpr float kHover = 0.3f;     // the title's buttons
inline constexpr float kEffect = 0.35f;    // arts, hits, doors and chests
inline constexpr float kFigure = 0.35f;     // characters' steps, blows and cries
inline constexpr float kCall = 0.3f;       // birds and frogs, now and then
// Loops that sound all the time, wherever the view is.
inline constexpr float kFireLoop = 0.08f;
inline constexpr float kTorchLoop = 0.06f;
inline constexpr float kRiverLoop = 0.07f;
inline constexpr float kWaterfallLoop = 0.1f;
}  // namespace mix

// Fades in over the first and out over the last `seconds`.
void Fade(Buffer& b, double in, double out);

// Interleaved samples (mono when `channels` is 1: the two sides averaged).
std::vector<float> Interleave(const Buffer& b, int channels);
// A whole WAVE file of the buffer.
std::string WaveFile(const Buffer& b, int channels, int bitsPerSample);

}  // namespace synth
