// The connection screen (state 4): the connections the session layer
// offers (TCP/IP, IPX), listed afresh at every entry; OK opens the selected
// one and goes on to the character list, Back returns to the title.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "frontend/LobbyScreen.h"
#include "frontend/NkButton.h"
#include "frontend/NkListBox.h"

// One row of the connection list: its name and the connection data that
// opens it (filled by the session layer's enumeration).
struct TConnectionRow {
  char name[64] = {};
  std::unique_ptr<std::uint8_t[]> data;
  std::uint32_t size = 0;
  void SetName(const char* text) {
    std::memset(name, 0, sizeof name);
    std::strncpy(name, text, sizeof name - 1);
  }
};

struct TConnectionTable {
  static constexpr std::int32_t kRows = 8;
  std::int32_t count = 0;
  TConnectionRow rows[kRows];
  // Frees every row's data; the count becomes 0.
  void Clear();
};

class TWvSelectConnect : public TWvLobbyScreen {
 public:
  TWvSelectConnect();
  // Data directory "\ini\ui\SelectConnect": the window, the fires, the list
  // and the two buttons.
  void Init();
  // The session layer afresh, its connections into the table and the list.
  void Enter();

  TConnectionTable& Connections() { return connections_; }
  const char* Message() const { return message_; }

  NkListBox ConnectList;
  NkButton OkBtn;
  NkButton BackBtn;

 protected:
  void OnMessage(WvMsg& message) override;
  void DrawTexts() override;

 private:
  void Ok();
  void SetMessage(const char* text);

  char message_[64] = {};
  TConnectionTable connections_;
};

// Built at program start (its widgets take ids), so not constinit.
extern TWvSelectConnect SelectConnect;
