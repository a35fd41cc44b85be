#include "media/MpcSet.h"

#include <utility>

#include "engine/Files.h"
#include "engine/FileRefusal.h"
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
  if (!file.Open(path_)) {
    // A missing file says nothing here (its library may); one that is there
    // but no file says why.
    if (const char* why = DiskRefusal(path_)) RefuseHeader(why);
    return 0;
  }
  std::uint8_t head[kSpriteHeadSize] = {};
  const std::int64_t size = file.Size();
  if (size <= 0) return RefuseHeader("empty");
  const std::uint32_t got = file.Read(head, sizeof head);
  MpcHeader h;
  const char* why = nullptr;
  // A head read short is the file's end (or a damaged pack entry).
  const std::uint64_t known = got < sizeof head ? got : static_cast<std::uint64_t>(size);
  if (!ParseMpcHeader(head, known, h, &why)) return RefuseHeader(why);
  header_ = h;
  return 1;
}

int TMpcSet::RefuseHeader(const char* why) {
  if (FirstRefusal(path_, why)) DebugLog("%s::Load(\"%s\") fail: %s", Kind(), path_.c_str(), why);
  return 0;
}

int TMpcSet::Fail(const char* why) {
  file_.Free();
  FreePalettes();
  loaded_ = true;
  failed_ = true;
  // A file that is there and refused is named once; a missing one at
  // every load, as ever.
  if (!why) DebugLog("%s::Load(\"%s\") fail", Kind(), path_.c_str());
  else if (FirstRefusal(path_, why)) DebugLog("%s::Load(\"%s\") fail: %s", Kind(), path_.c_str(), why);
  return 0;
}

int TMpcSet::Load() {
  if (loaded_) return failed_ ? 0 : 1;
  TMemory block;
  const char* why = nullptr;
  if (!ReadPackedFile(path_, block, &why)) return Fail(why);
  if (!file_.Parse(std::move(block))) return Fail(file_.Refusal());
  header_ = file_.Header();
  if (!BuildPalettes()) return Fail("its palettes cannot be held in memory");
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
