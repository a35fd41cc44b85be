#include "engine/PackFile.h"

TPackFile::~TPackFile() { Close(); }

int TPackFile::Open(std::string_view name, TDataFile* pack) {
  if (disk_ && disk_->IsOpen()) disk_->Close();
  pack_ = pack;
  return OpenDisk(name);
}

int TPackFile::OpenDisk(std::string_view name) {
  if (!disk_) disk_ = std::make_unique<TFile>();
  return disk_->Open(name);
}

std::uint32_t TPackFile::Read(void* buffer, std::uint32_t count) { return disk_ ? disk_->Read(buffer, count) : 0; }
std::int64_t TPackFile::Seek(std::int64_t offset, int origin) { return disk_ ? disk_->Seek(offset, origin) : -1; }
std::int64_t TPackFile::Size() const { return disk_ ? disk_->Size() : -1; }
std::int64_t TPackFile::Tell() const { return disk_ ? disk_->Tell() : -1; }
void TPackFile::Close() { CloseDisk(); }
void TPackFile::CloseDisk() { disk_.reset(); }
