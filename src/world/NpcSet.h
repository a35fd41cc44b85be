// Operations over the whole character table: sets of map characters loaded
// and saved, characters added from templates, found by name, and the
// per-frame loops that update, light and draw them.
#pragma once

#include <cstdint>

class TNpcSet {
 public:
  constexpr TNpcSet() = default;
  int Load(const char* name);
  int Save(const char* name);
  int Add(int column, int row, int direction, const char* templateName);
  void Clear();
  void Update();
  void DrawAt(int column, int row);
  void DrawAfterimages();
  void Light();
  int Count() const;
  int FindFree() const;
  int Find(const char* name) const;
  void Delete(const char* name);
  void GetFileName(char out[80]) const;

 private:
  char fileName_[80] = {};
};

extern TNpcSet NpcSet;
