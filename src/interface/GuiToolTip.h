// The tooltip of the goods and martial-arts slots: the entry's picture,
// name, price or level and its descriptions, at the place its layout gives.
// A slot shows it when the mouse rests on it; it hides when the mouse leaves
// the slot (104, from any sender).
#pragma once

#include <cstdint>

#include "interface/GuiWindow.h"
#include "interface/TvImage.h"
#include "interface/TvLabel.h"

class GuiToolTip : public GuiWindow {
 public:
  GuiToolTip() = default;
  ~GuiToolTip() override;

  void Init() override;
  void OnMessage(const WvMsg& msg) override;
  // Entry 1..99 of the player's goods; nothing for an empty entry or any
  // other index (a slot's index comes from a layout's scroll position).
  void ShowGoods(std::int32_t entry);
  // Entry 1..49 of the player's martial arts; nothing for an inactive entry
  // or any other index.
  void ShowMagic(std::int32_t entry);

  // The entry described, and its kind (0 goods, 1 martial art).
  std::int32_t entry = 0;
  std::int32_t kind = 0;

  TvImage Image;
  TvLabel Name;
  TvLabel Cost;
  TvLabel Intro1;
  TvLabel Intro2;

 private:
  // The entry's picture from the folder; none for a name that is not a
  // plain file name.
  void SetPicture(const char* folder, const char* name);
};

extern GuiToolTip ToolTip;
