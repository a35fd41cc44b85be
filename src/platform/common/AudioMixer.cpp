// The mixer shared by both back ends, and the device set-up steps.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/Audio.h"

namespace plat {
namespace audio_detail {

// Sample data held through a shared pointer: a voice and its duplicates play the same block, so a
// Write through one is heard in the others.
struct Samples {
  AudioFormat format;
  std::vector<std::uint8_t> bytes;
  // Whole frames only. Bytes left over after the last whole frame can be written but are not
  // played.
  std::uint32_t frames = 0;
};

// State shared by the mixer and its voices. Both hold it by shared pointer, so a voice that
// outlives the mixer can still take the lock. The lock guards the list, the scratch buffer, the
// sample bytes and the playback fields of the voices.
struct Core {
  mutable std::mutex lock;
  // Not owned. CreateVoice and Duplicate add the pointers; ~AudioVoice takes out its own, and
  // Shutdown clears the list.
  std::vector<AudioVoice*> voices;
  std::vector<float> mix;  // scratch of Render, frames x 2
  bool shutDown = false;
};

}  // namespace audio_detail

namespace {

using audio_detail::Core;
using audio_detail::Samples;

// Positions are 32.32 fixed point: the frame index in the high half, the fraction in the low half.
// This factor is 2^-32, so a low half of 0x80000000 becomes 0.5.
constexpr float kFraction = 1.0f / 4294967296.0f;

// Both widths come out on the 16-bit scale, so voices of either can be summed directly: the 8-bit
// value 128 gives 0, 0 gives -32768 and 255 gives 32512.
template <int Bits>
inline float SampleAt(const std::uint8_t* p) {
  if constexpr (Bits == 8) {
    return static_cast<float>((static_cast<int>(p[0]) - 128) * 256);
  } else {
    return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8)));
  }
}

// Mixes `count` output frames, all of whose source frames i and i + 1 lie
// inside the block.
template <int Channels, int Bits>
void MixRun(const std::uint8_t* data, std::uint64_t& pos, std::uint64_t step, float gl, float gr, float* acc,
            std::size_t count) {
  constexpr int kBytes = Bits / 8;
  constexpr int kFrame = Channels * kBytes;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* p = data + static_cast<std::size_t>(pos >> 32) * kFrame;
    const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) * kFraction;
    if constexpr (Channels == 1) {
      const float s0 = SampleAt<Bits>(p);
      // Linear interpolation: with s0 = 100, the next frame 200 and f = 0.25, v is 125.
      const float v = s0 + (SampleAt<Bits>(p + kFrame) - s0) * f;
      acc[2 * k] += v * gl;
      acc[2 * k + 1] += v * gr;
    } else {
      const float l0 = SampleAt<Bits>(p), r0 = SampleAt<Bits>(p + kBytes);
      acc[2 * k] += (l0 + (SampleAt<Bits>(p + kFrame) - l0) * f) * gl;
      acc[2 * k + 1] += (r0 + (SampleAt<Bits>(p + kFrame + kBytes) - r0) * f) * gr;
    }
    // pos is the caller's variable, so the next run or the end-frame code carries on from here.
    pos += step;
  }
}

using RunFn = void (*)(const std::uint8_t*, std::uint64_t&, std::uint64_t, float, float, float*, std::size_t);

// Width and channels are chosen once per voice, outside the sample loop. Whatever is not 1 channel
// or 8 bits is taken as stereo or 16 bits, so the format must have passed AudioFormatPlayable.
RunFn RunFor(const AudioFormat& f) {
  if (f.channels == 1) return f.bitsPerSample == 8 ? MixRun<1, 8> : MixRun<1, 16>;
  return f.bitsPerSample == 8 ? MixRun<2, 8> : MixRun<2, 16>;
}

// One frame's channels as floats; a mono frame gives the same on both.
void FrameAt(const Samples& s, std::uint32_t frame, float& left, float& right) {
  const int bytes = s.format.bitsPerSample / 8;
  const std::uint8_t* p = s.bytes.data() + static_cast<std::size_t>(frame) * s.format.BlockAlign();
  left = bytes == 1 ? SampleAt<8>(p) : SampleAt<16>(p);
  if (s.format.channels == 1) right = left;
  else right = bytes == 1 ? SampleAt<8>(p + 1) : SampleAt<16>(p + 2);
}

// Several loud voices can sum beyond 16 bits; the clamp turns 40000 into 32767, where a bare cast
// would wrap to a negative value.
std::int16_t ToSample(float v) {
  const long r = std::lrintf(v);
  return static_cast<std::int16_t>(std::clamp<long>(r, -32768, 32767));
}

