#include "interface/GuiWindow.h"

#include "engine/Files.h"
#include "engine/MouseCursor.h"
#include "interface/TvButton.h"
#include "interface/TvDragBox.h"

namespace {

// Lets go of what the widgets of a subtree hold: the drags and hovers of
// its drag boxes end and its buttons (scroll bars' slides among them) come
// up; true when one of the boxes was the source of the drag under way.
bool LetGo(TvWindow* w) {
  bool dragging = false;
  for (; w; w = w->Next) {
    if (auto* box = dynamic_cast<TvDragBox*>(w)) {
      dragging = dragging || box->Dragging;
      box->Dragging = 0;
      box->Hovering = 0;
    } else if (auto* button = dynamic_cast<TvButton*>(w)) {
      button->Release();
    }
    if (LetGo(w->FirstChild)) dragging = true;
  }
  return dragging;
}

}  // namespace

GuiWindow::~GuiWindow() = default;

void GuiWindow::Init() {}

int GuiWindow::Show() {
  if (Visible) return 0;
  Visible = 1;
  return 1;
}

int GuiWindow::Hide() {
  if (!Visible) return 0;
  Visible = 0;
  Release();
  return 1;
}

void GuiWindow::Release() {
  if (LetGo(&Window)) {
    // The source box will never see the release that would end its drag.
    MouseCursor.dragIcon_ = 0;
    MouseCursor.dragIndex_ = 0;
    MouseCursor.dragKind_ = 0;
  }
}

void GuiWindow::Paint() {
  if (Visible) Window.Paint();
}

void GuiWindow::Layout(const WvRect& view) { Window.Layout(view.left, view.top); }

void GuiWindow::HandleMessage(const WvMsg& msg) {
  if (!Visible) return;
  Window.Update(msg);
  OnMessage(msg);
}

void GuiWindow::OnMessage(const WvMsg&) {}

int GuiWindow::HitTest(std::int32_t x, std::int32_t y) { return Visible ? Window.HitTest(x, y) : 0; }

void GuiWindow::LoadRoot(const char* folder) {
  SetDataDir(folder);
  Window.Init("Window.ini");
}
