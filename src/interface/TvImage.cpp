/*
 * Draws a picture held as a reference in the shared image library; an Image of 0 draws nothing.
 */
#include "interface/TvImage.h"

#include "engine/IniFile.h"
#include "media/ImgLib.h"

TvImage::~TvImage() = default;

int TvImage::Init(const char* file) {
  TMyIniFile ini;
  if (!OpenLayout(ini, "TvImage", file)) return 0;
  ReadPlace(ini);
  Image = LoadImageKey(ini, "Image");
  Alpha = ini.ReadInteger("Init", "Alpha", 0);
  Visible = 1;
  return 1;
}

void TvImage::DrawSelf() {
  if (!Image) return;
  if (Alpha) {
    ImgLib.DrawPixelAlpha(Image, Rect.left, Rect.top, 0);
  } else {
    ImgLib.Draw(Image, Rect.left, Rect.top, 0);
  }
}

void TvImage::SetImage(const char* name) {
  // Dropping the old reference first keeps the widget at one; otherwise each change would leave
  // one behind.
  ImgLib.Free(Image);
  Image = ImgLib.Load(name);
}
