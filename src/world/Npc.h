// One character of the world and the table of all of them. A character is
// known everywhere by its slot in `Npc`: scripts, AI targets, map cells,
// missiles, panels and network messages carry the slot.
#pragma once

#include <cstdint>

#include "world/NpcRes.h"
#include "world/PathFinder.h"

class TMyIniFile;

namespace NpcKind {
inline constexpr std::int32_t Ordinary = 0;
inline constexpr std::int32_t Fighter = 1;
inline constexpr std::int32_t Player = 2;
inline constexpr std::int32_t Follower = 3;
inline constexpr std::int32_t Neutral = 4;
inline constexpr std::int32_t Summoned = 5;
inline constexpr std::int32_t Invulnerable = 6;
}  // namespace NpcKind

namespace NpcAction {
inline constexpr std::int32_t Stand = 0;
inline constexpr std::int32_t Stand1 = 1;
inline constexpr std::int32_t Walk = 2;
inline constexpr std::int32_t Run = 3;
inline constexpr std::int32_t Attack = 4;
inline constexpr std::int32_t Attack1 = 5;
inline constexpr std::int32_t Attack2 = 6;
inline constexpr std::int32_t Magic = 7;
inline constexpr std::int32_t Hurt = 8;
inline constexpr std::int32_t Death = 9;
inline constexpr std::int32_t Frozen = 10;
inline constexpr std::int32_t Special = 11;
inline constexpr std::int32_t Jump = 12;
}  // namespace NpcAction

// Slot ranges of the character table.
namespace NpcSlots {
inline constexpr int kCount = 108;
inline constexpr int kLastPlaced = 96;     // map characters take 1..96
inline constexpr int kLastMap = 99;        // scans of map characters: 1..99
inline constexpr int kFirstNet = 100;      // network players: 100 + player slot
inline constexpr int kLastSummon = 102;    // summons take the first free of 100..102
inline constexpr int kLast = 107;          // per-frame loops and search by name
}  // namespace NpcSlots

class TNpc {
 public:
  constexpr TNpc() = default;

  // --- record and placement ---
  void Init(int slot);
  int Load(TMyIniFile& ini, const char* section, int playerFlag);
  int Save(TMyIniFile& ini, const char* section);
  int LoadDataRes();
  void FreeDataRes();
  void SetPos(int column, int row);
  void SetMapPos(int column, int row);
  void GetCell(int& column, int& row) const;
  void SetDir(int direction);
  void FaceCell(int column, int row);
  void Light();
  void GetScreenPos(int& x, int& y) const;
  void RandomPatrolPoints(int column, int row);
  bool Taken() const { return index != 0; }

  // --- map marks ---
  // A character is registered (0x42 and its slot in the character grid)
  // only on an in-map cell without a wall and without another character,
  // and unregisters only a cell whose grid names it.
  bool CanRegisterAt(int column, int row) const;
  bool RegisterAt(int column, int row);
  void UnregisterCell();
  bool IsRegistered() const;
  // The 0x40 mark this character put on the next cell of its step, if any.
  void ReleaseReservation();

  // --- drawing ---
  void Draw();
  void DrawAlpha();
  void DrawOutline();
  void DrawTrail();

  // --- actions and movement ---
  void Update();
  void SetCommand(int code, int column, int row);
  void DoCommand();
  void Stand();
  void Stand1();
  void Walk();
  void Run();
  void Attack();
  void Magic();
  void Jump();
  void EnterSpecial();
  void WalkTo(int column, int row);
  void RunTo(int column, int row);
  void InitPath(int column, int row);
  void NextPathStep();
  void ClearStep();
  void SetMoveSpeed(int speed);
  void SetFastMode(int dodge);
  void ClearFastMode();
  int PlaySpecial(const char* spriteFile);
  int LoadActionRes(int slot, const char* spriteFile);
  void SetAction(int n);
  // The jump's end step: every way out of a jump runs it.
  void EndJump();
  // The figure's screen position (its cell's corner plus the step offsets).
  void ScreenPos(int& x, int& y) const;

