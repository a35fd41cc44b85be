/*
 * Notes are mixed by adding: each instrument sets up its oscillators and levels, then hands Render
 * a function that yields one sample per frame, and Render places it in time, applies gain and pan
 * and adds it to what the buffer holds. Those functions carry phases and levels from one frame to
 * the next, so frames must run in order. Reverb, Normalize and Fade rework the whole buffer in
 * place and so belong after the notes; WaveFile only reads the result.
 */
#include "mkgame/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gamedata/WavWriter.h"

namespace synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// A sine table read with linear interpolation: the partials of a track are
// many, and the table keeps mkgame quick.
class SineTable {
 public:
  SineTable() {
    // The extra last entry closes the turn, so that interpolation from entry 4095 has a neighbour
    // to read.
    for (std::size_t i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
  }
  float operator()(double cycles) const {
    // Dropping whole turns lets a large or negative count work: -0.25 becomes 0.75, which reads
    // entry 3072, the trough at -1.
    const double f = (cycles - std::floor(cycles)) * kSize;
    const auto i = static_cast<std::size_t>(f);
    const float t = static_cast<float>(f - static_cast<double>(i));
    return table_[i] + (table_[i + 1] - table_[i]) * t;
  }
  // The same at a 32-bit phase (a full turn is 2^32).
  float At(std::uint32_t phase) const {
    // The top 12 bits pick one of the 4096 entries and the low 20 are the fraction, so this shift
    // and the mask below must change along with kSize.
    const std::uint32_t i = phase >> 20;
    const float t = static_cast<float>(phase & 0xFFFFF) * (1.0f / 1048576.0f);
    return table_[i] + (table_[i + 1] - table_[i]) * t;
  }

 private:
  static constexpr std::size_t kSize = 4096;
  std::array<float, kSize + 1> table_{};
};

const SineTable& Sin() {
  static const SineTable table;
  return table;
}

// A sine oscillator on a 32-bit phase accumulator: no floor or division
// per frame.
class Osc {
 public:
  // The step is the share of a turn made per frame, in units of 2^32: a quarter of the rate gives
  // 2^30, a full turn in four frames. Unsigned overflow of phase_ then does the wrapping.
  Osc(double hz, int rate) : step_(static_cast<std::uint32_t>(std::llround(hz / rate * 4294967296.0) & 0xFFFFFFFFu)) {}
  float Next() {
    const float s = Sin().At(phase_);
    phase_ += step_;
    return s;
  }

 private:
  std::uint32_t phase_ = 0;
  std::uint32_t step_;
};

// The squares of the two gains add up to 1, so loudness holds across the field: pan 0 gives about
// 0.707 on both sides, -1 gives 1 and 0.
void PanGains(float pan, float& l, float& r) {
  const double a = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kTwoPi / 8;  // 0 .. pi/2
  l = static_cast<float>(std::cos(a));
  r = static_cast<float>(std::sin(a));
}

// Calls f(i, t) for frames of [start, start + length) inside the buffer,
// with t the time since start, and adds its result panned.
template <class F>
void Render(Buffer& b, const Voice& v, double length, F&& f) {
  float gl, gr;
  PanGains(v.pan, gl, gr);
  const auto first = static_cast<std::int64_t>(std::lround(v.start * b.rate));
  const auto count = static_cast<std::int64_t>(length * b.rate);
  const auto frames = static_cast<std::int64_t>(b.Frames());
  // A note that starts before the buffer skips its first frames but keeps its clock: a start of
  // -0.5 s at 22050 Hz begins at k = 11025 with t = 0.5. Frames past the end are dropped.
  for (std::int64_t k = std::max<std::int64_t>(0, -first); k < count && first + k < frames; ++k) {
    const double t = static_cast<double>(k) / b.rate;
    const float s = f(t) * v.gain;
    b.left[static_cast<std::size_t>(first + k)] += s * gl;
    b.right[static_cast<std::size_t>(first + k)] += s * gr;
  }
}

// A short linear attack and release around a held length.
float Envelope(double t, double attack, double hold, double release) {
  // The hold counts from the note's start, attack included. With 0.07, 1 and 0.15 the level is 0.5
  // at t = 1.075.
  if (t < attack) return static_cast<float>(t / attack);
  if (t < hold) return 1.0f;
  if (t < hold + release) return static_cast<float>(1.0 - (t - hold) / release);
  return 0.0f;
}

// An echo that feeds back through a low-pass, so high frequencies die sooner on each pass. The
// feedback must stay below 1 for the echo to decay, and the delay must be at least one frame.
class Comb {
 public:
  explicit Comb(std::size_t delay) : line_(delay, 0.0f) {}
  float Run(float in, float feedback, float damp) {
    const float out = line_[at_];
    filter_ = out * (1 - damp) + filter_ * damp;
    line_[at_] = in + filter_ * feedback;
    at_ = (at_ + 1) % line_.size();
    return out;
  }

