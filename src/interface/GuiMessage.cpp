/*
 * Shows one line of text and times it out without a timer: Show stamps the tick, and OnMessage
 * checks its age as messages arrive.
 */
#include "interface/GuiMessage.h"

#include "engine/WvDebug.h"
#include "platform/Clock.h"

GuiMessage MessagePanel;

GuiMessage::~GuiMessage() = default;

void GuiMessage::Init() {
  LoadRoot("\\ini\\ui\\message");
  Label.Init("Label.ini");
  Window.AddChild(&Label);
}

void GuiMessage::Show(const char* text) {
  Label.SetText(text);
  ShownAt.stamp = plat::GetTickCount();
  DebugLog("Message: %s", Label.Text);
  // Without effect while the panel is up: a newer text then just restarts the time.
  GuiWindow::Show();
}

void GuiMessage::OnMessage(const WvMsg& msg) {
  if (msg.code == WvMsgCode::LButtonDown && Window.HitTest(msg.p1, msg.p2)) {
    Hide();
    return;
  }
  // The tick wraps: the unsigned difference is the time since Show.
  if (plat::GetTickCount() - ShownAt.stamp >= kShowMs) Hide();
}
