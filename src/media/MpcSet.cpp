#include "media/MpcSet.h"

#include <utility>

#include "engine/Files.h"
#include "engine/PackFile.h"
#include "engine/WvDebug.h"
#include "media/PackedFile.h"
#include "world/Option.h"

int TMpcSet::SetName(std::string_view name) {
  Free();
  std::string path = MakeDataPath(name);
  if (path.size() > kMaxPath) {
    path_.clear();
    DebugLog("%s::Load(\"%s\") fail", Kind(), path.c_str());
    return 0;
  }
  path_ = std::move(path);
  if (!Option.DynamicLoad) return Load();
  return ReadHeader();
}

int TMpcSet::ReadHeader() {
  TPackFile file;
  if (!file.Open(path_)) return 0;
  std::uint8_t head[kSpriteHeadSize];
  const std::int64_t size = file.Size();
  if (size < 0 || file.Read(head, sizeof head) != sizeof head) return 0;
  MpcHeader h;
  if (!ParseMpcHeader(head, static_cast<std::uint64_t>(size), h)) return 0;
  header_ = h;
  return 1;
}

int TMpcSet::Fail() {
  file_.Free();
  FreePalettes();
  loaded_ = true;
  failed_ = true;
  DebugLog("%s::Load(\"%s\") fail", Kind(), path_.c_str());
  return 0;
}

int TMpcSet::Load() {
  if (loaded_) return failed_ ? 0 : 1;
  TMemory block;
  if (!ReadPackedFile(path_, block) || !file_.Parse(std::move(block))) return Fail();
  header_ = file_.Header();
  if (!BuildPalettes()) return Fail();
  loaded_ = true;
  return 1;
}

void TMpcSet::Free() {
  if (!loaded_) return;
  file_.Free();
  FreePalettes();
  header_.frames = 0;
  loaded_ = false;
  failed_ = false;
}

const SpriteFrame* TMpcSet::UseFrame(std::int32_t n) {
  if (!loaded_) Load();
  return file_.Frame(n);
}
