// Screenshots: the map alone, drawn at full light over the whole screen,
// saved as 24-bit BMP files in "\snap\": the view (Snap) or the whole map in
// screen-sized pieces (SnapMap). A shot never replaces an earlier one.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Memory.h"

class TSnapShot : public TMemory {
 public:
  static constexpr int kMaxNumber = 999;

  constexpr TSnapShot() = default;
  // "\snap\snap.bmp", or the first free "\snap\snap-NNN.bmp".
  void Snap();
  // "\snap\snapJJ-II.bmp" per piece (piece row, piece column), all with
  // the first "-NNN" that none of them has taken yet.
  void SnapMap();
  // Writes the buffer as a BMP file under exactly this name, which must
  // not exist; 1, or 0 after the failure's log line.
  int Save(const char* path);
  // Copies the back buffer into the buffer, bottom row first; 0 when it
  // cannot be locked.
  int Capture();
  // Width, height and row bytes from the display and a zeroed buffer; 0
  // after the log line when it cannot be allocated.
  int Prepare();

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t rowBytes = 0;

 private:
  void DrawPicture();
  int SaveNumbered(const std::string& stem, int number);
  bool lastTaken_ = false;
};

// The name of shot `number` of a stem: "<stem>.bmp" for 0, else
// "<stem>-NNN.bmp".
std::string SnapShotName(const std::string& stem, int number);

extern TSnapShot SnapShot;
