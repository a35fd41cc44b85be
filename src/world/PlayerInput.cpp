// The player's input: keys, clicks, the drag walk, the hover probes, walking
// and running, and the drawing hooks that show what the cursor is on.
#include <cstdio>
#include <cstring>

#include "engine/DInput.h"
#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "engine/MouseCursor.h"
#include "media/Fontfx.h"
#include "media/ImgLib.h"
#include "net/NetPlayerSet.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "script/Script.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Obj.h"
#include "world/Option.h"
#include "world/Player.h"

namespace {

// Either of the two standing actions counts; the Ctrl attack and the start cell sent with a walk
// or run depend on it.
bool Standing(const TNpc& npc) { return npc.m_Doing == NpcAction::Stand || npc.m_Doing == NpcAction::Stand1; }

// Slot 0 means no character. The upper bound is the last slot itself, while ValidObj stops one
// short of a count.
bool ValidNpc(int s) { return s >= 1 && s <= NpcSlots::kLast; }
bool ValidObj(int s) { return s >= 1 && s < kObjCount; }

// The probes of the hover: the cursor point and three points below it.
constexpr int kProbes = 4;
// In screen pixels: a cursor at y 100 probes 100, 116, 132 and 148.
constexpr int kProbeStep = 16;

}  // namespace

// The order of the tests matters: state messages are traced and done with even while a script
// runs, whereas input goes on only when the interpreter is idle and is otherwise dropped, not kept
// for later.
void TPlayer::OnInput(WvMsg& message) {
  const int code = message.code;
  if (code >= WvMsgCode::GoodsChanged && code <= WvMsgCode::MoneyChanged) {
    TraceState(code);
    return;
  }
  // tracedWatching_ holds this to one line for each spell of watching; TryRebirth clears it.
  if (spectator && !tracedWatching_) {
    tracedWatching_ = 1;
    plat::Trace("player watching since %u now %u", deathTime, plat::GetTickCount());
  }
  if (PlayerWorldTable().scriptState() != ScriptState::Idle) return;
  switch (code) {
    case WvMsgCode::KeyDown:
      if (!spectator) OnKey(message.p1);
      break;
    case WvMsgCode::LButtonUp:
      dragWalk = 0;
      break;
    case WvMsgCode::LButtonDown:
      // For a spectator the left click asks for rebirth; the other input cases do nothing, apart
      // from the button release.
      if (spectator) TryRebirth();
      else LeftClick(message.p1, message.p2, message.p3);
      break;
    case WvMsgCode::LButtonHeld:
      if (!spectator) Drag(message.p1, message.p2);
      break;
    case WvMsgCode::RButtonDown:
      if (!spectator && Character() && Character()->m_Doing != NpcAction::Death) RightClick(message.p1, message.p2);
      break;
    case WvMsgCode::MouseMove:
      if (!spectator) Hover(message.p1, message.p2);
      break;
    default:
      break;
  }
}

// The unsigned subtraction stays right when the tick counter wraps: a death at 0xFFFFFF00 and a
// click at 0x00000100 give 0x200, 512 ms, which is under the 1000 ms delay, so the click is
// refused and a later one has to ask again.
void TPlayer::TryRebirth() {
  const std::uint32_t dead = plat::GetTickCount() - deathTime;
  if (dead < kRebirthDelayMs) {
    plat::Trace("player dead for %u ms", dead);
    return;
  }
  TNpc* npc = Character();
  if (npc) npc->Rebirth(slot);
  spectator = 0;
  tracedWatching_ = 0;
  if (npc) plat::Trace("player reborn at %d %d now %u", npc->MapX, npc->MapY, plat::GetTickCount());
}

void TPlayer::OnKey(int key) {
  TNpc* npc = Character();
  switch (key) {
    case DIKey::Enter:
      CenterView();
      if (npc) plat::Trace("player centred on %d %d view %d %d", npc->MapX, npc->MapY, Map.OriginX(), Map.OriginY());
      break;
    case DIKey::R:
      // GoTo reads this at the next click or drag; a walk or run already commanded is not changed
      // here.
      runMode = !runMode;
      break;
    case DIKey::T:
      if (Option.EnableCheat) TeleportToCursor();
      break;
    case DIKey::P:
      if (npc) npc->Thew = 10;
      break;
    case DIKey::X:
      if (Option.EnableCheat && npc) {
        npc->Life = npc->LifeMax;
        npc->Thew = npc->ThewMax;
        npc->Mana = npc->ManaMax;
        // The bars were written straight into the character, so the change has to be announced by
        // a message.
        MessageQueue.Post(0, WvMsgCode::StateChanged, 0, 0, 0);
      }
      break;
    case DIKey::CapsLock:
      PlayerWorldTable().toggleChatShift();
      break;
    default:
      break;
  }
}

