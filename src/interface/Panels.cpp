/*
 * Runs the in-game panels as one unit, through a replaceable table of panels and hooks.
 * HandleMessage first turns hotkeys into toggles, then passes the message to the panels, and last
 * settles the cursor's drag and traces what is open. Each step walks its own array; the order
 * matters in Draw, where later panels cover earlier ones. Init loads the widgets the other steps
 * work on, so it has to run first.
 */
#include "interface/Panels.h"

#include "engine/DInput.h"
#include "engine/MouseCursor.h"
#include "interface/GuiBottom.h"
#include "interface/GuiColumn.h"
#include "interface/GuiGoods.h"
#include "interface/GuiMagic.h"
#include "interface/GuiMessage.h"
#include "interface/GuiOption.h"
#include "interface/GuiState.h"
#include "interface/GuiSystem.h"
#include "interface/GuiToolTip.h"
#include "interface/Talk.h"
#include "interface/UiSound.h"
#include "platform/Platform.h"

constinit TPanels Panels;

namespace {

constexpr PanelSet kDefaultSet{
    &StatePanel,
    &GoodsPanel,
    &MagicPanel,
    &OptionPanel,
    &SystemPanel,
    &ColumnPanel,
    &BottomPanel,
    &MessagePanel,
    &ToolTip,
    [] { Talk.Init(); },
    [](const WvRect& view) { Talk.Layout(view); },
    [] { Talk.Draw(); },
    [] { MouseCursor.Draw(); },
};
// A copy, so replacing a member here leaves the defaults intact.
constinit PanelSet g_set = kDefaultSet;

// The visibility of the panels that open and close, as last traced (after
// each message, for the end-to-end tests).
constinit int g_traced = 0;

void TraceVisibility() {
  const PanelSet& s = g_set;
  const int state = s.state->Visible ? 1 : 0, goods = s.goods->Visible ? 1 : 0, magic = s.magic->Visible ? 1 : 0,
            option = s.option->Visible ? 1 : 0, system = s.system->Visible ? 1 : 0,
            message = s.message->Visible ? 1 : 0, toolTip = s.toolTip->Visible ? 1 : 0;
  // One bit a panel: state and system open give 1 | 1 << 4 = 17. As the last mask starts at 0,
  // nothing is traced until a panel opens.
  const int mask = state | goods << 1 | magic << 2 | option << 3 | system << 4 | message << 5 | toolTip << 6;
  if (mask == g_traced) return;
  g_traced = mask;
  plat::Trace("panels state %d goods %d magic %d option %d system %d message %d tooltip %d", state, goods, magic,
              option, system, message, toolTip);
}

void ClearDrag() {
  MouseCursor.dragIcon_ = 0;
  MouseCursor.dragIndex_ = 0;
  MouseCursor.dragKind_ = 0;
}

// Hides one of the two list panels; its tooltip goes with it.
void HideListPanel(GuiWindow& panel) {
  // Hide returns 1 only if the panel was up, so closing a list that is already closed leaves the
  // tooltip alone.
  if (panel.Hide()) g_set.toolTip->Hide();
}

}  // namespace

PanelSet& PanelSetTable() { return g_set; }
const PanelSet& PanelDefaultSet() { return kDefaultSet; }

int TPanels::Init() {
  const PanelSet& s = g_set;
  s.talkInit();
  UiSound.Load();
  GuiWindow* const panels[] = {s.state, s.goods, s.magic, s.option, s.system, s.column, s.bottom, s.message, s.toolTip};
  for (GuiWindow* p : panels) p->Init();
  // Panels start hidden; these two are up from the start, and neither the hotkeys nor CloseAll
  // hide them.
  s.column->Show();
  s.bottom->Show();
  return 1;
}

void TPanels::Layout(const WvRect& view) {
  const PanelSet& s = g_set;
  s.talkLayout(view);
  GuiWindow* const panels[] = {s.state, s.goods, s.magic, s.column, s.bottom, s.option, s.system, s.message, s.toolTip};
  for (GuiWindow* p : panels) p->Layout(view);
}

void TPanels::Draw() {
  const PanelSet& s = g_set;
  // Painted from the bottom up: the dialogue covers these, the bars and menus cover the dialogue,
  // and the cursor comes last, over everything.
  GuiWindow* const under[] = {s.state, s.goods, s.magic, s.toolTip, s.message};
  for (GuiWindow* p : under) p->Paint();
  s.talkDraw();
  GuiWindow* const over[] = {s.column, s.bottom, s.system, s.option};
  for (GuiWindow* p : over) p->Paint();
  s.drawCursor();
}

