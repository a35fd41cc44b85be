// The command table of the script language and the handlers behind it,
// by group: flow, screen and dialogue, sound, world (map, objects,
// characters), player.
#pragma once

#include <array>

#include "script/Script.h"

// Must match the number of rows below: one row too many does not compile, while one too few leaves
// an entry with an empty name and a null handler, which sorts to the front. A row without a third
// value costs 1; with kFileCost at 50 and a budget of 1000, about twenty file commands fit in one
// call.
inline constexpr int kScriptCommandCount = 89;

namespace script_cmd {
// Accepts ==, >=, <= and <>; another operator is logged and nothing jumps. With the variable at 5,
// ">= 3" jumps to the label, while "<> 5" falls through to the next statement.
void If(TScript& s);
void Goto(TScript& s);
// Without a number after the name, SetVar is not called and the variable keeps its value.
void Assign(TScript& s);
void Return(TScript& s);
void Say(TScript& s);
void Talk(TScript& s);
void FadeIn(TScript& s);
void FadeOut(TScript& s);
void SetFadeLum(TScript& s);
void SetMainLum(TScript& s);
void PlayMusic(TScript& s);
void StopMusic(TScript& s);
void PlaySound(TScript& s);
// The name and folder are copied out before Reset, and Reset has to come before Run, which starts
// a script only when idle. A refused file name still ends the running script.
void RunScript(TScript& s);
void MoveScreen(TScript& s);
// Called again while the script waits: the first call stores the tick and the duration, later ones
// compare the elapsed time. The subtraction is unsigned, so a counter that wraps does no harm:
// from 0xFFFFFFF0 to 0x10 is 32 ms. A missing or negative time counts as 0 and ends at the next
// check.
void Sleep(TScript& s);
void LoadMap(TScript& s);
void LoadGame(TScript& s);
void SetMapPos(TScript& s);
void SetMapTrap(TScript& s);
void SaveMapTrap(TScript& s);
void LoadObj(TScript& s);
void SaveObj(TScript& s);
void AddObj(TScript& s);
void DelObj(TScript& s);
void DelObjEx(TScript& s);
void SetObjScript(TScript& s);
void SetObjScriptEx(TScript& s);
void LoadNpc(TScript& s);
void SaveNpc(TScript& s);
void AddNpc(TScript& s);
void DelNpc(TScript& s);
void DelNpcEx(TScript& s);
void SetNpcScript(TScript& s);
void SetNpcScriptEx(TScript& s);
void NpcGoto(TScript& s);
void NpcGotoEx(TScript& s);
void FollowNpc(TScript& s);
void FollowPlayer(TScript& s);
void EnableNpcAI(TScript& s);
void DisableNpcAI(TScript& s);
void NpcAttack(TScript& s);
void SetNpcPos(TScript& s);
void SetNpcDir(TScript& s);
void SetNpcKind(TScript& s);
void SetNpcActionType(TScript& s);
void SetNpcActionFile(TScript& s);
void NpcSpecialAction(TScript& s);
void LoadPlayer(TScript& s);
void SavePlayer(TScript& s);
// When either number is missing, the player is not moved and nothing is sent to the other
// machines.
void SetPlayerPos(TScript& s);
void SetPlayerDir(TScript& s);
void SetPlayerScn(TScript& s);
void EnableFight(TScript& s);
void DisableFight(TScript& s);
// The first call orders the walk and sets Waiting. Later calls do nothing until the character
// stands: on the target cell the script goes on, elsewhere the walk is ordered again. If the
// character is gone, the wait ends, as it could not be met.
void PlayerGoto(TScript& s);
// Orders the walk once and lets the script go on. Both numbers are needed, since no cell is kept
// from an earlier use.
void PlayerGotoEx(TScript& s);
void AddLife(TScript& s);
// Adds straight to the field of the player's character and leaves Life as it is; a negative number
// lowers the maximum. Without a character nothing changes.
void AddLifeMax(TScript& s);
// Reads the goods name, the percent and the amount, in that order. With Life 30 of 200 the share
// is 15, so a percent of 50 adds the amount; at 100 of 200 the share is 50, not below 50, and the
// goods are given. A refused name still allows the amount.
void AddGoodsOrLife(TScript& s);
void AddThew(TScript& s);
void AddThewMax(TScript& s);
void AddGoodsOrThew(TScript& s);
void AddMana(TScript& s);
void AddManaMax(TScript& s);
void AddGoodsOrMana(TScript& s);
void AddAttack(TScript& s);
void AddDefend(TScript& s);
void AddEvade(TScript& s);
void AddAntiHeat(TScript& s);
void AddAntiCold(TScript& s);
void AddAntiPoison(TScript& s);
void AddExp(TScript& s);
void AddMoney(TScript& s);
// The upper bound is left out: 10 and 20 add 10 to 19. Equal bounds add that number, and are
// handled apart because a remainder by 0 is undefined.
void AddRandMoney(TScript& s);
void AddGoods(TScript& s);
void AddMagic(TScript& s);
// A quote in the rest of the statement decides the case. Once there is one, a refused name deletes
// nothing and does not fall back to the context's goods.
void DelGoods(TScript& s);
void DelMagic(TScript& s);
void AddMagicExp(TScript& s);
// The level is 1 when no number follows the name.
void SetMagicLevel(TScript& s);
void SetFightLevel(TScript& s);
// Copies the maximum into the current value directly, without going through Player.AddLife.
void FullLife(TScript& s);
void FullThew(TScript& s);
void FullMana(TScript& s);
void UpdateState(TScript& s);
void ShowMessage(TScript& s);
void ClearMessage(TScript& s);
// Resets the script, so statements after this one do not run.
void ReturnToTitle(TScript& s);
}  // namespace script_cmd

