// Operations over the character table.
#pragma once

class TNpcSet {
 public:
  constexpr TNpcSet() = default;
  void Update();
  void Light();
  int Load(const char* name);
  void DrawAt(int column, int row);
  void DrawAfterimages();
  void Clear();
};

extern TNpcSet NpcSet;
