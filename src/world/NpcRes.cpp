// The resources of one character: sprites, shadows and sounds by action,
// the animation clock and the afterimage ring.
#include "world/NpcRes.h"

#include <cstdio>
#include <cstring>

#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/MemIni.h"
#include "media/MpcLib.h"
#include "media/ShdLib.h"
#include "media/WavLib.h"
#include "platform/Clock.h"
#include "world/Map.h"

namespace {

// Slots 10 and 11 have no section here, so Load leaves them empty; LoadAction can still fill them.
struct ActionSection {
  const char* name;
  int slot;
};
// The sections of a resource file and the action slots they fill ("Walk1"
// is the jump).
constexpr ActionSection kSections[] = {{"Stand", 0},   {"Stand1", 1},  {"Walk", 2},    {"Walk1", 12},
                                       {"Run", 3},     {"Attack", 4},  {"Attack1", 5}, {"Attack2", 6},
                                       {"Magic", 7},   {"Hurt", 8},    {"Death", 9}};

bool ValidSlot(int slot) { return slot >= 0 && slot < TNpcRes::kSlots; }

template <std::size_t N>
void CopyName(char (&out)[N], const char* in) {
  std::snprintf(out, N, "%s", in ? in : "");
}

}  // namespace

// Reads all names first, then loads sprites, shadows and sounds, switching the data directory
// before each group. The result is 1 even when nothing could be loaded. A loaded record is reset
// whole by Free; one that is not loaded may still hold handles from LoadAction, so these are
// released before being overwritten.
int TNpcRes::Load(const char* resourceFile) {
  if (loaded) Free();
  else ReleaseHandles();
  TMemIni ini;
  SetDataDir("\\ini\\npcres");
  // A missing file is no error: every name stays empty. So it does for a
  // file that holds nothing, which is named.
  if (resourceFile && resourceFile[0] && ini.Load(resourceFile) && ini.Blank()) {
    LogRefusedFile(resourceFile, ini.Blank());
  }
  for (const ActionSection& s : kSections) {
    ini.ReadString(s.name, "Image", "", images[s.slot].name, sizeof images[s.slot].name);
    ini.ReadString(s.name, "Shade", "", shadows[s.slot].name, sizeof shadows[s.slot].name);
    ini.ReadString(s.name, "Sound", "", sounds[s.slot].name, sizeof sounds[s.slot].name);
  }
  for (int e = 0; e < kEffects; ++e) {
    char key[16];
    // Keys count from 1 and the array from 0: e = 0 reads "SpecialImage1" and "SpecialSound1".
    std::snprintf(key, sizeof key, "SpecialImage%d", e + 1);
    ini.ReadString("Special", key, "", effectImages[e].name, sizeof effectImages[e].name);
    std::snprintf(key, sizeof key, "SpecialSound%d", e + 1);
    ini.ReadString("Special", key, "", effectSounds[e].name, sizeof effectSounds[e].name);
  }

  SetDataDir("\\mpc\\character");
  for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
    images[slot].handle = static_cast<std::uint32_t>(MpcLib.Load(images[slot].name));
    shadows[slot].handle = static_cast<std::uint32_t>(ShdLib.Load(shadows[slot].name));
  }
  SetDataDir("\\sound");
  for (int slot = 0; slot <= 9; ++slot) sounds[slot].handle = static_cast<std::uint32_t>(WavLib.Load(sounds[slot].name));
  SetDataDir("\\mpc\\effect");
  for (int e = 0; e < kEffects; ++e) {
    int h = MpcLib.Load(effectImages[e].name);
    // An effect without a sprite of its own tries a stock one numbered from 0, so the first effect
    // asks for number 0. The stored name changes only when that sprite loads.
    if (!h) {
      char fallback[32];
      std::snprintf(fallback, sizeof fallback, "冰冻%d.mpc"_gb, e);
      h = MpcLib.Load(fallback);
      if (h) CopyName(effectImages[e].name, fallback);
    }
    effectImages[e].handle = static_cast<std::uint32_t>(h);
  }
  SetDataDir("\\sound");
  for (Entry& s : effectSounds) s.handle = static_cast<std::uint32_t>(WavLib.Load(s.name));
  loaded = 1;
  return 1;
}

