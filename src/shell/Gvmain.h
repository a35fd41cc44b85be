// The program's entry and its one main form with the drawing view.
#pragma once

#include <cstdint>

#include "shell/Dxwin.h"

class TGameForm {
 public:
  TGameForm();
  void FormCreate();
  void FormDestroy();
  void AppIdle(bool& done);
  void OnActive();
  void OnPaint();
  void OnKeyDown(std::uint16_t& key);
  plat::WindowId Handle() const { return plat::kFormWindow; }

  TDXView GameView;
};

extern TGameForm* GameForm;

// The application's title, also the name the single-instance test uses.
inline constexpr const char* kApplicationTitle = "Varlo 2 Net";

int WinMain();
