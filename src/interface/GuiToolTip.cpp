#include "interface/GuiToolTip.h"

GuiToolTip ToolTip;

GuiToolTip::~GuiToolTip() = default;

void GuiToolTip::OnMessage(const WvMsg& msg) {
  if (msg.code == WvMsgCode::HoverLeave) Hide();
}

void GuiToolTip::ShowGoods(std::int32_t e) {
  entry = e;
  kind = 0;
  Show();
}

void GuiToolTip::ShowMagic(std::int32_t e) {
  entry = e;
  kind = 1;
  Show();
}