int TPlayer::HoveredCharacter() const { return ValidNpc(hoveredNpc) ? hoveredNpc : 0; }

// One click gives one outcome, tried in this order: attack with Ctrl, the hovered character, the
// hovered object, then a walk or run to the cell.
void TPlayer::LeftClick(int x, int y, int modifiers) {
  TNpc* npc = Character();
  if (!npc || !Map.InView(x, y) || PlayerWorldTable().panelAt(x, y)) return;
  dragWalk = 1;
  // Both targets are dropped before one is chosen, so at most one is set afterwards; Drag walks
  // only while both are 0.
  npc->PeopleIdx = 0;
  npc->ObjectIdx = 0;
  int column = 0, row = 0;
  Map.ScreenToCell(x, y, column, row);
  const int hovered = HoveredCharacter();
  if (modifiers & WvModifier::Ctrl) {
    // A hovered character is attacked on its own cell, which may lie up to three probes below the
    // cursor.
    if (hovered) {
      column = Npc[hovered].MapX;
      row = Npc[hovered].MapY;
    }
    if (Fight && Standing(*npc)) {
      NetPlayerSet.SendAttack(npc->MapX, npc->MapY, column, row);
      npc->SetCommand(NpcAction::Attack, column, row);
    }
    // A Ctrl click ends here even when no attack was possible, so it never turns into a walk.
    return;
  }
  if (hovered) {
    const int kind = Npc[hovered].Kind;
    // A neutral or summoned character takes the click without becoming a target, and the player
    // does not walk.
    if (kind != NpcKind::Neutral && kind != NpcKind::Summoned) npc->PeopleIdx = hovered;
    return;
  }
  if (ValidObj(hoveredObj)) {
    npc->ObjectIdx = hoveredObj;
    return;
  }
  GoTo(column, row);
}

void TPlayer::Drag(int x, int y) {
  TNpc* npc = Character();
  if (!npc || !Map.InView(x, y) || PlayerWorldTable().panelAt(x, y)) return;
  if (PlayerWorldTable().leftCtrlHeld()) return;
  // LeftClick sets dragWalk only past its view and panel checks, so a press on a panel does not
  // start a drag walk. A chosen character or object must not be overridden by a walk either.
  if (npc->PeopleIdx != 0 || npc->ObjectIdx != 0 || dragWalk != 1) return;
  int column = 0, row = 0;
  Map.ScreenToCell(x, y, column, row);
  GoTo(column, row);
}

void TPlayer::RightClick(int x, int y) {
  TNpc* npc = Character();
  if (!npc || !Map.InView(x, y) || PlayerWorldTable().panelAt(x, y)) return;
  npc->PeopleIdx = 0;
  npc->ObjectIdx = 0;
  UseMagic(Magic);
}

// Both loops run through all probes without stopping, so the lowest match wins: with characters
// found at probes 1 and 3, the one at probe 3 is kept. Each result is reset first, so moving off a
// figure clears it.
void TPlayer::Hover(int x, int y) {
  hoveredNpc = 0;
  for (int p = 0; p < kProbes; ++p) {
    int column = 0, row = 0;
    Map.ScreenToCell(x, y + p * kProbeStep, column, row);
    const int s = Map.GetNpc(column, row);
    if (!ValidNpc(s) || s == slot || !Npc[s].Taken()) continue;
    if (Npc[s].Kind == NpcKind::Neutral || Npc[s].Kind == NpcKind::Summoned) continue;
    hoveredNpc = s;
  }
  hoveredObj = 0;
  for (int p = 0; p < kProbes; ++p) {
    int column = 0, row = 0;
    Map.ScreenToCell(x, y + p * kProbeStep, column, row);
    const int o = Map.GetObject(column, row);
    if (!ValidObj(o) || !Obj[o].Taken()) continue;
    // The height limits how far above its cell an object can be picked: height 0 answers only to
    // the cursor's own cell, height 2 also to probes 1 and 2, 32 pixels down.
    if (p > Obj[o].height || Obj[o].HasNoScript()) continue;
    hoveredObj = o;
  }
}

// --- walking -----------------------------------------------------------------

void TPlayer::GoTo(int column, int row) {
  // RunTo may still end as a walk when the character has no Thew left.
  if (runMode) RunTo(column, row);
  else WalkTo(column, row);
}

void TPlayer::WalkTo(int column, int row) {
  TNpc* npc = Character();
  if (!npc) return;
  // Cell 0, 0 stands for the destination the character already has, so it cannot itself be asked
  // for as a target.
  if (column == 0 && row == 0) {
    column = npc->m_DesX;
    row = npc->m_DesY;
  }
  const bool standing = Standing(*npc);
  // The start cell is sent only from a standing character; one already under way sends 0, 0 in its
  // place.
  NetPlayerSet.SendWalkTo(column, row, standing ? npc->MapX : 0, standing ? npc->MapY : 0);
  npc->SetCommand(NpcAction::Walk, column, row);
}

