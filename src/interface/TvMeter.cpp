#include "interface/TvMeter.h"

#include "engine/DxDraw.h"
#include "engine/IniFile.h"
#include "media/ImgLib.h"

TvMeter::~TvMeter() = default;

int TvMeter::Init(const char* file) {
  TMyIniFile ini;
  if (!OpenLayout(ini, "TvMeter", file)) return 0;
  ReadPlace(ini);
  Style = ini.ReadInteger("Init", "Style", 0);
  Active = ini.ReadInteger("Init", "Active", 0);
  TransLevel = ini.ReadInteger("Init", "TransLevel", 31);
  Image = LoadImageKey(ini, "Image");
  Fill = Style == 0 ? Width : Height;
  Frame = 0;
  Visible = 1;
  return 1;
}

void TvMeter::DrawSelf() {
  WvRect saved;
  DDGetClipRect(saved);
  WvRect filled = Rect;
  if (Style == 0) {
    filled.right = WrapAdd(filled.left, Fill);
  } else {
    filled.top = WrapSub(filled.bottom, Fill);
  }
  DDSetClipRect(filled);
  // The level stays set afterwards; later drawing sets its own.
  DDSetAlphaLevel(TransLevel);
  ImgLib.DrawAlpha(Image, Rect.left, Rect.top, Frame);
  DDSetClipRect(saved);
  if (Active) Animate();
}

void TvMeter::SetValue(std::int32_t current, std::int32_t maximum) {
  if (current < 0 || maximum < 1) return;
  Fill = TruncDiv(WrapMul(Style == 0 ? Width : Height, current), maximum);
}

void TvMeter::Animate() {
  const int interval = ImgLib.GetInterval(Image);
  const int frames = ImgLib.GetFrameCount(Image);
  if (!IntervalPassed(Timer.stamp, static_cast<std::uint32_t>(interval))) return;
  // Also wraps a frame left past the end by a change of image; a set
  // without frames stays at frame 0.
  Frame = WrapAdd(Frame, 1);
  if (Frame >= frames || Frame < 0) Frame = 0;
}
