// Screen state of the lobby; its screen is built with the lobby widgets.
#pragma once

#include "platform/Platform.h"

class TWvSelectSession {
 public:
  constexpr TWvSelectSession() = default;
  void Init();
  void Run();
  void Draw();
  void SetWindowHandle(plat::WindowId window) { window_ = window; }
  void EnableRefreshTimer(bool on) { refreshTimer_ = on; }
  bool RefreshTimerEnabled() const { return refreshTimer_; }
  void ClearMessage();
  void Refresh();

 private:
  plat::WindowId window_ = plat::kNoWindow;
  bool refreshTimer_ = false;
};

extern TWvSelectSession SelectSession;
