// Operations over the character table.
#pragma once

class TNpcSet {
 public:
  constexpr TNpcSet() = default;
  void Update();
  void Light();
  int Load(const char* name);
};

extern TNpcSet NpcSet;