 private:
  std::vector<float> line_;
  std::size_t at_ = 0;
  float filter_ = 0;
};

// Spreads one click into a train of echoes: an input of 1 gives -1 at once, then 1, 0.5, 0.25 and
// so on, one delay apart.
class AllPass {
 public:
  explicit AllPass(std::size_t delay) : line_(delay, 0.0f) {}
  float Run(float in) {
    const float held = line_[at_];
    const float out = held - in;
    line_[at_] = in + held * 0.5f;
    at_ = (at_ + 1) % line_.size();
    return out;
  }

 private:
  std::vector<float> line_;
  std::size_t at_ = 0;
};

}  // namespace

// Both sides round to the same length, which Frames() relies on as it looks at the left one only.
Buffer::Buffer(int r, double seconds)
    : rate(r),
      left(static_cast<std::size_t>(std::lround(seconds * r)), 0.0f),
      right(static_cast<std::size_t>(std::lround(seconds * r)), 0.0f) {}

double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A xorshift generator: a state of zero would stay zero for ever, which is why the constructor
// turns seed 0 into 1.
float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

void Pluck(Buffer& b, const Voice& v, double ring) {
  // Plucked a fifth of the way along: that shapes which harmonics sound.
  // Each harmonic's level falls by a fixed factor per frame.
  struct Partial {
    Osc osc;
    float level, fall;
  };
  std::vector<Partial> partials;
  for (int k = 1; k <= 10; ++k) {
    const double ratio = k * (1 + 0.0004 * k * k);  // a little stiffness
    // Partials near half the rate would fold back as false tones. The ratios only rise, so the
    // first one too high ends the loop.
    if (ratio * v.hz > b.rate * 0.45) break;
    // The sine is practically zero for k = 5 and 10, the harmonics with a node at the plucking
    // point.
    const double amp = std::abs(std::sin(kTwoPi / 2 * k * 0.2)) / std::pow(k, 1.1);
    const double decay = ring / (1 + 0.7 * (k - 1));
    partials.push_back({Osc(v.hz * ratio, b.rate), static_cast<float>(amp),
                        static_cast<float>(std::exp(-1.0 / (decay * b.rate)))});
  }
  const double release = std::exp(-1.0 / (0.06 * b.rate));
  double damper = 1;
  // The 0.3 s tail is five time constants of the damper, which leaves under 1%. A string that has
  // died away by itself stops at four times its ring.
  Render(b, v, std::min(v.length + 0.3, ring * 4), [&](double t) {
    float s = 0;
    for (Partial& p : partials) {
      s += p.level * p.osc.Next();
      p.level *= p.fall;
    }
    // Damped when the note ends, quickly rather than at once.
    if (t > v.length) damper *= release;
    return static_cast<float>(s * damper * std::min(1.0, t / 0.002) * 0.6);
  });
}