bool SameFormat(const AudioFormat& a, const AudioFormat& b) {
  return a.channels == b.channels && a.bitsPerSample == b.bitsPerSample && a.sampleRate == b.sampleRate;
}

// Mixes one playing voice into acc (frames x 2) and signals the marks that
// playback reached. Every source frame is reached exactly once: in the call
// whose span of positions [start, end) holds it.
void MixVoice(std::uint64_t& pos, bool& playing, bool looping, float gl, float gr, const Samples& s,
              const std::vector<AudioMark>& marks, float* acc, std::size_t frames) {
  const std::uint32_t n = s.frames;
  const std::uint64_t end = std::uint64_t{n} << 32;
  // Source distance per output frame: a voice at half the output rate gets 0x80000000, half a
  // frame.
  const std::uint64_t step = (std::uint64_t{s.format.sampleRate} << 32) / kAudioRate;
  const std::uint64_t last = std::uint64_t{n - 1} << 32;  // runs stay below it
  const RunFn run = RunFor(s.format);
  const std::uint32_t startFrame = static_cast<std::uint32_t>(pos >> 32);
  std::uint64_t reached = 0;  // source frames passed over, without wrapping
  std::uint64_t before = pos;
  std::size_t done = 0;
  while (done < frames) {
    if (pos >= end) {
      if (!looping) break;
      // Count the distance before the wrap hides it. The modulo keeps the overshoot, so a loop
      // stays in time: with 4 frames, position 4.25 goes on at 0.25.
      reached += (pos >> 32) - (before >> 32);
      pos %= end;
      before = pos;
    }
    std::size_t count = 0;
    if (pos < last) {
      // The division rounds up to count the outputs that start below last. With 2.5 frames left
      // and a step of 1 frame that is 3, at 2.5, 1.5 and 0.5 frames before last; the position then
      // lies at or past last and the run stops reading.
      count = static_cast<std::size_t>(std::min<std::uint64_t>((last - pos + step - 1) / step, frames - done));
    }
    if (count) {
      run(s.bytes.data(), pos, step, gl, gr, acc + 2 * done, count);
      done += count;
      continue;
    }
    // The last frame interpolates towards the first when looping and holds
    // its value otherwise.
    float l0, r0, l1, r1;
    FrameAt(s, static_cast<std::uint32_t>(pos >> 32), l0, r0);
    if (looping) {
      FrameAt(s, 0, l1, r1);
    } else {
      l1 = l0;
      r1 = r0;
    }
    const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) * kFraction;
    acc[2 * done] += (l0 + (l1 - l0) * f) * gl;
    acc[2 * done + 1] += (r0 + (r1 - r0) * f) * gr;
    pos += step;
    ++done;
  }
  reached += (pos >> 32) - (before >> 32);
  if (pos >= end) {
    if (looping) {
      pos %= end;
    } else {
      playing = false;
      pos = 0;  // a finished one-shot starts from the top when played again
    }
  }
  for (const AudioMark& m : marks) {
    // Distance in frames from the start of this call to the mark, going round the loop. With n =
    // 4, a start at frame 3 and 3 frames reached, the marks at 3, 0 and 1 have distances 0, 1 and
    // 2 and are signalled; the one at 2 has distance 3 and is not.
    const std::uint64_t distance = (std::uint64_t{m.offset} + n - startFrame) % n;
    if (distance < reached) m.event->Signal();
  }
}

}  // namespace

