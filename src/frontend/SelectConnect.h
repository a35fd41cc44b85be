// Screen state of the lobby; its screen is built with the lobby widgets.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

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
};

class TWvSelectConnect {
 public:
  constexpr TWvSelectConnect() = default;
  void Init();
  void Enter();
  void Run();
  void Draw();
  // Stand-in until the connection screen is built: its table.
  TConnectionTable& Connections() { return connections_; }

 private:
  TConnectionTable connections_;
};

extern TWvSelectConnect SelectConnect;