void Flute(Buffer& b, const Voice& v, Noise& noise) {
  float breath = 0;
  Render(b, v, v.length + 0.15, [&](double t) {
    const double vibrato = 1 + 0.006 * std::min(1.0, t / 0.4) * Sin()(5.2 * t);
    const double phase = v.hz * t * vibrato;
    const double tone = Sin()(phase) + 0.25 * Sin()(2 * phase) + 0.08 * Sin()(3 * phase);
    breath = breath * 0.85f + noise.Next() * 0.15f;
    // The release equals the extra time given to Render, so the tone reaches zero just as
    // rendering stops.
    const float env = Envelope(t, 0.07, v.length, 0.15);
    return static_cast<float>((tone * 0.55 + breath * 0.35) * env);
  });
}

void Pad(Buffer& b, const Voice& v) {
  // Two slightly detuned sets of four harmonics: a slow, soft beating.
  std::vector<Osc> oscs;
  std::vector<float> amps;
  for (int k = 1; k <= 4; ++k) {
    for (double detune : {1.0015, 0.9985}) {
      // The pair lies 0.3% apart, so a 440 Hz fundamental beats about 1.3 times a second and
      // harmonic k beats k times as fast.
      oscs.emplace_back(v.hz * k * detune, b.rate);
      amps.push_back(1.0f / static_cast<float>(k * k));
    }
  }
  Render(b, v, v.length + 0.8, [&](double t) {
    float s = 0;
    for (std::size_t i = 0; i < oscs.size(); ++i) s += oscs[i].Next() * amps[i];
    return s * 0.25f * Envelope(t, 0.5, v.length, 0.8);
  });
}

void Bell(Buffer& b, const Voice& v, const std::vector<double>& ratios, double ring) {
  std::vector<double> level, fall;
  for (std::size_t k = 0; k < ratios.size(); ++k) {
    level.push_back(1 / (1 + 0.5 * static_cast<double>(k)));
    fall.push_back(std::exp(-(1 + 0.6 * static_cast<double>(k)) / (ring * b.rate)));
  }
  Render(b, v, ring * 5, [&](double t) {
    double s = 0;
    for (std::size_t k = 0; k < ratios.size(); ++k) {
      s += Sin()(v.hz * ratios[k] * t) * level[k];
      level[k] *= fall[k];
    }
    return static_cast<float>(s * std::min(1.0, t / 0.003) * 0.5);
  });
}

void Drum(Buffer& b, const Voice& v) {
  double phase = 0;
  const double dt = 1.0 / b.rate;
  Render(b, v, 0.6, [&](double t) {
    // The pitch changes as it sounds, so the phase is summed frame by frame; multiplying the
    // current pitch by t would give the wrong frequency.
    phase += v.hz * (0.5 + 0.5 * std::exp(-t / 0.05)) * dt;
    return static_cast<float>(Sin()(phase) * std::exp(-t / 0.18) * std::min(1.0, t / 0.002));
  });
}

void Wood(Buffer& b, const Voice& v) {
  Render(b, v, 0.12, [&](double t) {
    const double s = Sin()(v.hz * t) + 0.5 * Sin()(v.hz * 2.41 * t);
    return static_cast<float>(s * std::exp(-t / 0.018) * 0.6);
  });
}

void Sweep(Buffer& b, const Voice& v, double toHz) {
  double phase = 0;
  const double dt = 1.0 / b.rate;
  Render(b, v, v.length, [&](double t) {
    // Render stops short of the length, so u stays below 1, and a length of zero renders no frame
    // and never divides.
    const double u = t / v.length;
    phase += (v.hz + (toHz - v.hz) * u) * dt;
    const double env = std::min(1.0, t / 0.004) * std::pow(1 - u, 2.0);
    return static_cast<float>((Sin()(phase) + 0.2 * Sin()(2 * phase)) * env);
  });
}

