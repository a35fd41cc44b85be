// The sound device stand-in: one output of 22050 Hz, 16-bit stereo, fed by a
// mixer of our own.
//
// A voice plays from a block of samples kept in the sound's own format (8 or
// 16 bit, mono or stereo, any rate from kAudioMinRate to kAudioMaxRate), read
// with linear interpolation at the output rate. Duplicates of a voice share
// its samples and have their own position, state, volume and pan. Volumes
// are hundredths of a decibel of attenuation (0 full, -10000 silent, gain
// 10^(v/2000)); a pan of p attenuates the right side by -p when p < 0 and the
// left side by p when p > 0, so -10000 is left only and 10000 right only.
// A voice can carry position marks: each mark's event is signalled when
// playback reaches the mark's offset.
//
// Every voice operation and the mixing itself run under the mixer's one
// lock, so the program may steer voices while the output thread mixes. When
// a device is released its mixer is shut down: every voice still held is
// then "lost": it answers the lost status, plays nothing and refuses every
// change, and it may be destroyed at any time afterwards.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Platform.h"

namespace plat {

inline constexpr int kAudioRate = 22050;
inline constexpr int kAudioChannels = 2;
inline constexpr int kAudioBits = 16;
inline constexpr std::uint32_t kAudioMinRate = 100;
inline constexpr std::uint32_t kAudioMaxRate = 200000;
// The largest sample block a voice takes.
inline constexpr std::uint32_t kAudioMaxBytes = 0x0FFFFFFF;

inline constexpr std::int32_t kAudioVolumeSilent = -10000;
inline constexpr std::int32_t kAudioVolumeFull = 0;
inline constexpr std::int32_t kAudioPanLeft = -10000;
inline constexpr std::int32_t kAudioPanRight = 10000;

struct AudioFormat {
  int channels = kAudioChannels;  // 1 or 2
  int bitsPerSample = kAudioBits;  // 8 (unsigned, silence 128) or 16 (signed)
  std::uint32_t sampleRate = kAudioRate;
  int BlockAlign() const { return channels * bitsPerSample / 8; }
};

// True for a format the mixer plays.
bool AudioFormatPlayable(const AudioFormat& format);

// Gain of an attenuation in hundredths of a decibel: 10^(v/2000), 1 for 0
// and above, exactly 0 at -10000 and below.
float AudioGain(std::int32_t hundredthsOfDb);

// Voice status bits.
inline constexpr std::uint32_t kAudioPlaying = 1;
inline constexpr std::uint32_t kAudioLost = 2;
inline constexpr std::uint32_t kAudioLooping = 4;

// What a voice may be asked to do beyond play and stop.
inline constexpr std::uint32_t kAudioCapVolume = 1;
inline constexpr std::uint32_t kAudioCapPan = 2;
inline constexpr std::uint32_t kAudioCapMarks = 4;

// An auto-reset flag: the mixer signals it, the program takes it.
class AudioEvent {
 public:
  void Signal() { signalled_.store(true, std::memory_order_release); }
  // True when the event was signalled; it is reset by the same step.
  bool Take() { return signalled_.exchange(false, std::memory_order_acq_rel); }
  bool IsSignalled() const { return signalled_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> signalled_{false};
};

// A position mark: offset in bytes into the voice's samples. The voice keeps
// the event alive for as long as it holds the mark.
struct AudioMark {
  std::uint32_t offset = 0;
  std::shared_ptr<AudioEvent> event;
};

namespace audio_detail {
struct Core;
struct Samples;
}  // namespace audio_detail

class AudioVoice {
 public:
  ~AudioVoice();
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  // The sample block: its size in bytes and format, fixed at creation.
  std::uint32_t Size() const;
  const AudioFormat& Format() const;

  // Copies bytes into the sample block, shared with every duplicate; false
  // when the range does not lie inside it or the voice is lost.
  bool Write(std::uint32_t offset, const void* data, std::uint32_t bytes);
  bool Fill(std::uint32_t offset, std::uint8_t value, std::uint32_t bytes);

