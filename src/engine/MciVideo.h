// Video playback over the drawing view (screen state 12): the two AVI
// videos are read from disk or from the CD-ROM, played by the platform's
// video player (the "MCI window"), and the sound device is handed to the
// video while it plays.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Platform.h"

namespace plat {
class VideoPlayer;
}

extern plat::WindowId VideoParentWindow;

class TMciVideo {
 public:
  constexpr TMciVideo() = default;
  ~TMciVideo();
  TMciVideo(const TMciVideo&) = delete;
  TMciVideo& operator=(const TMciVideo&) = delete;

  int Create();
  void Destroy();
  int Play(const char* name);
  void Stop();
  void RunFrame();
  void HandleMessages();
  void CheckEnd();
  void ReleaseSound();
  void RestoreSound();

  // The player, null before Create and after Destroy (tests).
  plat::VideoPlayer* Window() const { return window_.get(); }
  std::uint32_t EndPosition() const { return endPosition_; }

 private:
  std::unique_ptr<plat::VideoPlayer> window_;
  std::uint32_t endPosition_ = 0;
};

extern TMciVideo MciVideo;