void Rustle(Buffer& b, const Voice& v, Noise& noise, float brightness) {
  float low = 0, lower = 0;
  Render(b, v, v.length, [&](double t) {
    // Two followers of the noise, the second slower: their difference drops both the hiss above
    // and the rumble below. A higher brightness lets more of the top through.
    low += (noise.Next() - low) * brightness;
    lower += (low - lower) * brightness * 0.5f;
    const double u = t / v.length;
    const double swell = std::sin(kTwoPi / 2 * u) * (0.6 + 0.4 * Sin()(23 * t));
    return static_cast<float>((low - lower) * 3 * swell);
  });
}

// The room value is the combs' feedback, so a larger one rings longer. The buffer does not grow,
// so the tail needs silence left at its end.
void Reverb(Buffer& b, float wet, float room) {
  // Delays tuned at 44.1 kHz, scaled to the buffer's rate; the right side
  // is a little longer, which widens the room.
  const double scale = b.rate / 44100.0;
  const std::array<int, 4> combs = {1116, 1188, 1277, 1356};
  const std::array<int, 2> passes = {556, 225};
  for (int side = 0; side < 2; ++side) {
    std::vector<float>& ch = side == 0 ? b.left : b.right;
    std::vector<Comb> c;
    // At 22050 Hz the first comb is 558 frames long on the left and 569 on the right. Each side
    // gets fresh filters, so no echo crosses over.
    for (int d : combs) c.emplace_back(static_cast<std::size_t>((d + 23 * side) * scale));
    std::vector<AllPass> a;
    for (int d : passes) a.emplace_back(static_cast<std::size_t>((d + 23 * side) * scale));
    for (float& s : ch) {
      const float in = s * 0.2f;
      float out = 0;
      for (Comb& comb : c) out += comb.Run(in, room, 0.3f);
      for (AllPass& pass : a) out = pass.Run(out);
      s = s * (1 - wet) + out * wet * 1.6f;
    }
  }
}

void Normalize(Buffer& b, float peak) {
  float loudest = 0;
  for (float s : b.left) loudest = std::max(loudest, std::abs(s));
  for (float s : b.right) loudest = std::max(loudest, std::abs(s));
  // A silent buffer is left alone, as there is no peak to divide by.
  if (loudest <= 0) return;
  // One factor for both sides keeps the panning as it was.
  const float k = peak / loudest;
  for (float& s : b.left) s *= k;
  for (float& s : b.right) s *= k;
}

void Fade(Buffer& b, double in, double out) {
  const auto n = b.Frames();
  const auto fadeIn = std::min<std::size_t>(n, static_cast<std::size_t>(in * b.rate));
  const auto fadeOut = std::min<std::size_t>(n, static_cast<std::size_t>(out * b.rate));
  for (std::size_t i = 0; i < fadeIn; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fadeIn);
    b.left[i] *= g;
    b.right[i] *= g;
  }
  for (std::size_t i = 0; i < fadeOut; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fadeOut);
    // Counted back from the end, so the very last frame is multiplied by zero.
    b.left[n - 1 - i] *= g;
    b.right[n - 1 - i] *= g;
  }
}

// Any channel count other than 1 writes two samples per frame, so callers should pass 1 or 2.
std::vector<float> Interleave(const Buffer& b, int channels) {
  std::vector<float> out;
  out.reserve(b.Frames() * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < b.Frames(); ++i) {
    if (channels == 1) {
      out.push_back((b.left[i] + b.right[i]) * 0.5f);
    } else {
      out.push_back(b.left[i]);
      out.push_back(b.right[i]);
    }
  }
  return out;
}

// The same channel count and sample width go to the header and to the samples, which must agree
// for the file to play properly.
std::string WaveFile(const Buffer& b, int channels, int bitsPerSample) {
  gamedata::WaveSpec desc;
  desc.channels = static_cast<std::uint16_t>(channels);
  desc.sampleRate = static_cast<std::uint32_t>(b.rate);
  desc.bitsPerSample = static_cast<std::uint16_t>(bitsPerSample);
  return gamedata::WaveBytes(desc, gamedata::PcmBytes(Interleave(b, channels), bitsPerSample));
}

}  // namespace synth
