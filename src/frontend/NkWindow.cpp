/*
 * Holds the widget tree together: reading a widget from its file, placing it, drawing it and
 * passing messages along. Layout turns places relative to the parent into the absolute rectangles
 * that Draw and HitTest use, so it has to run after a place changes. These walks recurse over the
 * next and child links, which is why both Add methods refuse loops. The links are plain pointers
 * and the tree deletes nothing, so a widget must outlive its place in it.
 */
#include "frontend/NkWindow.h"

#include <string>

#include "engine/FileRefusal.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "media/ImgLib.h"

namespace {

// Global widgets take ids before main starts, so the counter must hold its value without waiting
// for run-time initialisation.
constinit std::int32_t g_nextId = 0;

constexpr std::string_view kSection = "Init";

}  // namespace

// The base is built before the members, so a scroll bar that takes id 7 gives its buttons 8, 9 and
// 10.
NkWindow::NkWindow() : id_(g_nextId) { g_nextId = WrapAdd(g_nextId, 1); }

NkWindow::~NkWindow() = default;

std::int32_t NkWindow::NextId() { return g_nextId; }

int NkWindow::OpenInit(TMyIniFile& ini, std::string_view file, const char* className, const char* kindWord) {
  const int n = static_cast<int>(file.size());
  if (!ini.Open(file)) {
    DebugLog("%s::Init(%.*s) Open Error", className, n, file.data());
    return 0;
  }
  // A reason given here is only logged; the Kind check below still decides the result.
  if (const char* why = ini.Blank()) LogRefusedFile(file, why);
  if (ini.ReadString(kSection, "Kind", "") != kindWord) {
    DebugLog("%s::Init(%.*s) Kind Error", className, n, file.data());
    return 0;
  }
  return 1;
}

void NkWindow::ReadText(const TMyIniFile& ini, std::string_view key, char* field, int size) {
  ini.ReadString(kSection, key, "", field, size);
}

std::int32_t NkWindow::ReadInt(const TMyIniFile& ini, std::string_view key, std::int32_t def) {
  return ini.ReadInteger(kSection, key, def);
}

int NkWindow::LoadImage(const TMyIniFile& ini, std::string_view key) {
  return ImgLib.Load(ini.ReadString(kSection, key, ""));
}

void NkWindow::ReadPlace(const TMyIniFile& ini) {
  left_ = ReadInt(ini, "Left");
  top_ = ReadInt(ini, "Top");
  width_ = ReadInt(ini, "Width");
  height_ = ReadInt(ini, "Height");
}

int NkWindow::Init(std::string_view file) {
  TMyIniFile ini;
  if (!OpenInit(ini, file, "NkWindow", "Window")) return 0;
  kind_ = NkKind::Window;
  ReadText(ini, "Name", name_, kNameSize);
  ReadPlace(ini);
  image_ = LoadImage(ini, "Image");
  visible_ = 1;
  return 1;
}

void NkWindow::Draw() {
  DrawNext();
  if (!visible_) return;
  ImgLib.Draw(image_, rect_.left, rect_.top, 0);
  DrawChildren();
}

void NkWindow::HandleMessage(WvMsg* message) {
  if (!message) return;
  PassToNext(message);
  if (!visible_) return;
  PassToChildren(message);
}

void NkWindow::Layout(const NkPoint* origin) {
  if (!origin) return;
  // Siblings share this widget's origin and go before the visibility test, so a hidden widget does
  // not cut off the rest of its chain.
  if (next_) next_->Layout(origin);
  if (!visible_) return;
  rect_.left = WrapAdd(origin->x, left_);
  rect_.top = WrapAdd(origin->y, top_);
  rect_.right = WrapAdd(rect_.left, width_);
  rect_.bottom = WrapAdd(rect_.top, height_);
  // Children are placed from this corner: with origin x 100 and left 20 it is 120, and a child
  // with left 5 lands at 125.
  const NkPoint mine{rect_.left, rect_.top};
  if (child_) child_->Layout(&mine);
}

bool NkWindow::HasLoop(NkWindow* w) {
  if (!w) return false;
  if (w->onPath_) return true;
  w->onPath_ = true;
  const bool loop = HasLoop(w->next_) || HasLoop(w->child_);
  // The mark is cleared on the way out, also when a loop was found, so a widget reached by two
  // separate routes is no loop and the next check starts with no marks.
  w->onPath_ = false;
  return loop;
}

// A link that would make the tree reach itself again would send every
// draw, message and layout round for ever, so it is undone.
void NkWindow::AddSibling(NkWindow* w) {
  if (!w) return;
  NkWindow* const oldNext = next_;
  NkWindow* const wNext = w->next_;
  w->next_ = next_;
  next_ = w;
  if (HasLoop(this)) {
    next_ = oldNext;
    w->next_ = wNext;
  }
}

void NkWindow::AddChild(NkWindow* w) {
  if (!w) return;
  NkWindow* const oldChild = child_;
  NkWindow* const wNext = w->next_;
  w->next_ = child_;
  child_ = w;
  // Both changed links are reachable from this widget, so one walk from here is enough. Adding the
  // current first child again would make it its own next sibling; the old links are then put back.
  if (HasLoop(this)) {
    child_ = oldChild;
    w->next_ = wNext;
  }
}

int NkWindow::HitTest(std::int32_t x, std::int32_t y) {
  return x >= rect_.left && x < rect_.right && y >= rect_.top && y < rect_.bottom ? 1 : 0;
}

void NkWindow::Show() { visible_ = 1; }

void NkWindow::Hide() { visible_ = 0; }

void NkWindow::Post(std::int32_t code, std::int32_t p1, std::int32_t p2, std::int32_t p3) const {
  MessageQueue.Post(id_, code, p1, p2, p3);
}
