// Operations over the map objects.
#pragma once

class TObjSet {
 public:
  constexpr TObjSet() = default;
  void Update();
  void Light();
  int Load(const char* name);
  void DrawAt(int column, int row);
  void Clear();
};

extern TObjSet ObjSet;
