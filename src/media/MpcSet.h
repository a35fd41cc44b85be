// What the image sets and the sprite sets share: one sprite file named by
// its data path, read at naming or (with the option DynamicLoad on) only
// its head then and the whole file at the first draw.
//
// A load that fails writes "<Kind>::Load("<path>") fail" (and, after ": ",
// what was wrong when the file was there) and still marks the set loaded,
// so that no draw tries it again until it is named anew; such a set draws
// nothing and its getters answer from the head read at naming, if any. A
// head refused at naming writes the same line, once per file; a missing
// file, nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "media/MpcFile.h"

class TMpcSet {
 public:
  // The data path field holds 259 characters and a NUL.
  static constexpr std::size_t kMaxPath = 259;

  TMpcSet() = default;
  virtual ~TMpcSet() = default;
  TMpcSet(const TMpcSet&) = delete;
  TMpcSet& operator=(const TMpcSet&) = delete;

  // Stores the data path of the name, unloads, then loads the file now or
  // reads its head; 1 on success. A path longer than the field fails.
  int SetName(std::string_view name);
  // Reads and checks the 128-byte head only; the set stays unloaded.
  int ReadHeader();
  // Reads the whole file and builds the palettes; 1, or 0 after the log
  // line. Does nothing for a set already loaded (or failed).
  int Load();
  // Only when loaded: drops the file and the frame count.
  void Free();

  const std::string& Path() const { return path_; }
  bool IsLoaded() const { return loaded_; }
  const MpcHeader& Header() const { return header_; }
  // Frame n for a draw, loading the set first; null when outside the set or
  // when it failed.
  const SpriteFrame* UseFrame(std::int32_t n);
  const MpcFile& File() const { return file_; }

 protected:
  virtual const char* Kind() const = 0;
  // Builds the set's 16-bit palettes from the file's colours.
  virtual bool BuildPalettes() = 0;
  virtual void FreePalettes() {}

 private:
  int Fail(const char* why);
  int RefuseHeader(const char* why);

  MpcFile file_;
  std::string path_;
  MpcHeader header_{};
  bool loaded_ = false;
  bool failed_ = false;  // loaded without data
};
