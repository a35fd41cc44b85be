#include "interface/Panels.h"

#include "engine/MouseCursor.h"
#include "interface/Talk.h"

constinit TPanels Panels;

int TPanels::Init() { return 1; }
void TPanels::Layout(const WvRect&) {}
void TPanels::Draw() {
  Talk.Draw();
  MouseCursor.Draw();
}
void TPanels::HandleMessage(WvMsg&) {}
void TPanels::Refresh() {}
void TPanels::CloseAll() {}
