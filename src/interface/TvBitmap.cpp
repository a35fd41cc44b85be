/*
 * Sets up a picture widget from its layout file; an empty Bitmap name frees the picture, so a
 * repeated Init keeps no old one.
 */
#include "interface/TvBitmap.h"

#include "engine/IniFile.h"

TvBitmap::~TvBitmap() = default;

int TvBitmap::Init(const char* file) {
  TMyIniFile ini;
  if (!OpenLayout(ini, "TvBitmap", file)) return 0;
  ReadPlace(ini);
  char name[kNameSize];
  ReadName(ini, "Bitmap", name);
  if (name[0]) {
    Picture.Load(name);
  } else {
    Picture.Free();
  }
  Visible = 1;
  return 1;
}

void TvBitmap::DrawSelf() { Picture.Draw(Rect.left, Rect.top); }
