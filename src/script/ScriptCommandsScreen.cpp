// Screen and dialogue commands: Say, Talk, the fades and light levels, the
// view, and the message commands.
#include "engine/Message.h"
#include "interface/Talk.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "world/Game.h"
#include "world/Map.h"

namespace script_cmd {

// Runs in two phases, as Talk below does. The call that finds the script Running shows the text
// and sets Waiting; later calls read no argument and only poll Closed, which sets the script
// Running again.
void Say(TScript& s) {
  if (s.State == ScriptState::Running) {
    char text[256];
    s.GetString(text, sizeof text);
    ::Talk.ShowText(text);
    s.State = ScriptState::Waiting;
    return;
  }
  if (::Talk.Closed) s.State = ScriptState::Running;
}

void Talk(TScript& s) {
  if (s.State == ScriptState::Running) {
    char name[32];
    s.GetString(name, sizeof name);
    ::Talk.StartTalk(name);
    s.State = ScriptState::Waiting;
    return;
  }
  if (::Talk.Closed) s.State = ScriptState::Running;
}

// Moves the level one step per call and ends only on a call that finds it already at 31. From 29
// the calls set 30, then 31, and the third sets Running.
void FadeIn(TScript& s) {
  s.State = ScriptState::Waiting;
  const std::int32_t l = Game.GetFadeLum();
  if (l >= 31) s.State = ScriptState::Running;
  else Game.SetFadeLum(l + 1);
}

// The mirror of FadeIn, down to 0: from 2 the calls set 1, then 0, and the third lets the script
// go on.
void FadeOut(TScript& s) {
  s.State = ScriptState::Waiting;
  const std::int32_t l = Game.GetFadeLum();
  if (l < 1) s.State = ScriptState::Running;
  else Game.SetFadeLum(l - 1);
}

void SetFadeLum(TScript& s) { Game.SetFadeLum(script_args::IntOr(s, 0)); }
void SetMainLum(TScript& s) { Game.SetMainLum(script_args::IntOr(s, 0)); }

void MoveScreen(TScript& s) {
  ScriptWaits& w = s.waits;
  if (s.State == ScriptState::Running) {
    std::int32_t direction = 0, count = 0;
    // A missing number leaves the script Running, so no wait starts and the earlier wait values
    // stay.
    if (!s.GetInt(direction) || !s.GetInt(count)) return;
    w.screenDirection = direction;
    w.screenCount = count;
    s.State = ScriptState::Waiting;
    return;
  }
  Map.ScrollView(w.screenDirection, 1);
  // The end is judged by the count before it is lowered: a count of 2 scrolls on three waiting
  // calls (2, 1, 0), and the last of them ends the wait.
  const std::int32_t before = w.screenCount;
  w.screenCount = WrapSub(before, 1);
  if (before < 1) s.State = ScriptState::Running;
}

void SetMapPos(TScript& s) {
  std::int32_t column = 0, row = 0;
  if (!s.GetInt(column) || !s.GetInt(row)) return;
  int x = 0, y = 0;
  Map.CellToWorld(column, row, x, y);
  Map.SetView(x, y);
}

void UpdateState(TScript&) { MessageQueue.Post(0, WvMsgCode::StateChanged, 0, 0, 0); }
void ShowMessage(TScript&) {}
void ClearMessage(TScript&) {}

}  // namespace script_cmd