void TPanels::HandleMessage(WvMsg& message) {
  if (message.code == WvMsgCode::KeyDown) {
    bool handled = true;
    switch (message.p1) {
      case DIKey::F1: ToggleState(); break;
      case DIKey::F5: ToggleGoods(); break;
      case DIKey::F6: ToggleMagic(); break;
      case DIKey::Escape: ToggleSystem(); break;
      case DIKey::Space: CloseAll(); break;
      default: handled = false; break;
    }
    // Changes the caller's own message, so neither the panels nor the caller see the key press
    // afterwards. The panels still get the call, and the message panel can time out on it.
    if (handled) message.code = WvMsgCode::None;
  }
  const PanelSet& s = g_set;
  GuiWindow* const panels[] = {s.bottom, s.column, s.state, s.goods, s.magic, s.message, s.toolTip, s.option, s.system};
  for (GuiWindow* p : panels) p->HandleMessage(message);
  if (message.code == WvMsgCode::DragStart) {
    // Only a press on a slot that shows something put an icon on the cursor.
    if (MouseCursor.dragIcon_) UiSound.Play(UiSound.PickUp);
  } else if (message.code == WvMsgCode::DragEnd) {
    // Only after the loop: while the panels handle the drop, the cursor must still tell which
    // entry is dragged.
    ClearDrag();
    UiSound.Play(UiSound.Drop);
  }
  TraceVisibility();
}

int TPanels::HitTest(std::int32_t x, std::int32_t y) {
  const PanelSet& s = g_set;
  // The column and the tooltip are left out: a point over them alone counts as a miss.
  GuiWindow* const panels[] = {s.state, s.goods, s.magic, s.bottom, s.message, s.system, s.option};
  for (GuiWindow* p : panels) {
    if (p->HitTest(x, y)) return 1;
  }
  return 0;
}

int TPanels::CloseAll() {
  const PanelSet& s = g_set;
  GuiWindow* const panels[] = {s.state, s.goods, s.magic, s.message, s.toolTip, s.option};
  int any = 0;
  // With |= each Hide runs even after one has returned 1; a short-circuiting || would leave the
  // later panels open.
  for (GuiWindow* p : panels) any |= p->Hide();
  return any;
}

// Hidden lists are refreshed too. The state panel is not among them: it follows StateChanged and
// its toggle.
void TPanels::Refresh() {
  const PanelSet& s = g_set;
  s.column->Update();
  s.bottom->RefreshGoods();
  s.bottom->RefreshMagic();
  s.magic->Refresh();
  s.goods->Refresh();
}

void TPanels::Release() {
  const PanelSet& s = g_set;
  GuiWindow* const panels[] = {s.state, s.goods, s.magic, s.option, s.system, s.column, s.bottom, s.message, s.toolTip};
  for (GuiWindow* p : panels) p->Release();
}

void TPanels::ToggleState() {
  GuiState& state = *g_set.state;
  if (state.Visible) {
    state.Hide();
    return;
  }
  state.Show();
  // While hidden the panel got no StateChanged, so its figures may be old.
  state.Refresh();
  UiSound.Play(UiSound.PopUp);
}

void TPanels::ToggleGoods() {
  const PanelSet& s = g_set;
  if (s.goods->Visible) {
    HideListPanel(*s.goods);
    return;
  }
  // Opening one list closes the other, so the toggles never leave both up.
  HideListPanel(*s.magic);
  s.goods->Show();
  s.goods->Refresh();
  UiSound.Play(UiSound.PopUp);
}

void TPanels::ToggleMagic() {
  const PanelSet& s = g_set;
  if (s.magic->Visible) {
    HideListPanel(*s.magic);
    return;
  }
  HideListPanel(*s.goods);
  s.magic->Show();
  s.magic->Refresh();
  UiSound.Play(UiSound.PopUp);
}

void TPanels::ToggleSystem() {
  const PanelSet& s = g_set;
  if (s.system->Visible) {
    s.system->Hide();
    return;
  }
  // Closes an open option panel as well, so the menu comes up with only the column and the bottom
  // bar beside it.
  CloseAll();
  s.system->Show();
  UiSound.Play(UiSound.PopUp);
}