void TPlayer::RunTo(int column, int row) {
  TNpc* npc = Character();
  if (!npc) return;
  // The fallback passes through WalkTo, so the network message sent is a walk too, not a run.
  if (npc->Thew < 1) {
    WalkTo(column, row);
    return;
  }
  const bool standing = Standing(*npc);
  NetPlayerSet.SendRunTo(column, row, standing ? npc->MapX : 0, standing ? npc->MapY : 0);
  npc->SetCommand(NpcAction::Run, column, row);
}

void TPlayer::TeleportToCursor() {
  std::int32_t x = 0, y = 0;
  MouseCursor.GetPos(x, y);
  int column = 0, row = 0;
  Map.ScreenToCell(x, y, column, row);
  // Without a character nothing is sent, so no transfer is announced that did not happen here.
  if (!Character()) return;
  Teleport(column, row);
  NetPlayerSet.SendTransfer(column, row);
}

// --- drawing -----------------------------------------------------------------

void TPlayer::DrawHover() {
  if (!Character()) return;
  // At most one outline is drawn, and an object takes precedence over a character.
  if (ValidObj(hoveredObj)) {
    DDSetOutlineColor(DDRGB16(200, 200, 0));
    Obj[hoveredObj].DrawOutline();
    return;
  }
  const int hovered = HoveredCharacter();
  if (!hovered) return;
  // Team 0 is red only outside death match: in mode 1 a team 0 character gets a red outline, in
  // mode 0 the same one gets white.
  const bool red = PlayerWorldTable().gameMode() != 0 && PlayerWorldTable().teamOf(hovered) == 0;
  DDSetOutlineColor(red ? DDRGB16(255, 0, 0) : DDRGB16(255, 255, 255));
  Npc[hovered].DrawOutline();
}

void TPlayer::DrawTrans() {
  TNpc* npc = Character();
  if (!npc || !Option.PlayerTrans) return;
  DDSetAlphaLevel(10);
  npc->DrawAlpha();
}

void TPlayer::DrawSpectator() {
  const WvRect view = Map.GetViewRect();
  // Shown only while the view follows another character; SetPos sets followed back to the player's
  // own slot and so ends it.
  if (followed != slot && spectatorImage) {
    Fontfx.SetTextArea(800, 20);
    Fontfx.SetColorRGB(255, 0, 0);
    Fontfx.TextOut(view.right - 100, view.top, "旁观模式"_gb);
    ImgLib.Draw(spectatorImage, view.right - 100, view.top + 25, 0);
  }
}

// --- trace -------------------------------------------------------------------

// The state the panels would show on 1000..1003, for the headless build's
// trace; a line only when it changed since the last.
void TPlayer::TraceState(int code) {
  const TNpc* npc = Character();
  char line[1024];
  int n = std::snprintf(line, sizeof line, "level %d exp %d next %d money %d", Level, Exp, LevelUpExp, Money);
  if (npc) {
    n += std::snprintf(line + n, sizeof line - n, " cell %d %d", npc->MapX, npc->MapY);
    n += std::snprintf(line + n, sizeof line - n, " life %d/%d thew %d/%d mana %d/%d attack %d defend %d evade %d",
                       npc->Life, npc->LifeMax, npc->Thew, npc->ThewMax, npc->Mana, npc->ManaMax, npc->Attack_,
                       npc->Defend, npc->Evade);
  }
  n += std::snprintf(line + n, sizeof line - n, " goods");
  for (int e = 1; e < TGoodsList::kEntries && n < static_cast<int>(sizeof line) - 48; ++e) {
    if (Goods[e].fileName[0]) n += std::snprintf(line + n, sizeof line - n, " %d:%s*%d", e, Goods[e].fileName, Goods[e].count);
  }
  n += std::snprintf(line + n, sizeof line - n, " arts");
  for (int e = 1; e < TMagicList::kEntries && n < static_cast<int>(sizeof line) - 48; ++e) {
    // Arts that are listed but not active are left out, so the trace shows what can be cast.
    if (Magics[e].fileName[0] && Magics[e].active) {
      n += std::snprintf(line + n, sizeof line - n, " %d:%s@%d", e, Magics[e].fileName, Magics[e].level);
    }
  }
  // This is 32-bit FNV-1a over the finished line, which saves keeping the previous text for
  // comparison. The message code is not part of it, so a different code with unchanged state
  // prints nothing.
  std::uint32_t hash = 2166136261u;
  for (const char* p = line; *p; ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  if (hash == tracedHash_) return;
  tracedHash_ = hash;
  plat::Trace("player %d %s", code, line);
}
