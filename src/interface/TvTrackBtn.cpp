#include "interface/TvTrackBtn.h"

#include "engine/IniFile.h"
#include "media/ImgLib.h"

TvTrackBtn::~TvTrackBtn() = default;

int TvTrackBtn::Init(const char* file) {
  TMyIniFile ini;
  if (!OpenLayout(ini, "TvTrackBtn", file)) return 0;
  ReadCaption(ini);
  ReadPlace(ini);
  Image = LoadImageKey(ini, "Image");
  HoverSound = LoadSoundKey(ini, "Sound");
  ReadColor(ini);
  Up = ini.ReadInteger("Init", "Up", 0);
  Track = ini.ReadInteger("Init", "Track", 1);
  Down = ini.ReadInteger("Init", "Down", 2);
  Pressed = 0;
  ShownDown = 0;
  Hovered = 0;
  Visible = 1;
  return 1;
}

void TvTrackBtn::DrawSelf() {
  const std::int32_t frame = ShownDown ? Down : Hovered ? Track : Up;
  ImgLib.Draw(Image, Rect.left, Rect.top, frame);
  if (Caption[0]) DrawCaption();
}

void TvTrackBtn::HandleMessage(const WvMsg& msg) {
  switch (msg.code) {
    case WvMsgCode::LButtonUp: OnLButtonUp(msg.p1, msg.p2); break;
    case WvMsgCode::LButtonDown: OnLButtonDown(msg.p1, msg.p2); break;
    case WvMsgCode::MouseMove: OnMouseMove(msg.p1, msg.p2); break;
    default: break;
  }
}

void TvTrackBtn::SetFade(std::int32_t level) {
  // A set whose loading is deferred to its first draw has no palette yet,
  // and its load would build the full one: it is read now, so the fade
  // holds from the first frame.
  if (TImgList* set = ImgLib.Set(Image)) set->Load();
  ImgLib.SetColor(Image, 255, 255, 255, level);
}

void TvTrackBtn::OnMouseMove(std::int32_t x, std::int32_t y) {
  TvButton::OnLButtonHeld(x, y);
  const int inside = HitTest(x, y);
  if (!Hovered && inside) {
    PlaySound(HoverSound);
    Hovered = 1;
  } else if (Hovered && !inside) {
    Hovered = 0;
  }
}

void TvTrackBtn::Release() {
  TvButton::Release();
  Hovered = 0;
}
