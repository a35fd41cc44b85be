// Video playback over the drawing view (screen state 12).
#pragma once

#include "platform/Platform.h"

extern plat::WindowId VideoParentWindow;

class TMciVideo {
 public:
  constexpr TMciVideo() = default;
  int Create();
  void Destroy();
  int Play(const char* name);
  void Stop();
  void RunFrame();
  void HandleMessages();
  void CheckEnd();
  void ReleaseSound();
  void RestoreSound();

 private:
  bool window_ = false;
};

extern TMciVideo MciVideo;