// Names, clock and afterimages are left as they are. Zeroing the handles is what lets this run
// again without releasing one twice.
void TNpcRes::ReleaseHandles() {
  for (int slot = 0; slot < kSlots; ++slot) {
    MpcLib.Free(static_cast<int>(images[slot].handle));
    ShdLib.Free(static_cast<int>(shadows[slot].handle));
    WavLib.Free(static_cast<int>(sounds[slot].handle));
    images[slot].handle = shadows[slot].handle = sounds[slot].handle = 0;
  }
  for (int e = 0; e < kEffects; ++e) {
    MpcLib.Free(static_cast<int>(effectImages[e].handle));
    WavLib.Free(static_cast<int>(effectSounds[e].handle));
    effectImages[e].handle = effectSounds[e].handle = 0;
  }
}

void TNpcRes::Free() {
  // The handles must go first: the assignment below overwrites them with zeros, and nothing could
  // release them afterwards.
  ReleaseHandles();
  *this = TNpcRes{};
}

// Replaces the sprite and shadow of one slot. The old pair is released before loading, so a failed
// load leaves the slot empty rather than with its former picture. The result tells of the sprite
// alone; a missing shadow is no failure. The stored name is not updated.
int TNpcRes::LoadAction(int slot, const char* spriteFile) {
  if (!ValidSlot(slot)) return 0;
  FreeAction(slot);
  const char* name = spriteFile ? spriteFile : "";
  SetDataDir("\\mpc\\character");
  images[slot].handle = static_cast<std::uint32_t>(MpcLib.Load(name));
  // The shadow has the sprite's name with "shd" for its extension; a name
  // too short to have one names no shadow.
  const std::size_t length = std::strlen(name);
  // "abc.mpc" has 7 characters: the first 4, "abc.", are kept and "shd" makes "abc.shd". Below 4
  // characters the shadow handle stays at the 0 that FreeAction left.
  if (length >= 4) {
    std::string shade(name, length - 3);
    shade += "shd";
    shadows[slot].handle = static_cast<std::uint32_t>(ShdLib.Load(shade));
  }
  // The frame and direction counts belong to the old sprite, so the current action is started
  // anew.
  if (slot == current) SetAction(slot);
  return images[slot].handle != 0 ? 1 : 0;
}

// The slot's sound and names stay. The counts of a current action are not refreshed here;
// SetAction does that.
void TNpcRes::FreeAction(int slot) {
  if (!ValidSlot(slot)) return;
  MpcLib.Free(static_cast<int>(images[slot].handle));
  ShdLib.Free(static_cast<int>(shadows[slot].handle));
  images[slot].handle = 0;
  shadows[slot].handle = 0;
}

std::uint32_t TNpcRes::HasAction(int slot) const { return ValidSlot(slot) ? images[slot].handle : 0; }

// Restarts the clock at frame 0 and takes the counts from the slot's sprite, even when the slot is
// already current.
void TNpcRes::SetAction(int slot) {
  if (!ValidSlot(slot)) return;
  current = slot;
  m_nFrame = 0;
  m_nTimer = plat::GetTickCount();
  const int h = static_cast<int>(images[slot].handle);
  directions = MpcLib.GetDirections(h);
  framesPerDirection = MpcLib.GetFramesPerDirection(h);
  const std::int32_t own = MpcLib.GetInterval(h);
  // Equal values mean that no SetInterval is in force, so the new sprite's own interval applies.
  // With both at 60, SetInterval(100) leaves the backup at 60; an action of 80 then keeps 100, and
  // RestoreInterval gives 80.
  if (Interval == Interval_bak) Interval = own;
  Interval_bak = own;
}

int TNpcRes::Tick() {
  const std::uint32_t now = plat::GetTickCount();
  // The unsigned difference is taken before widening, so it survives the tick's wrap: from
  // 0xFFFFFFFB to 5 is 10. The interval must be exceeded: at 100, a step comes after 101 ms. A
  // late call still moves one frame only, as the timer restarts from now.
  if (static_cast<std::int64_t>(now - m_nTimer) <= Interval) return 0;
  m_nTimer = now;
  // The clock wraps at (or past) the frame count, so an action without a
  // sprite still ends.
  if (++m_nFrame >= framesPerDirection) m_nFrame = 0;
  return 1;
}

