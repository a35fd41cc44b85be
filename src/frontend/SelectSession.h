// Screen state of the lobby; its screen is built with the lobby widgets.
#pragma once

#include <cstdint>

#include "net/Records.h"
#include "platform/Platform.h"

struct TSessionTable {
  static constexpr std::int32_t kRows = 32;
  std::int32_t count = 0;
  SessionRecord rows[kRows];
};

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

  // Stand-ins until the session list screen is built: its table and the
  // parser of a session name "host&map&mode&limit" (texts cut to 31
  // bytes; a missing part leaves its field empty or 0).
  TSessionTable& Sessions() { return sessions_; }
  const char* AddSession(const char* name);
  static void ParseSessionName(const char* name, SessionRecord& row);

 private:
  plat::WindowId window_ = plat::kNoWindow;
  bool refreshTimer_ = false;
  TSessionTable sessions_;
};

extern TWvSelectSession SelectSession;
