// The pinyin input method.
#pragma once

class PY {
 public:
  constexpr PY() = default;
  int Load();
};

extern PY PinYin;
