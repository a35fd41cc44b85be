// The player's goods.
#pragma once

class TGoodsList {
 public:
  constexpr TGoodsList() = default;
  void Clear();
};
