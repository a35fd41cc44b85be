#include "interface/GuiSystem.h"

#include "engine/Message.h"
#include "interface/GuiOption.h"
#include "interface/Panels.h"
#include "interface/Talk.h"
#include "net/NetPlayerSet.h"
#include "script/Script.h"
#include "shell/Screen.h"

GuiSystem SystemPanel;

namespace {

constexpr SystemSteps kDefaultSteps{
    [] { Talk.CloseIfOpen(); },
    [] { Script.Reset(); },
    [] { NetPlayerSet.Leave(); },
    [](int state) { ScreenSetState(state); },
    [] { MessageQueue.Clear(); },
};
constinit SystemSteps g_steps = kDefaultSteps;

}  // namespace

SystemSteps& SystemStepTable() { return g_steps; }
const SystemSteps& SystemDefaultSteps() { return kDefaultSteps; }

GuiSystem::~GuiSystem() = default;

void GuiSystem::Init() {
  LoadRoot("\\ini\\ui\\system");
  SaveLoad.Init("SaveLoad.ini");
  OptionBtn.Init("Option.ini");
  Return.Init("Return.ini");
  Quit.Init("Quit.ini");
  Window.AddChild(&SaveLoad);
  Window.AddChild(&OptionBtn);
  Window.AddChild(&Return);
  Window.AddChild(&Quit);
}

void GuiSystem::OnMessage(const WvMsg& msg) {
  if (msg.code != WvMsgCode::ButtonClicked) return;
  if (msg.sender == SaveLoad.Id) {
    Hide();
  } else if (msg.sender == OptionBtn.Id) {
    Hide();
    PanelSetTable().option->Show();
  } else if (msg.sender == Return.Id) {
    Hide();
    g_steps.setState(ScreenId::Game);
  } else if (msg.sender == Quit.Id) {
    Hide();
    // The dialogue and the script first: a script waiting on a dialogue
    // would still wait in the next game, whose start script could then not
    // run and whose player would get no input.
    g_steps.closeTalk();
    g_steps.resetScript();
    g_steps.leave();
    g_steps.dropQueued();
    g_steps.setState(ScreenId::Title);
  }
}