  // --- combat, death and effects ---
  void Damage(int attacker, std::int32_t power, int attribute);
  void Stun(int specialKind, std::int32_t duration);
  void LoseLife(std::int32_t amount);
  void LoseMana(std::int32_t amount);
  void LoseThew(std::int32_t amount);
  void ApplyEffect(int caster, int specialKind, std::int32_t duration, std::int32_t power);
  void EndEffect(int specialKind);
  void Freeze(std::int32_t duration);
  void Unfreeze();
  void Death();
  // The tick of the death action: the end of a death by kind.
  void DeathTick();
  void Rebirth(int slot);
  void RunDeathScript();

  // --- AI ---
  void RunScript();
  void AttackNpc(int target);

  // Record, fields in order.
  std::int32_t index = 0;
  std::int32_t killer = 0;
  std::int32_t Kind = 0;
  std::int32_t stunMode = 0;
  std::int32_t Relation = 0;
  std::int32_t* damageTarget = nullptr;  // always &Life
  std::int32_t Life = 0;
  std::int32_t LifeMax = 0;
  std::int32_t Thew = 0;
  std::int32_t ThewMax = 0;
  std::int32_t Mana = 0;
  std::int32_t ManaMax = 0;
  std::int32_t Attack_ = 0;  // INI key "Attack"
  std::int32_t Defend = 0;
  std::int32_t Evade = 0;
  std::int32_t AntiHeat = 0;
  std::int32_t AntiCold = 0;
  std::int32_t AntiPoison = 0;
  std::int32_t AttackLevel = 0;
  std::int32_t MagicLevel = 0;
  std::int32_t StandSpeed = 0;
  std::int32_t WalkSpeed = 0;
  std::int32_t AttackSpeed = 0;
  std::int32_t m_RunSD = 0;
  std::int32_t m_Doing = 0;
  std::int32_t Dir = 0;
  std::int32_t Lum = 0;
  std::int32_t Action = 0;
  std::int32_t CurrPos = 0;
  std::int32_t FixedPos[8][2] = {};
  std::int32_t MapX = 0;
  std::int32_t MapY = 0;
  std::int32_t stunCounter = 0;
  std::int32_t stunDuration = 0;
  std::int32_t stunDurationCopy = 0;
  std::int32_t manaShield = 0;
  std::int32_t m_OfsSY = 0;
  std::int32_t jumpHeightStep = 0;
  std::int32_t halfJumpFrames = 0;
  std::int32_t m_Dodge = 0;
  std::int32_t m_Jumped = 0;
  std::int32_t Dodge_BeginFrame = 0;
  std::int32_t Dodge_EndFrame = 0;
  std::int32_t m_WalkEnd = 0;
  std::int32_t m_Draw2 = 0;
  std::int32_t m_OfsX = 0;
  std::int32_t m_OfsY = 0;
  std::int32_t m_SucX = 0;
  std::int32_t m_SucY = 0;
  std::int32_t m_DesX = 0;
  std::int32_t m_DesY = 0;
  std::int32_t m_ProcessAI = 0;
  std::int32_t PeopleIdx = 0;
  std::int32_t ObjectIdx = 0;
  std::int32_t PathFinder = 0;
  std::int32_t VisionRadius = 10;
  std::int32_t AttackRadius = 1;
  std::int32_t DialogRadius = 1;
  std::int32_t BePoison = 0;
  std::int32_t PoisonTime = 0;
  std::int32_t PoisonCount = 0;
  std::int32_t LostBloodPer = 0;
  std::int32_t Choas = 0;
  std::int32_t Craze = 0;
  std::int32_t Count_Choas = 0;
  std::int32_t AddMagic = 0;
  std::int32_t Time_Choas = 0;
  std::int32_t Exp = 0;
  std::int32_t tremble = 0;
  std::int32_t AI_TYPE = 0;
  std::int32_t m_SomeDied = 0;
  std::int32_t StopCount = 0;
  std::int32_t EndStop = 0;
  std::int32_t Stop = 0;
  std::int32_t summonLevel = 0;
  std::int32_t MoveSpeed = 0;
  void* behaviour = nullptr;  // never set: the AI looks behaviours up by AI_TYPE
  std::int32_t CanNotToDoAnything = 0;
  std::int32_t FreezeTime = 0;
  std::int32_t FreezeCount = 0;
  std::int32_t OldDoing = 0;
  char Name[32] = {};
  char NpcIni[32] = {};
  char BodyIni[32] = {};
  char FlyIni[32] = {};
  char MagicIni[32] = {};
  std::int32_t magicIndex = 0;
  char ScriptFile[32] = {};
  char DeathScript[32] = {};
  TNpcRes res;
  std::int32_t deathX = 0;
  std::int32_t deathY = 0;
  std::int32_t m_isShow = 0;
  std::int32_t AttackNpc_ = 0;  // INI key "AttackNpc"
  std::int32_t command = -1;
  std::int32_t commandColumn = 0;
  std::int32_t commandRow = 0;
  std::int32_t stepCounter = 0;
  std::int32_t hitArmed = 0;
  TLinePathFinder linePath;
  TStarPathFinder starPath;
  // The side a confused character had before its confusion (not saved).
  std::int32_t choasRelation = 0;

