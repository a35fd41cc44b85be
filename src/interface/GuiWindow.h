// The base of the in-game panels: a visibility flag and a root widget, read
// from the panel's "Window.ini", under which the panel's widgets hang. A
// hidden panel neither paints nor lets its widgets see any message.
#pragma once

#include <cstdint>

#include "engine/Message.h"
#include "engine/WvTypes.h"
#include "interface/TvWindow.h"

class GuiWindow {
 public:
  GuiWindow() = default;
  virtual ~GuiWindow();
  GuiWindow(const GuiWindow&) = delete;
  GuiWindow& operator=(const GuiWindow&) = delete;

  // Loads the panel's widget files; empty in the base.
  virtual void Init();
  // 1 when the panel was hidden and is now shown, else 0.
  virtual int Show();
  // 1 when the panel was shown and is now hidden, else 0. Hiding also
  // releases the panel (below).
  virtual int Hide();
  // Lets go of what the panel's widgets hold for a release they will not
  // see: a drag from one of its boxes ends, with the cursor's drag fields,
  // their hovers are forgotten, and its pressed buttons and slides come up,
  // so that nothing the user can no longer see is still carried, pointed
  // at or pressed (a slide still held would follow the next drag).
  void Release();
  // The whole tree, when shown.
  virtual void Paint();
  // The tree from the view's top-left corner, shown or not.
  virtual void Layout(const WvRect& view);
  // When shown: every widget of the tree sees the message, then OnMessage.
  virtual void HandleMessage(const WvMsg& msg);
  virtual void OnMessage(const WvMsg& msg);
  // 0 when hidden; else whether the point lies in the root's rectangle.
  virtual int HitTest(std::int32_t x, std::int32_t y);

  std::int32_t Visible = 0;
  TvWindow Window;

 protected:
  // Sets the data directory to the panel's folder and loads "Window.ini".
  void LoadRoot(const char* folder);
};
