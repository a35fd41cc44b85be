/*
 * Turns the panel's widget messages into calls of the options record's setters. Init builds the
 * widget tree; OnMessage picks the setter by comparing the sender with each widget's Id and takes
 * the new value from the widget, not from the message.
 */
#include "interface/GuiOption.h"

#include <algorithm>

#include "world/Option.h"

GuiOption OptionPanel;

namespace {
constexpr std::int64_t kQuietest = -3000, kLoudest = 0, kStep = 30;
}

GuiOption::~GuiOption() = default;

void GuiOption::Init() {
  // Comes first, since it sets the directory from which the names below are read.
  LoadRoot("\\ini\\ui\\option");
  CBMusic.Init("CBMusic.ini");
  CBSound.Init("CBSound.ini");
  SBMusic.Init("SBMusic.ini");
  SBSound.Init("SBSound.ini");
  CBShadow.Init("CBShadow.ini");
  CBPlayer.Init("CBPlayer.ini");
  LBShadow.Init("LBShadow.ini");
  LBPlayer.Init("LBPlayer.ini");
  BTReturn.Init("BTReturn.ini");
  TvWindow* const children[] = {&CBMusic, &CBSound, &SBMusic, &SBSound, &CBShadow,
                                &CBPlayer, &LBShadow, &LBPlayer, &BTReturn};
  for (TvWindow* w : children) Window.AddChild(w);
}

std::int32_t GuiOption::Volume(const TvScrollBar& bar) {
  // Position 0 is the loudest: with Max 100, Position 0 gives 0, 40 gives 60 * 30 - 3000 = -1200
  // and 100 gives -3000. A Position above Max falls below -3000 and is clamped.
  const std::int64_t v = (std::int64_t{bar.Max} - bar.Position) * kStep + kQuietest;
  return static_cast<std::int32_t>(std::clamp(v, kQuietest, kLoudest));
}

void GuiOption::OnMessage(const WvMsg& msg) {
  switch (msg.code) {
    case WvMsgCode::ButtonClicked:
      if (msg.sender == BTReturn.Id) Hide();
      break;
    case WvMsgCode::CheckToggled:
      if (msg.sender == CBMusic.Id) Option.SetMusicEffect(CBMusic.Checked);
      else if (msg.sender == CBSound.Id) Option.SetSoundEffect(CBSound.Checked);
      else if (msg.sender == CBShadow.Id) Option.SetShadowTrans(CBShadow.Checked);
      else if (msg.sender == CBPlayer.Id) Option.SetPlayerTrans(CBPlayer.Checked);
      break;
    case WvMsgCode::ScrollChanged:
      if (msg.sender == SBMusic.Id) Option.SetMusicVolume(Volume(SBMusic));
      else if (msg.sender == SBSound.Id) Option.SetSoundVolume(Volume(SBSound));
      break;
    default:
      break;
  }
}