bool AudioFormatPlayable(const AudioFormat& f) {
  return (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
         f.sampleRate >= kAudioMinRate && f.sampleRate <= kAudioMaxRate;
}

// Volume is in hundredths of a decibel: 0 gives 1, -600 about 0.5 and -2000 gives 0.1. At
// kAudioVolumeSilent and below the result is exactly 0, not merely a small factor.
float AudioGain(std::int32_t v) {
  if (v >= 0) return 1.0f;
  if (v <= kAudioVolumeSilent) return 0.0f;
  return std::pow(10.0f, static_cast<float>(v) / 2000.0f);
}

// --- voices -----------------------------------------------------------------

AudioVoice::AudioVoice(std::shared_ptr<Core> core, std::shared_ptr<Samples> samples, std::uint32_t caps)
    : core_(std::move(core)), samples_(std::move(samples)), caps_(caps) {}

// Render walks raw pointers under this lock, so the voice must leave the list before its memory
// goes. A lost voice is no longer listed.
AudioVoice::~AudioVoice() {
  std::lock_guard<std::mutex> hold(core_->lock);
  if (lost_) return;
  auto& v = core_->voices;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::uint32_t AudioVoice::Size() const { return static_cast<std::uint32_t>(samples_->bytes.size()); }
const AudioFormat& AudioVoice::Format() const { return samples_->format; }

bool AudioVoice::Write(std::uint32_t offset, const void* data, std::uint32_t bytes) {
  std::lock_guard<std::mutex> hold(core_->lock);
  // The sum is taken in 64 bits: offset 0xFFFFFFFF plus 2 bytes would wrap to 1 in 32 bits and
  // pass the test.
  if (lost_ || !data || std::uint64_t{offset} + bytes > samples_->bytes.size()) return false;
  if (bytes) std::memcpy(samples_->bytes.data() + offset, data, bytes);
  return true;
}

bool AudioVoice::Fill(std::uint32_t offset, std::uint8_t value, std::uint32_t bytes) {
  std::lock_guard<std::mutex> hold(core_->lock);
  if (lost_ || std::uint64_t{offset} + bytes > samples_->bytes.size()) return false;
  std::memset(samples_->bytes.data() + offset, value, bytes);
  return true;
}

// Goes on from the current position, so Play after Stop resumes. On a voice that is already
// playing it changes just the loop setting.
bool AudioVoice::Play(bool loop) {
  std::lock_guard<std::mutex> hold(core_->lock);
  if (lost_) return false;
  playing_ = true;
  looping_ = loop;
  return true;
}

bool AudioVoice::Stop() {
  std::lock_guard<std::mutex> hold(core_->lock);
  if (lost_) return false;
  playing_ = false;
  return true;
}

// Looping is reported only together with playing, though looping_ keeps its value after Stop.
std::uint32_t AudioVoice::Status() const {
  std::lock_guard<std::mutex> hold(core_->lock);
  if (lost_) return kAudioLost;
  return (playing_ ? kAudioPlaying : 0) | (playing_ && looping_ ? kAudioLooping : 0);
}

// Brings nothing back; it only reports whether Shutdown has cut the voice off.
bool AudioVoice::Restore() {
  std::lock_guard<std::mutex> hold(core_->lock);
  return !lost_;
}

// The byte offset is rounded down to a whole frame: with 4-byte frames, offset 10 selects frame 2
// and Position then returns 8.
bool AudioVoice::SetPosition(std::uint32_t offset) {
  std::lock_guard<std::mutex> hold(core_->lock);
  const std::uint32_t frame = offset / static_cast<std::uint32_t>(samples_->format.BlockAlign());
  if (lost_ || frame >= samples_->frames) return false;
  pos_ = std::uint64_t{frame} << 32;
  return true;
}

std::uint32_t AudioVoice::Position() const {
  std::lock_guard<std::mutex> hold(core_->lock);
  return static_cast<std::uint32_t>(pos_ >> 32) * static_cast<std::uint32_t>(samples_->format.BlockAlign());
}

bool AudioVoice::SetVolume(std::int32_t volume) {
  std::lock_guard<std::mutex> hold(core_->lock);
  if (lost_ || !(caps_ & kAudioCapVolume)) return false;
  volume_ = std::clamp(volume, kAudioVolumeSilent, kAudioVolumeFull);
  UpdateGains();
  return true;
}

std::int32_t AudioVoice::Volume() const {
  std::lock_guard<std::mutex> hold(core_->lock);
  return volume_;
}

bool AudioVoice::SetPan(std::int32_t pan) {
  std::lock_guard<std::mutex> hold(core_->lock);
  if (lost_ || !(caps_ & kAudioCapPan)) return false;
  pan_ = std::clamp(pan, kAudioPanLeft, kAudioPanRight);
  UpdateGains();
  return true;
}

std::int32_t AudioVoice::Pan() const {
  std::lock_guard<std::mutex> hold(core_->lock);
  return pan_;
}

// A pan to the right attenuates the left side, one to the left the right.
void AudioVoice::UpdateGains() {
  const float g = AudioGain(volume_);
  // Volume and pan gains multiply, so their decibels add. A pan of 600 gives the left side about
  // half its gain and leaves the right as it was. The caller holds the lock.
  gainLeft_ = g * AudioGain(-std::max(pan_, 0));
  gainRight_ = g * AudioGain(std::min(pan_, 0));
}

bool AudioVoice::SetMarks(const std::vector<AudioMark>& marks) {
  std::lock_guard<std::mutex> hold(core_->lock);
  if (lost_ || playing_ || !(caps_ & kAudioCapMarks)) return false;
  // Collected aside so that one bad mark refuses the whole set and leaves the old marks in force.
  // Offsets are turned from bytes into frames, the unit MixVoice counts in.
  std::vector<AudioMark> frames;
  for (const AudioMark& m : marks) {
    if (!m.event || m.offset >= samples_->bytes.size()) return false;
    frames.push_back({m.offset / static_cast<std::uint32_t>(samples_->format.BlockAlign()), m.event});
  }
  marks_ = std::move(frames);
  return true;
}

// The copy shares the sample block and takes over volume and pan, but not position, play state or
// marks.
std::unique_ptr<AudioVoice> AudioVoice::Duplicate() const {
  std::lock_guard<std::mutex> hold(core_->lock);
  if (lost_) return nullptr;
  std::unique_ptr<AudioVoice> copy(new AudioVoice(core_, samples_, caps_));
  copy->volume_ = volume_;
  copy->pan_ = pan_;
  copy->gainLeft_ = gainLeft_;
  copy->gainRight_ = gainRight_;
  core_->voices.push_back(copy.get());
  return copy;
}

// --- mixer ------------------------------------------------------------------

AudioMixer::AudioMixer() : core_(std::make_shared<Core>()) {}

AudioMixer::~AudioMixer() { Shutdown(); }

std::unique_ptr<AudioVoice> AudioMixer::CreateVoice(const AudioFormat& format, std::uint32_t bytes,
                                                    std::uint32_t caps) {
  if (!AudioFormatPlayable(format) || bytes > kAudioMaxBytes) return nullptr;
  const std::uint32_t frames = bytes / static_cast<std::uint32_t>(format.BlockAlign());
  if (frames == 0) return nullptr;
  auto samples = std::make_shared<Samples>();
  samples->format = format;
  // Silence is 128 for 8-bit samples, which SampleAt maps to 0, and 0 for 16-bit ones.
  samples->bytes.assign(bytes, format.bitsPerSample == 8 ? 128 : 0);
  samples->frames = frames;
  std::lock_guard<std::mutex> hold(core_->lock);
  // Tested under the same lock that Shutdown takes, so no voice can join the list after it was
  // cleared.
  if (core_->shutDown) return nullptr;
  std::unique_ptr<AudioVoice> voice(new AudioVoice(core_, std::move(samples), caps));
  core_->voices.push_back(voice.get());
  return voice;
}

// Writes `frames` interleaved stereo frames, silence when nothing plays. The lock is held
// throughout, also while marks are signalled, so a Signal that called back into a voice or the
// mixer would deadlock.
void AudioMixer::Render(std::int16_t* out, std::size_t frames) {
  if (!out || !frames) return;
  std::lock_guard<std::mutex> hold(core_->lock);
  std::vector<float>& acc = core_->mix;
  // The scratch buffer grows but does not shrink, so steady calls of one size allocate once.
  if (acc.size() < frames * 2) acc.resize(frames * 2);
  std::fill(acc.begin(), acc.begin() + static_cast<std::ptrdiff_t>(frames * 2), 0.0f);
  for (AudioVoice* v : core_->voices) {
    if (!v->playing_) continue;
    MixVoice(v->pos_, v->playing_, v->looping_, v->gainLeft_, v->gainRight_, *v->samples_, v->marks_, acc.data(),
             frames);
  }
  for (std::size_t i = 0; i < frames * 2; ++i) out[i] = ToSample(acc[i]);
}

// Voices are marked lost before the list is cleared, which tells their later calls and destructors
// to leave it alone. A second call finds an empty list and changes nothing.
void AudioMixer::Shutdown() {
  std::lock_guard<std::mutex> hold(core_->lock);
  for (AudioVoice* v : core_->voices) {
    v->lost_ = true;
    v->playing_ = false;
  }
  core_->voices.clear();
  core_->shutDown = true;
}

bool AudioMixer::IsShutDown() const {
  std::lock_guard<std::mutex> hold(core_->lock);
  return core_->shutDown;
}

std::size_t AudioMixer::VoiceCount() const {
  std::lock_guard<std::mutex> hold(core_->lock);
  return core_->voices.size();
}

std::size_t AudioMixer::PlayingCount() const {
  std::lock_guard<std::mutex> hold(core_->lock);
  return static_cast<std::size_t>(
      std::count_if(core_->voices.begin(), core_->voices.end(), [](const AudioVoice* v) { return v->playing_; }));
}

// --- device -----------------------------------------------------------------

bool AudioDevice::SetCooperativeLevel(WindowId window) {
  return window != kNoWindow && StepAllowed(Step::CooperativeLevel);
}

bool AudioDevice::CreatePrimary() {
  if (!StepAllowed(Step::Primary)) return false;
  primary_ = true;
  return true;
}

// Needs CreatePrimary first and accepts just the mixer's own output format. Output starts on the
// first success; if StartOutput fails, running_ stays false and a later call tries again.
bool AudioDevice::SetPrimaryFormat(const AudioFormat& format) {
  const AudioFormat own{kAudioChannels, kAudioBits, kAudioRate};
  if (!primary_ || !SameFormat(format, own) || !StepAllowed(Step::Format)) return false;
  if (!running_) running_ = StartOutput();
  return running_;
}

}  // namespace plat
