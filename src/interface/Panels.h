// The panel manager of the in-game interface: fans each call of the game
// frame out to every panel and to the dialogue panel in fixed orders (start-
// up loading, layout, drawing, message delivery, hit testing), owns the hot
// keys that open and close panels and the rules that keep them exclusive,
// and plays the sounds of drag and drop and of opening a panel.
#pragma once

#include <cstdint>

#include "engine/Message.h"
#include "engine/WvTypes.h"

class GuiBottom;
class GuiColumn;
class GuiGoods;
class GuiMagic;
class GuiMessage;
class GuiOption;
class GuiState;
class GuiSystem;
class GuiToolTip;

// The panels the manager reaches and the dialogue panel's and the cursor's
// drawing steps. The program's own globals are installed from the start;
// tests swap in recording ones.
struct PanelSet {
  GuiState* state;
  GuiGoods* goods;
  GuiMagic* magic;
  GuiOption* option;
  GuiSystem* system;
  GuiColumn* column;
  GuiBottom* bottom;
  GuiMessage* message;
  GuiToolTip* toolTip;
  void (*talkInit)();
  void (*talkLayout)(const WvRect& view);
  void (*talkDraw)();
  // The mouse cursor with its drag icon, drawn over everything.
  void (*drawCursor)();
};
PanelSet& PanelSetTable();
const PanelSet& PanelDefaultSet();

class TPanels {
 public:
  constexpr TPanels() = default;

  // Loads every panel and the interface sounds; shows the bottom bar and
  // the bars, which stay shown.
  int Init();
  void Layout(const WvRect& view);
  // Inside the locked back buffer; later panels cover earlier ones, the
  // cursor comes last.
  void Draw();
  // The hot keys first (a key they handle is consumed: its code becomes
  // 0), then every panel, then the drag sounds.
  void HandleMessage(WvMsg& message);
  // 1 when a shown panel that covers the map lies under the point; the
  // bars, the tooltip and the dialogue panel never do.
  int HitTest(std::int32_t x, std::int32_t y);
  // Hides the state, goods, martial-arts, message, tooltip and option
  // panels; 1 when any of them was shown.
  int CloseAll();
  // The bars, the quick slots and both list panels from the player.
  void Refresh();
  // Every panel lets go of its drags and pressed buttons (GuiWindow::
  // Release), shown or not: a game starts with nothing held over from the
  // last one.
  void Release();
  void ToggleState();
  void ToggleGoods();
  void ToggleMagic();
  void ToggleSystem();
};

extern TPanels Panels;
