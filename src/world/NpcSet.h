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

// Stand-in, to be removed when network play seats the players: loads
// "\Net\Player\Player%d.ini" of the chosen character's class into
// character 100, places it on the first start and centres the view on it.
int SeatLocalFigureStandIn();
