/*
 * Takes one shadow file through naming, loading and drawing. SetName frees the old data before it
 * stores the new path; the file is read at once or by the first UseFrame. A repeated Load only
 * returns the outcome of the first, until Free resets it.
 */
#include "media/ShdList.h"

#include <utility>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "media/PackedFile.h"
#include "world/Option.h"

bool TShdList::SetName(std::string_view name) {
  Free();
  std::string path = MakeDataPath(name);
  if (path.size() > kMaxPath) {
    path_.clear();
    DebugLog("ShdList::Load(\"%s\") fail", path.c_str());
    return false;
  }
  path_ = std::move(path);
  // A failed read does not change the result, so the caller keeps its slot.
  if (!Option.DynamicLoad) Load();
  return true;
}

int TShdList::Load() {
  if (loaded_) return failed_ ? 0 : 1;
  loaded_ = true;
  TMemory block;
  const char* why = nullptr;
  const bool read = ReadPackedFile(path_, block, &why);
  if (!read || !file_.Parse(std::move(block))) {
    failed_ = true;
    // After a good read the refusal is Parse's; otherwise why still holds what ReadPackedFile set.
    if (read) why = file_.Refusal();
    // A file that is there and refused is named once.
    if (!why) DebugLog("ShdList::Load(\"%s\") fail", path_.c_str());
    else if (FirstRefusal(path_, why)) DebugLog("ShdList::Load(\"%s\") fail: %s", path_.c_str(), why);
    return 0;
  }
  return 1;
}

void TShdList::Free() {
  if (!loaded_) return;
  file_.Free();
  loaded_ = false;
  failed_ = false;
}

const SpriteFrame* TShdList::UseFrame(std::int32_t n) {
  if (!loaded_) Load();
  return file_.Frame(n);
}
