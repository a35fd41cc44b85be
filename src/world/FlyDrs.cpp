/*
 * Reads martial-art files into records and caches them by name and level. TFlyList::Get is the way
 * in: it searches the records, and on a miss adds one and has it load its settings, images and
 * sounds. The record then draws and plays through a table of steps that can be replaced. A failed
 * load also stays in the list, so callers have to ask Usable before relying on a record.
 */
#include "world/FlyDrs.h"

#include <cstdio>
#include <cstring>

#include "engine/Files.h"
#include "engine/MemIni.h"
#include "engine/WvDebug.h"
#include "engine/WvTypes.h"
#include "media/ImgLib.h"
#include "media/WavLib.h"

constinit TFlyList FlyList;

namespace {

constexpr FlyDrsSteps kDefaultSteps{
    [](int h, int x, int y, int frame) { ImgLib.DrawAnchored(h, x, y, frame); },
    [](int h, int x, int y, int frame) { ImgLib.DrawPixelAlpha(h, x, y, frame); },
    [](int h, int& x, int& y) { ImgLib.GetAnchor(h, x, y); },
    [](int h, int loop, int pan, int volume) { return WavLib.Play(h, loop, pan, volume); },
};
constinit FlyDrsSteps g_steps = kDefaultSteps;

// Copies a name that is known to fit.
void CopyName(char (&to)[TFlyDrs::kNameSize], const char* from) {
  std::snprintf(to, sizeof to, "%s", from);
}

// Strictly less leaves room for the terminator, so the longest name has 31 characters.
bool Fits(const char* name) { return std::strlen(name) < TFlyDrs::kNameSize; }

// Any value but 1 counts as flying, which keeps the index inside the two-entry arrays.
int Phase(int phase) { return phase == 1 ? 1 : 0; }

}  // namespace

FlyDrsSteps& FlyDrsStepTable() { return g_steps; }
const FlyDrsSteps& FlyDrsDefaultSteps() { return kDefaultSteps; }

// Frees what the record held first, so it can be loaded again. A null or over-long name leaves it
// empty, without the failed mark.
int TFlyDrs::Load(const char* name, int lev) {
  Free();
  if (!name || !Fits(name)) return 0;
  // The data directory is shared by the loaders, so each SetDataDir here must come just before the
  // loads that need it.
  SetDataDir("\\ini\\magic");
  TMemIni ini;
  if (!ini.Load(name)) {
    DebugLog("FlyDrs::Load(%s) Fail", name);
    // Kept under its name and level, so that the next request finds it
    // and nothing is read or logged again.
    CopyName(fileName, name);
    level = lev;
    failed = 1;
    return 0;
  }
  CopyName(fileName, name);
  const auto read = [&ini](const char* section, const char* key, std::int32_t def, std::int32_t& out) {
    ini.ReadInteger(section, key, def, out);
  };
  read("Init", "MoveKind", 0, MoveKind);
  read("Init", "SpecialKind", 0, SpecialKind);
  read("Init", "Attribute", 0, Attribute);
  read("Init", "Speed", 4, Speed);
  read("Init", "Region", 0, Region);
  read("Init", "AlphaBlend", 0, AlphaBlend);
  read("Init", "FlyingLum", 16, FlyingLum);
  read("Init", "VanishLum", 24, VanishLum);
  read("Init", "FlyStartFrame", 0, FlyStartFrame);
  read("Init", "FlyEndFrame", -1, FlyEndFrame);
  read("Init", "FlyKeyFrame", 0, FlyKeyFrame);
  level = lev;
  char section[24];
  // Level 3 reads the section "Level3"; a key not found there takes the default given in the call.
  std::snprintf(section, sizeof section, "Level%d", lev);
  read(section, "UseEffect", 0, UseEffect);
  read(section, "DamageIntervalFrame", -1, DamageIntervalFrame);
  read(section, "LineWidth", 0, LineWidth);
  read(section, "WaitFrame", 2, WaitFrame);
  read(section, "LifeFrame", -1, LifeFrame);
  read(section, "LevelupExp", 0, LevelupExp);
  read(section, "ThewCost", 0, ThewCost);
  read(section, "ManaCost", 0, ManaCost);
  ini.ReadString(section, "FlyingImage", "", images[0].name, kNameSize);
  ini.ReadString(section, "VanishImage", "", images[1].name, kNameSize);
  ini.ReadString(section, "FlyingSound", "", sounds[0].name, kNameSize);
  ini.ReadString(section, "VanishSound", "", sounds[1].name, kNameSize);

  SetDataDir("\\mpc\\effect");
  for (Entry& image : images) image.handle = ImgLib.Load(image.name);
  SetDataDir("\\sound");
  for (Entry& sound : sounds) sound.handle = WavLib.Load(sound.name);

  // A missing image has the one frame the library reports for it.
  const std::int32_t n = ImgLib.GetFramesPerDirection(images[0].handle);
  // The -1 defaults mean one full pass of the flying image, so they can be settled only once it is
  // loaded. LifeFrame is written in passes: 3 with 8 frames becomes 24, and a missing value
  // becomes 8.
  if (DamageIntervalFrame == -1) DamageIntervalFrame = n;
  LifeFrame = LifeFrame == -1 ? n : WrapMul(LifeFrame, n);
  if (FlyEndFrame == -1) FlyEndFrame = n;
  return 1;
}

// Clears names, handles and the failed mark, so Usable turns false; the numeric settings stay
// until the next successful load overwrites them.
void TFlyDrs::Free() {
  for (Entry& image : images) {
    ImgLib.Free(image.handle);
    image = Entry{};
  }
  for (Entry& sound : sounds) {
    WavLib.Free(sound.handle);
    sound = Entry{};
  }
  fileName[0] = '\0';
  failed = 0;
}

void TFlyDrs::DrawFrame(int phase, int x, int y, int frame) {
  const int h = images[Phase(phase)].handle;
  if (AlphaBlend == 0) {
    g_steps.drawAnchored(h, x, y, frame);
    return;
  }
  // The anchor step changes x and y in place, so it must run before the drawing that uses them.
  g_steps.getAnchor(h, x, y);
  g_steps.drawPixelAlpha(h, x, y, frame);
}

void TFlyDrs::PlaySound(int phase, int loop, int pan, int volume) {
  g_steps.play(sounds[Phase(phase)].handle, loop, pan, volume);
}

TFlyList::~TFlyList() { Clear(); }

// The name is matched exactly, including case, and each level of one art has its own record.
TFlyDrs* TFlyList::Get(const char* name, int lev) {
  if (!name || !name[0] || !Fits(name)) {
    DebugLog("TFlyList::Get(%.64s) Fail", name ? name : "");
    return nullptr;
  }
  for (int i = 0; i < count_; ++i) {
    TFlyDrs& r = *records_[i];
    if (r.level == lev && std::strcmp(r.fileName, name) == 0) return &r;
  }
  // A full list gives nothing rather than another art, which would fire
  // with its own power and differ between machines of unequal histories.
  if (count_ >= kRecords) {
    DebugLog("TFlyList::Get(%s) Full", name);
    return nullptr;
  }
  // Each record is allocated on its own, so pointers handed out earlier stay valid as the list
  // grows.
  records_[count_] = std::make_unique<TFlyDrs>();
  TFlyDrs* record = records_[count_].get();
  ++count_;
  // The result can be ignored, because a failed record carries its own mark.
  record->Load(name, lev);
  return record;
}

// Ends every pointer Get has handed out, so no flying object may still use its kind afterwards.
void TFlyList::Clear() {
  for (auto& r : records_) r.reset();
  count_ = 0;
}
