// Operations over the map objects.
#pragma once

class TObjSet {
 public:
  constexpr TObjSet() = default;
  int Load(const char* name);
  int Save(const char* name);
  int Add(int column, int row, int direction, const char* templateName);
  void Clear();
  void Update();
  void Light();
  void DrawAt(int column, int row);
  int Count() const;
  int FindFree() const;
  int Find(const char* name) const;
  void Delete(const char* name);
  void GetFileName(char out[80]) const;

 private:
  char fileName_[80] = {};
};

extern TObjSet ObjSet;
