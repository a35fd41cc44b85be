/*
 * Turns mouse messages into drag and hover reports, tracked by two independent flags. The box
 * where a drag began reports its end, while another box under the release reports the drop with
 * the index and kind held by the global cursor. The box itself never writes the cursor or its own
 * picture in response.
 */
#include "interface/TvDragBox.h"

#include "engine/IniFile.h"
#include "engine/MouseCursor.h"
#include "media/Font12.h"
#include "media/ImgLib.h"

TvDragBox::TvDragBox() = default;

TvDragBox::~TvDragBox() = default;

int TvDragBox::Init(const char* file) {
  TMyIniFile ini;
  if (!OpenLayout(ini, "TvDragBox", file)) return 0;
  ReadPlace(ini);
  Image = LoadImageKey(ini, "Image");
  // Loaded as the other widgets do; a drag box itself plays nothing.
  Sound = LoadSoundKey(ini, "Sound");
  ReadColor(ini);
  Dragging = 0;
  Hovering = 0;
  Visible = 1;
  return 1;
}

void TvDragBox::DrawSelf() {
  // An empty slot and the source of a drag under way show nothing.
  if (!Image || Dragging) return;
  ImgLib.Draw(Image, Rect.left, Rect.top, 0);
  Font12.SetColorRGB(Color.r, Color.g, Color.b);
  Font12.TextOut(Rect.left, Rect.top, Caption);
}

void TvDragBox::HandleMessage(const WvMsg& msg) {
  switch (msg.code) {
    case WvMsgCode::LButtonUp: OnLButtonUp(msg.p1, msg.p2); break;
    case WvMsgCode::LButtonDown: OnLButtonDown(msg.p1, msg.p2); break;
    case WvMsgCode::RButtonDown: OnRButtonDown(msg.p1, msg.p2); break;
    case WvMsgCode::MouseMove: OnMouseMove(msg.p1, msg.p2); break;
    case WvMsgCode::MouseRest: OnMouseRest(msg.p1, msg.p2); break;
    default: break;
  }
}

void TvDragBox::OnLButtonUp(std::int32_t x, std::int32_t y) {
  // The source takes this branch even when released over itself, so dropping an entry back on its
  // own box posts DragEnd and no DragDrop.
  if (Dragging) {
    Post(WvMsgCode::DragEnd);
    Dragging = 0;
  } else if (HitTest(x, y)) {
    // Sent for any release inside, with the cursor's fields as they stand, even if no drag is
    // under way.
    Post(WvMsgCode::DragDrop, MouseCursor.dragIndex_, MouseCursor.dragKind_);
  }
}

void TvDragBox::OnLButtonDown(std::int32_t x, std::int32_t y) {
  if (!HitTest(x, y)) return;
  Dragging = 1;
  Post(WvMsgCode::DragStart);
}

void TvDragBox::OnRButtonDown(std::int32_t x, std::int32_t y) {
  if (HitTest(x, y)) Post(WvMsgCode::DragRightClick);
}

void TvDragBox::OnMouseMove(std::int32_t x, std::int32_t y) {
  if (!HitTest(x, y) && Hovering) {
    Hovering = 0;
    Post(WvMsgCode::HoverLeave);
  }
}

void TvDragBox::OnMouseRest(std::int32_t x, std::int32_t y) {
  // The flag limits repeated rest messages to one HoverEnter per hover.
  if (HitTest(x, y) && !Hovering) {
    Hovering = 1;
    Post(WvMsgCode::HoverEnter);
  }
}