  // Not saved: the cell this character reserved with 0x40 for its step
  // (so it never clears a wall or another's mark) and the direction the
  // step under way moves in.
  std::int32_t reserved = 0;
  std::int32_t reservedX = 0;
  std::int32_t reservedY = 0;
  std::int32_t stepDir = 0;

 private:
  void SanitizeLoaded();
  void KeepOrDropStep();
  void PlanFromStep();
  void ResumeStep();
  void DoStep(int factor, int& arrived);
  void StandTick();
  void Stand1Tick();
  void WalkTick();
  void RunTick();
  void AttackTick();
  void MagicTick();
  void HurtTick();
  void SpecialTick();
  void JumpTick();
  void JumpWayAhead();
  void EndJumpState();
  int StepDue();
  void DrawLabel(int x, int y);
  void DrawEffects(int x, int y, int brightness);
  friend class TNpcSet;
};

// What the character drawing asks of the sector visibility and of the
// network game: the program's own queries are installed from the start;
// tests swap in their own.
struct NpcDrawQueries {
  int (*cellState)(int column, int row);  // 0 hidden, 1 visible, 2 through a portal
  int (*pixelState)(int x, int y);        // 0 where a portal shows nothing
  const char* (*playerName)(int slot);    // the name of a network player's character
  int (*team)(int slot);
  int (*gameMode)();
};
NpcDrawQueries& NpcDrawQueryTable();
const NpcDrawQueries& NpcDefaultDrawQueries();

// What the action machine calls in other parts of the world: the
// program's own operations are installed from the start; tests swap in
// recording ones.
struct NpcActionCalls {
  void (*ai)(int slot);
  void (*launch)(int caster, const char* artFile, int level, int powerFlag);
  void (*castCurrentMagic)();
  void (*castMagicOf)(int caster, int entry);
  int (*useThew)(std::int32_t n);
  void (*playerWalkTo)(int column, int row);
  int (*followed)();
  void (*playSound)(TNpcRes& res, int loop, int pan, int volume);
};
NpcActionCalls& NpcActionCallTable();
const NpcActionCalls& NpcDefaultActionCalls();

// Pixel offsets of a movement step per direction 0..7.
inline constexpr std::int32_t kNpcStepX[8] = {0, -2, -2, -2, 0, 2, 2, 2};
inline constexpr std::int32_t kNpcStepY[8] = {1, 1, 0, -1, -1, -1, 0, 1};

extern TNpc Npc[NpcSlots::kCount];