  // Starts at the current position; a voice that is not looping stops at the
  // end of its samples and goes back to position 0.
  bool Play(bool loop);
  // Stops; the position stays.
  bool Stop();
  std::uint32_t Status() const;
  // A lost voice cannot be restored: false. A live voice is never lost.
  bool Restore();

  // Byte offset of the play position; SetPosition rounds down to a whole
  // sample frame and refuses an offset at or beyond the end.
  bool SetPosition(std::uint32_t offset);
  std::uint32_t Position() const;

  // Out-of-range values are clamped; false without the capability.
  bool SetVolume(std::int32_t volume);
  std::int32_t Volume() const;
  bool SetPan(std::int32_t pan);
  std::int32_t Pan() const;

  // Replaces the marks; false without the capability, on a playing voice,
  // or with an offset outside the samples or a null event.
  bool SetMarks(const std::vector<AudioMark>& marks);

  // A new voice over the same samples, stopped at position 0, with this
  // voice's capabilities, volume and pan and no marks. Null when lost.
  std::unique_ptr<AudioVoice> Duplicate() const;

 private:
  friend class AudioMixer;
  friend struct audio_detail::Core;
  AudioVoice(std::shared_ptr<audio_detail::Core> core, std::shared_ptr<audio_detail::Samples> samples,
             std::uint32_t caps);
  void UpdateGains();  // under the lock

  std::shared_ptr<audio_detail::Core> core_;
  std::shared_ptr<audio_detail::Samples> samples_;
  std::uint32_t caps_;
  // The rest is guarded by the core's lock.
  std::uint64_t pos_ = 0;  // sample frames, 32.32 fixed point
  bool playing_ = false;
  bool looping_ = false;
  bool lost_ = false;
  std::int32_t volume_ = kAudioVolumeFull;
  std::int32_t pan_ = 0;
  float gainLeft_ = 1.0f;
  float gainRight_ = 1.0f;
  std::vector<AudioMark> marks_;  // offsets in frames
};

// The mixer: any number of voices into 22050 Hz 16-bit stereo.
class AudioMixer {
 public:
  AudioMixer();
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // A stopped voice at position 0 over a new block of silence of the given
  // size (a format with 8 bits is filled with 128, otherwise 0). Null when
  // the format cannot be played, the size holds no whole frame or exceeds
  // kAudioMaxBytes, or the mixer is shut down.
  std::unique_ptr<AudioVoice> CreateVoice(const AudioFormat& format, std::uint32_t bytes, std::uint32_t caps);

  // Mixes the next frames: out receives frames x 2 interleaved samples.
  void Render(std::int16_t* out, std::size_t frames);

  // Every voice is lost from now on; no new voice is made.
  void Shutdown();
  bool IsShutDown() const;

  std::size_t VoiceCount() const;
  std::size_t PlayingCount() const;

 private:
  std::shared_ptr<audio_detail::Core> core_;
};

// The output device. Its set-up follows the steps the sound layer expects of
// a device: a cooperation level on a window, the primary (output) buffer,
// then the primary format, which must be the device's own 22050 Hz 16-bit
// stereo; output starts when the format is set.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  bool SetCooperativeLevel(WindowId window);
  bool CreatePrimary();
  bool SetPrimaryFormat(const AudioFormat& format);
  bool HasPrimary() const { return primary_; }
  bool IsRunning() const { return running_; }
  AudioMixer& Mixer() { return mixer_; }

  enum class Step { Open, CooperativeLevel, Primary, Format };

 protected:
  AudioDevice() = default;
  // Lets a back end refuse a step (the headless build's fault injection).
  virtual bool StepAllowed(Step) { return true; }
  virtual bool StartOutput() = 0;
  AudioMixer mixer_;

 private:
  bool primary_ = false;
  bool running_ = false;
};

// Opens the back end's output device; null when there is none.
std::unique_ptr<AudioDevice> OpenAudioDevice();

}  // namespace plat
