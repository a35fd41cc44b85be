// Background music: a WAVE file streamed from disk (or the same path on the
// CD-ROM) through one looping buffer of two seconds. Playback signals a mark
// at the start of each half; Update, called every frame, refills the half
// that has just been played. At the file's end the stream goes on from the
// file's first sample after silence up to the end of that half.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "media/DxSound.h"
#include "media/WaveFile.h"

class Music {
 public:
  virtual ~Music() = default;
  // 1 when the stream is set up (and playing, unless music is switched off).
  virtual int Play(std::string_view path) = 0;
  virtual void Update() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
  virtual void SetVolume(std::int32_t volume) = 0;
  virtual void Close() = 0;
  // Why the last Play refused its file, when it did (null otherwise).
  virtual const char* Refusal() const { return nullptr; }
  // What the file playing lacks, when it ends before its samples do.
  virtual std::string Shortfall() const { return {}; }
};

struct TMusicNotify {
  std::uint32_t offset = 0;
  std::shared_ptr<plat::AudioEvent> event;
};

class TWAVEMusic final : public Music {
 public:
  TWAVEMusic() = default;
  ~TWAVEMusic() override;

  int Play(std::string_view path) override;
  void Update() override;
  void Resume() override;
  void Stop() override;
  void SetVolume(std::int32_t volume) override;
  void Close() override;

  const char* Refusal() const override { return wave_.Refusal(); }
  std::string Shortfall() const override { return wave_.Shortfall(); }
  const std::string& Path() const { return path_; }
  std::uint32_t BufferSize() const { return bufferSize_; }
  const TMusicNotify& Notify(int i) const { return notify_[i]; }
  // The stream buffer, null when closed (tests).
  const plat::AudioVoice* Buffer() const { return buffer_.get(); }

 private:
  void Refill(int half);

  std::string path_;
  TWaveFile wave_;
  DSBuffer buffer_;
  TMusicNotify notify_[2];
  std::uint32_t bufferSize_ = 0;  // two seconds: twice the byte rate
  std::vector<std::uint8_t> scratch_;
};

class TMusic {
 public:
  constexpr TMusic() = default;
  ~TMusic();
  TMusic(const TMusic&) = delete;
  TMusic& operator=(const TMusic&) = delete;

  // Starts the named music from "\music" (disk, then the CD-ROM), replacing
  // what plays: 1 when the player could start it; 0 without a device, for an
  // empty name, when the file is nowhere (what plays goes on) or cannot be
  // played (what played has stopped).
  int Play(const char* name);
  void Stop();
  void Resume();
  void SetVolume(std::int32_t volume);
  void Update();
  // Stops and deletes the player (before the device is released for a
  // video); the next Play makes a new one.
  void Free();
  void SetFileName(const char* text);

  const std::string& Name() const { return name_; }
  Music* Player() const { return player_.get(); }

 private:
  std::string name_;
  std::unique_ptr<Music> player_;
};

extern TMusic BgMusic;
