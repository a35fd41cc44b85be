// Sound effects: the interface every sound object offers, and its
// implementation over the sound device: one buffer holding the samples and
// two duplicates sharing them, so that up to three copies of one sound can
// sound at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "media/DxSound.h"

// What Play returns when nothing played (effects off, too quiet, every voice
// busy, no device). Voices are 0..2, so a caller that keeps the result to
// steer a looping sound steers nothing with it.
inline constexpr int kWavNotPlayed = -1;
inline constexpr int kWavVoices = 3;
// A play attenuated below this (hundredths of a decibel) is not started.
inline constexpr std::int32_t kWavQuietest = -2500;

class TWavList {
 public:
  virtual ~TWavList() = default;
  // Sets the path from the name by the data-path rule and (re)loads.
  virtual void SetName(std::string_view name) = 0;
  // 1 when the sound is playable.
  virtual int Load() = 0;
  virtual void Unload() = 0;
  // A voice 0..2 that is free, 3 when none is.
  virtual int FreeChannel() = 0;
  // The voice used, or kWavNotPlayed.
  virtual int Play(int loop, std::int32_t pan, std::int32_t volume) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, std::int32_t volume) = 0;
  virtual void SetPan(int voice, std::int32_t pan) = 0;
  virtual int IsPlaying(int voice) = 0;
  // A position on the screen.
  virtual void PlaceAt(int x, int y) = 0;
  // Replaces the path by the text unchanged.
  virtual void SetPath(std::string_view text) { path_ = std::string(text); }

  const std::string& Path() const { return path_; }

 protected:
  std::string path_;
};

class TDXWavList final : public TWavList {
 public:
  TDXWavList() = default;
  ~TDXWavList() override;

  void SetName(std::string_view name) override;
  int Load() override;
  void Unload() override;
  int FreeChannel() override;
  int Play(int loop, std::int32_t pan, std::int32_t volume) override;
  void Stop(int voice) override;
  void SetVolume(int voice, std::int32_t volume) override;
  void SetPan(int voice, std::int32_t pan) override;
  int IsPlaying(int voice) override;
  void PlaceAt(int, int) override {}

  int Loaded() const { return loaded_; }
  // The voice's buffer, null when it does not exist (tests).
  const plat::AudioVoice* Voice(int voice) const;

 private:
  plat::AudioVoice* Existing(int voice) const;

  DSBuffer voices_[kWavVoices];
  int loaded_ = 0;  // 1 once a load ran to its end, also a failed one
};
