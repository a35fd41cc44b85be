// A fixed list of up to 100 copied strings (the lobby list boxes show it).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class WvStrList {
 public:
  static constexpr int kMax = 100;

  WvStrList() = default;
  WvStrList(const WvStrList&) = delete;
  WvStrList& operator=(const WvStrList&) = delete;

  // 0 when the list is full; else stores a copy at the end and returns 1.
  int Add(std::string_view text);
  void Clear();
  // Entry i, or null outside 0 .. Count - 1.
  const char* operator[](int i) const;

  std::int32_t Count = 0;
  std::array<std::unique_ptr<char[]>, kMax> Items;
};