// The rows in the order the program holds them.
inline constexpr std::array<ScriptCommand, kScriptCommandCount> kScriptCommandRows = {{
    {"If", script_cmd::If},
    {"Goto", script_cmd::Goto},
    {"Assign", script_cmd::Assign},
    {"Return", script_cmd::Return},
    {"Say", script_cmd::Say},
    {"Talk", script_cmd::Talk, TScript::kFileCost},
    {"FadeIn", script_cmd::FadeIn},
    {"FadeOut", script_cmd::FadeOut},
    {"SetFadeLum", script_cmd::SetFadeLum},
    {"SetMainLum", script_cmd::SetMainLum},
    {"PlayMusic", script_cmd::PlayMusic, TScript::kFileCost},
    {"StopMusic", script_cmd::StopMusic},
    {"PlaySound", script_cmd::PlaySound, TScript::kFileCost},
    {"RunScript", script_cmd::RunScript, TScript::kFileCost},
    {"MoveScreen", script_cmd::MoveScreen},
    {"Sleep", script_cmd::Sleep},
    {"LoadMap", script_cmd::LoadMap, TScript::kFileCost},
    {"LoadGame", script_cmd::LoadGame, TScript::kFileCost},
    {"SetMapPos", script_cmd::SetMapPos},
    {"SetMapTrap", script_cmd::SetMapTrap},
    {"SaveMapTrap", script_cmd::SaveMapTrap, TScript::kFileCost},
    {"LoadObj", script_cmd::LoadObj, TScript::kFileCost},
    {"SaveObj", script_cmd::SaveObj, TScript::kFileCost},
    {"AddObj", script_cmd::AddObj, TScript::kFileCost},
    {"DelObj", script_cmd::DelObj},
    {"DelObjEx", script_cmd::DelObjEx},
    {"SetObjScript", script_cmd::SetObjScript},
    {"SetObjScriptEx", script_cmd::SetObjScriptEx},
    {"LoadNpc", script_cmd::LoadNpc, TScript::kFileCost},
    {"SaveNpc", script_cmd::SaveNpc, TScript::kFileCost},
    {"AddNpc", script_cmd::AddNpc, TScript::kFileCost},
    {"DelNpc", script_cmd::DelNpc},
    {"DelNpcEx", script_cmd::DelNpcEx},
    {"SetNpcScript", script_cmd::SetNpcScript},
    {"SetNpcScriptEx", script_cmd::SetNpcScriptEx},
    {"NpcGoto", script_cmd::NpcGoto},
    {"NpcGotoEx", script_cmd::NpcGotoEx},
    {"FollowNpc", script_cmd::FollowNpc},
    {"FollowPlayer", script_cmd::FollowPlayer},
    {"EnableNpcAI", script_cmd::EnableNpcAI},
    {"DisableNpcAI", script_cmd::DisableNpcAI},
    {"NpcAttack", script_cmd::NpcAttack},
    {"SetNpcPos", script_cmd::SetNpcPos},
    {"SetNpcDir", script_cmd::SetNpcDir},
    {"SetNpcKind", script_cmd::SetNpcKind},
    {"SetNpcActionType", script_cmd::SetNpcActionType},
    {"SetNpcActionFile", script_cmd::SetNpcActionFile, TScript::kFileCost},
    {"NpcSpecialAction", script_cmd::NpcSpecialAction, TScript::kFileCost},
    {"LoadPlayer", script_cmd::LoadPlayer},
    {"SavePlayer", script_cmd::SavePlayer, TScript::kFileCost},
    {"SetPlayerPos", script_cmd::SetPlayerPos},
    {"SetPlayerDir", script_cmd::SetPlayerDir},
    {"SetPlayerScn", script_cmd::SetPlayerScn},
    {"EnableFight", script_cmd::EnableFight},
    {"DisableFight", script_cmd::DisableFight},
    {"PlayerGoto", script_cmd::PlayerGoto},
    {"PlayerGotoEx", script_cmd::PlayerGotoEx},
    {"AddLife", script_cmd::AddLife},
    {"AddLifeMax", script_cmd::AddLifeMax},
    {"AddGoodsOrLife", script_cmd::AddGoodsOrLife, TScript::kFileCost},
    {"AddThew", script_cmd::AddThew},
    {"AddThewMax", script_cmd::AddThewMax},
    {"AddGoodsOrThew", script_cmd::AddGoodsOrThew, TScript::kFileCost},
    {"AddMana", script_cmd::AddMana},
    {"AddManaMax", script_cmd::AddManaMax},
    {"AddGoodsOrMana", script_cmd::AddGoodsOrMana, TScript::kFileCost},
    {"AddAttack", script_cmd::AddAttack},
    {"AddDefend", script_cmd::AddDefend},
    {"AddEvade", script_cmd::AddEvade},
    {"AddAntiHeat", script_cmd::AddAntiHeat},
    {"AddAntiCold", script_cmd::AddAntiCold},
    {"AddAntiPoison", script_cmd::AddAntiPoison},
    {"AddExp", script_cmd::AddExp},
    {"AddMoney", script_cmd::AddMoney},
    {"AddRandMoney", script_cmd::AddRandMoney},
    {"AddGoods", script_cmd::AddGoods, TScript::kFileCost},
    {"AddMagic", script_cmd::AddMagic, TScript::kFileCost},
    {"DelGoods", script_cmd::DelGoods},
    {"DelMagic", script_cmd::DelMagic},
    {"AddMagicExp", script_cmd::AddMagicExp},
    {"SetMagicLevel", script_cmd::SetMagicLevel},
    {"SetFightLevel", script_cmd::SetFightLevel, TScript::kFileCost},
    {"FullLife", script_cmd::FullLife},
    {"FullThew", script_cmd::FullThew},
    {"FullMana", script_cmd::FullMana},
    {"UpdateState", script_cmd::UpdateState},
    {"ShowMessage", script_cmd::ShowMessage},
    {"ClearMessage", script_cmd::ClearMessage},
    {"ReturnToTitle", script_cmd::ReturnToTitle},
}};

// The rows sorted by name, for the binary search of the look-up.
constexpr std::array<ScriptCommand, kScriptCommandCount> SortedScriptCommands() {
  // Works on a copy, so kScriptCommandRows keeps its own order.
  std::array<ScriptCommand, kScriptCommandCount> rows = kScriptCommandRows;
  // Names compare by unsigned bytes, so case counts, and a shorter name comes before one it
  // begins: AddLife before AddLifeMax. A binary search over the result must compare the same way.
  TScript::SortCommands(rows.data(), kScriptCommandCount);
  return rows;
}
// Being constexpr, the table is sorted during compilation and is ready before any code runs.
inline constexpr std::array<ScriptCommand, kScriptCommandCount> ScriptCommands = SortedScriptCommands();

// A forward declaration is enough for the pointer returned below.
class TDXWavList;
// PlaySound's own sound object, null before its first use (tests).
const TDXWavList* ScriptSoundObject();
