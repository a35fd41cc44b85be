/*
 * Keeps its own copy of the last text with a tick and a flag; Draw both paints the text and
 * retires it.
 */
#include "interface/MessagePanelStandIn.h"

#include <cstdio>
#include <cstring>

#include "engine/WvDebug.h"
#include "media/Font16.h"
#include "platform/Clock.h"

constinit TMessagePanelStandIn MessagePanel;

void TMessagePanelStandIn::Show(const char* text) {
  if (!text) text = "";
  // Cuts the text at 255 bytes and ends it with a zero.
  std::snprintf(text_, sizeof text_, "%s", text);
  shownAt_ = plat::GetTickCount();
  shown_ = 1;
  DebugLog("Message: %s", text_);
}

void TMessagePanelStandIn::Draw(const WvRect& view) {
  if (!shown_) return;
  // Unsigned, so a tick wrap does no harm: shown at 0xFFFFFF00 and drawn at 0x100, the text is 512
  // ms old.
  if (plat::GetTickCount() - shownAt_ >= kShowMs) {
    shown_ = 0;
    return;
  }
  // 8 pixels a byte in the 16-dot font, centred a line above the bottom.
  const int width = 8 * static_cast<int>(std::strlen(text_));
  Font16.SetTextArea(view.Width(), 16);
  Font16.SetColorRGB(255, 255, 0);
  Font16.TextOut(view.left + (view.Width() - width) / 2, view.bottom - 40, text_);
}
