// The resource pack "\Data\NetRes.dat".
#pragma once

class TDataFile {
 public:
  constexpr TDataFile() = default;
  int Open(const char* name);
  void Close();
  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
};

extern TDataFile DataFile;
