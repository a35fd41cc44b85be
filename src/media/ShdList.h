// One file of the shadow library. Naming stores the data path and, with the
// option DynamicLoad off, reads the file at once; with it on the file waits
// for the first draw (no head is read in advance). A load that fails writes
// "ShdList::Load("<path>") fail" and still marks the set loaded, so no draw
// tries it again; such a set draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "media/ShdFile.h"

class TShdList {
 public:
  // The data path field holds 79 characters and a NUL.
  static constexpr std::size_t kMaxPath = 79;

  TShdList() = default;
  TShdList(const TShdList&) = delete;
  TShdList& operator=(const TShdList&) = delete;

  // False only for a path longer than the field (logged as a failed load).
  bool SetName(std::string_view name);
  int Load();
  void Free();

  const std::string& Path() const { return path_; }
  bool IsLoaded() const { return loaded_; }
  const ShdHeader& Header() const { return file_.Header(); }
  // Frame n for a draw, loading the set first; null outside the set.
  const SpriteFrame* UseFrame(std::int32_t n);

 private:
  ShdFile file_;
  std::string path_;
  bool loaded_ = false;
  bool failed_ = false;  // loaded without data
};
