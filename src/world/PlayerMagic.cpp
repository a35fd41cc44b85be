// The player's martial arts: casting, paying, learning and levelling.
#include <cstdio>

#include "engine/Gb2312.h"
#include "engine/Message.h"
#include "engine/MouseCursor.h"
#include "net/NetPlayerSet.h"
#include "platform/Platform.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

// A hovered character takes precedence: its own cell becomes the target, even when the mouse
// itself is over a neighbouring cell. Index 0 means that nobody is hovered, and then the cell
// under the mouse is used.
void TPlayer::CastTarget(int& column, int& row) const {
  if (const int hovered = HoveredCharacter()) {
    column = Npc[hovered].MapX;
    row = Npc[hovered].MapY;
    return;
  }
  std::int32_t x = 0, y = 0;
  MouseCursor.GetPos(x, y);
  Map.ScreenToCell(x, y, column, row);
}

// Only gives the order. Mana is checked here but not spent; CastCurrentMagic pays for the art that
// the last line makes current. A call that fails a check sends nothing and leaves the current art
// as it was.
void TPlayer::UseMagic(int entry) {
  TNpc* npc = Character();
  if (!npc || !Fight || spectator || !TMagicList::IsEntry(entry)) return;
  int column = 0, row = 0;
  CastTarget(column, row);
  const TMagic art = Magics[entry];
  if (!art.active || npc->Mana < art.ManaCost) return;
  NetPlayerSet.SendReleaseMagic(art.netIndex, column, row, npc->MapX, npc->MapY);
  npc->SetCommand(NpcAction::Magic, column, row);
  Magic = entry;
}

// UseMana comes last in the test because it takes the mana at once: an entry without a file name
// costs nothing. When it refuses, it has shown its message and nothing is launched.
void TPlayer::CastCurrentMagic() {
  if (!Character() || !TMagicList::IsEntry(Magic)) return;
  const TMagic art = Magics[Magic];
  if (!art.fileName[0] || !UseMana(art.ManaCost)) return;
  PlayerWorldTable().launch(slot, art.fileName, art.level, 0);
}

// Launches from another character's slot with the level this list holds. No mana is taken from
// anyone.
void TPlayer::CastMagicOf(int caster, int entry) {
  if (caster < 1 || caster > NpcSlots::kLast || !TMagicList::IsEntry(entry)) return;
  const TMagic art = Magics[entry];
  if (!art.fileName[0]) return;
  PlayerWorldTable().launch(caster, art.fileName, art.level, 0);
}

int TPlayer::FindMagicByIndex(int networkIndex) const { return Magics.FindByIndex(networkIndex); }

int TPlayer::UseThew(std::int32_t n) {
  TNpc* npc = Character();
  if (!npc) return 0;
  if (n > npc->Thew) {
    PlayerWorldTable().showMessage("体力不足！"_gb);
    return 0;
  }
  npc->Thew = WrapSub(npc->Thew, n);
  MessageQueue.Post(0, WvMsgCode::StateChanged, 0, 0, 0);
  return 1;
}

// All or nothing: with 30 mana a cost of 31 takes nothing and returns 0, while a cost of 30 leaves
// 0 and returns 1.
int TPlayer::UseMana(std::int32_t n) {
  TNpc* npc = Character();
  if (!npc) return 0;
  if (n > npc->Mana) {
    PlayerWorldTable().showMessage("没有足够的内力使用这种武功"_gb);
    return 0;
  }
  npc->Mana = WrapSub(npc->Mana, n);
  MessageQueue.Post(0, WvMsgCode::StateChanged, 0, 0, 0);
  return 1;
}

void TPlayer::LearnMagic(const char* file) {
  const int entry = Magics.Add(file);
  // Nothing learned (no name, no room): no sound, no text, the current
  // art stays.
  if (!entry) return;
  PlayerWorldTable().playSound(readBookSound);
  char text[64];
  std::snprintf(text, sizeof text, "你学会了 %s"_gb, Magics[entry].Name);
  PlayerWorldTable().showMessage(text);
  Magic = entry;
  plat::Trace("player learned %s in %d", Magics[entry].fileName, entry);
}

void TPlayer::ForgetMagic(const char* file) {
  if (const int entry = Magics.Find(file)) Magics.Delete(entry);
}

// The experience goes to the current art, the one last used or learned.
void TPlayer::AddMagicExp(std::int32_t n) { Magics.AddExp(Magic, n); }

void TPlayer::SetMagicLevel(const char* file, std::int32_t level) {
  if (const int entry = Magics.Find(file)) Magics.SetLevel(entry, level);
}