int TNpcRes::HalfFrames() const { return framesPerDirection / 2; }

void TNpcRes::SetInterval(std::int32_t ms) { Interval = ms; }

void TNpcRes::RestoreInterval() { Interval = Interval_bak; }

void TNpcRes::PlaySound(int loop, int pan, int volume) {
  channel = WavLib.Play(static_cast<int>(sounds[current].handle), loop, pan, volume);
}

void TNpcRes::StopSound() {
  // The handle is looked up by the present action, so a sound must be stopped before SetAction
  // moves on from the action that played it.
  if (channel >= 0) WavLib.Stop(static_cast<int>(sounds[current].handle), channel);
}

// Switching off rewinds the effect to frame 0; switching on leaves its frame alone. An effect
// without a sprite is never marked as shown.
void TNpcRes::SetEffect(int effect, int on) {
  if (effect < 0 || effect >= kEffects) return;
  if (on) {
    const int h = static_cast<int>(effectImages[effect].handle);
    if (h) {
      effectFrames[effect] = MpcLib.GetFramesPerDirection(h);
      effectShown[effect] = 1;
    } else {
      effectShown[effect] = 0;
    }
  } else {
    effectShown[effect] = 0;
    effectFrame[effect] = 0;
  }
}

int TNpcRes::FrameFor(int direction) const {
  // Frames lie direction after direction: with 10 per direction, direction 3 at frame 4 is 34. A
  // direction out of range draws as direction 0.
  return framesPerDirection * (direction >= 0 && direction < directions ? direction : 0) + m_nFrame;
}

void TNpcRes::Draw(int x, int y, int direction, int brightness) {
  MpcLib.Draw(static_cast<int>(images[current].handle), x, y, FrameFor(direction), brightness);
}

void TNpcRes::DrawAlpha(int x, int y, int direction, int brightness) {
  MpcLib.DrawAlpha(static_cast<int>(images[current].handle), x, y, FrameFor(direction), brightness);
}

void TNpcRes::DrawShadow(int x, int y, int direction) {
  // The number comes from the sprite's counts, so a shadow must be laid out like its sprite.
  ShdLib.Draw(static_cast<int>(shadows[current].handle), x, y, FrameFor(direction));
}

void TNpcRes::DrawOutline(int x, int y, int direction) {
  MpcLib.DrawOutline(static_cast<int>(images[current].handle), x, y, FrameFor(direction));
}

void TNpcRes::DrawTrail(int x, int y, int direction, int brightness) {
  if (current == 0) {
    // The first 11 standing calls still record, which is enough to replace all ten older entries;
    // from the twelfth on nothing is stored or drawn until another action resets the count.
    if (++standingCount > 11) return;
  } else {
    standingCount = 0;
  }
  if (trailIndex < 0 || trailIndex >= kTrail) trailIndex = 0;
  trailFrame[trailIndex] = FrameFor(direction);
  trailSprite[trailIndex] = static_cast<std::int32_t>(images[current].handle);
  // Kept in world pixels, so the trail stays in place while the view scrolls.
  Map.ScreenToWorld(x, y, trailX[trailIndex], trailY[trailIndex]);
  // Entries are recorded even while the trail is hidden, so switching it on shows the latest
  // positions at once.
  if (m_ShowTrack) {
    const auto drawEntry = [&](int k, int level) {
      int sx, sy;
      Map.WorldToScreen(trailX[k], trailY[k], sx, sy);
      DDSetAlphaLevel(level);
      MpcLib.DrawAlpha(trailSprite[k], sx, sy, trailFrame[k], brightness);
    };
    // Draws from oldest to newest with a rising alpha level, leaving out the entry just stored.
    // With trailIndex 3, entries 4 to 9 get levels 1 to 6 and entries 0 to 2 get 7 to 9.
    for (int k = trailIndex + 1; k < kTrail; ++k) drawEntry(k, k - trailIndex);
    for (int k = 0; k < trailIndex; ++k) drawEntry(k, k - trailIndex + kTrail);
  }
  if (++trailIndex >= kTrail) trailIndex = 0;
}
