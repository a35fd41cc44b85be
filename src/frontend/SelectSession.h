// The session list (state 7): row 0 creates a new game, the other rows are
// the sessions the session layer has heard of, listed afresh every 500 ms
// (the window timer 100) while the state is current, with the details of
// the selected one. OK on row 0 goes on to the map choice; OK on a session
// joins it and, when the character's name is free there, goes on to the
// game (state 0); a join the session host turns away there comes back here
// with the host's word. Back returns to the character list.
//
// A join runs on a worker thread (the session layer's calls block for
// seconds) while the screen's frames draw the waiting screen and poll the
// devices; the messages they post wait in the queue, and neither the list
// nor the records are touched until the worker is done.
//
// A session's name, "host&map&mode&limit", comes from a peer: its texts are
// cut to 31 bytes, its numbers saturate at the 32-bit range, and a session
// whose map is not in the local map list is not joined.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "frontend/LobbyScreen.h"
#include "frontend/NkButton.h"
#include "frontend/NkImage.h"
#include "frontend/NkListBox.h"
#include "net/Records.h"
#include "platform/Platform.h"

struct TSessionTable {
  static constexpr std::int32_t kRows = 32;
  std::int32_t count = 0;
  SessionRecord rows[kRows];
};

class TWvSelectSession : public TWvLobbyScreen {
 public:
  static constexpr std::uint32_t kTimerId = 100;
  static constexpr std::uint32_t kTimerMs = 500;

  TWvSelectSession();
  // Waits for a join still running.
  ~TWvSelectSession() override;

  // Data directory "\ini\ui\SelectSession": the window, the fires, the
  // details frame, the list and the three buttons.
  void Init();
  void Run() override;
  void SetWindowHandle(plat::WindowId window) { window_ = window; }
  // The refresh timer on the main window: on only in state 7.
  void EnableRefreshTimer(bool on);
  bool RefreshTimerEnabled() const { return refreshTimer_; }
  void ClearMessage();
  // The message line (the creation screen says there that a new character
  // could not be saved).
  void SetMessage(const char* text);
  // A join the session host turned away: its word, why and when to try
  // again, becomes the message (the list is where the player acts on it).
  void ShowJoinRefusal();
  // The list afresh from the session layer; the selection follows the
  // selected session (row 0 when it is gone).
  void Refresh();
  // The timer's procedure: Refresh on id 100, unless a join is running.
  void OnTimer(std::uint32_t id);

  // The enumeration's parser: the name into the table row at the current
  // count (the enumeration raises the count); returns the name.
  const char* AddSession(const char* name);
  static void ParseSessionName(const char* name, SessionRecord& row);

  TSessionTable& Sessions() { return sessions_; }
  const char* Message() const { return message_; }
  bool Joining() const { return joinThread_ != nullptr; }
  // Blocks until a running join has ended and takes its result (the
  // shut-down waits here).
  void WaitForJoin();

  NkImage SessionInfo;
  NkListBox SessionList;
  NkButton OkBtn;
  NkButton RefreshBtn;
  NkButton BackBtn;

 protected:
  void OnMessage(WvMsg& message) override;
  bool HoldsMessages() const override { return Joining(); }
  void DrawTexts() override;

 private:
  enum JoinResult : std::int32_t { kJoinRunning = 0, kJoinFailed = 1, kNameTaken = 2, kJoined = 3, kJoinFull = 4 };

  void ApplySelection();
  void Select(std::int32_t row);
  void Ok();
  void StartJoin();
  void FinishJoin();
  void DrawDetails();

  plat::WindowId window_ = plat::kNoWindow;
  bool refreshTimer_ = false;
  char message_[80] = {};
  std::unique_ptr<std::thread> joinThread_;
  std::atomic<std::int32_t> joinResult_{kJoinRunning};
  TSessionTable sessions_;
  // The session the user selected, followed across refreshes.
  bool followed_ = false;
  std::uint8_t followedGuid_[16] = {};
};

// Built at program start (its widgets take ids), so not constinit.
extern TWvSelectSession SelectSession;

// The name of a game mode 0..2, "" for any other.
const char* GameModeName(std::int32_t mode);
