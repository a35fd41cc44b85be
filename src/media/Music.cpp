#include "media/Music.h"

#include <algorithm>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "world/Option.h"

// Not constinit: clang cannot constant-initialise a std::string member of
// libstdc++; the constructor has no side effects all the same.
TMusic BgMusic;

// --- TWAVEMusic ---------------------------------------------------------------

TWAVEMusic::~TWAVEMusic() { Close(); }

int TWAVEMusic::Play(std::string_view path) {
  Close();
  path_ = std::string(path);
  SetDataDir("\\music");
  if (!wave_.Open(path_)) return 0;
  // The format check of Open bounds the byte rate, so this cannot overflow.
  bufferSize_ = 2 * wave_.Format.avgBytesPerSec;
  const DSBufferDesc desc{kDSBufferDescSize,
                          DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLVOLUME |
                              DSBCAPS_LOCSOFTWARE,
                          bufferSize_, 0, &wave_.Format};
  if (!DSCreateBuffer(desc, buffer_)) {
    Close();
    return 0;
  }
  notify_[0] = {0, std::make_shared<plat::AudioEvent>()};
  notify_[1] = {bufferSize_ / 2, std::make_shared<plat::AudioEvent>()};
  if (!buffer_->SetMarks({{notify_[0].offset, notify_[0].event}, {notify_[1].offset, notify_[1].event}}) ||
      !buffer_->Fill(0, wave_.SilenceByte(), bufferSize_)) {
    Close();
    return 0;
  }
  // A new track starts at the music volume the player chose, not at full.
  buffer_->SetVolume(Option.MuiscVolume);
  if (Option.MusicEffect) {
    buffer_->SetPosition(0);
    buffer_->Play(true);
  }
  return 1;
}

// Playback reaching offset 0 means the second half has just been played;
// reaching the middle, the first half. The lower event wins; the other stays
// signalled for the next call.
void TWAVEMusic::Update() {
  if (!notify_[0].event || !notify_[1].event) return;
  if (notify_[0].event->Take()) Refill(0);
  else if (notify_[1].event->Take()) Refill(1);
}

void TWAVEMusic::Refill(int mark) {
  if (!buffer_) return;
  const std::uint32_t half = bufferSize_ / 2;
  const std::uint32_t start = mark == 0 ? half : 0;
  scratch_.resize(half);
  const std::uint32_t got = wave_.Read(scratch_.data(), half);
  if (got < half) {
    wave_.Rewind();
    std::fill(scratch_.begin() + got, scratch_.end(), wave_.SilenceByte());
  }
  buffer_->Write(start, scratch_.data(), half);
}

void TWAVEMusic::Stop() {
  if (buffer_) buffer_->Stop();
}

void TWAVEMusic::Resume() {
  if (buffer_) buffer_->Play(true);
}

void TWAVEMusic::SetVolume(std::int32_t volume) {
  if (buffer_) buffer_->SetVolume(volume);
}

void TWAVEMusic::Close() {
  notify_[0].event.reset();
  notify_[1].event.reset();
  wave_.Close();
  // A buffer left over from a released device is lost and goes just the same.
  if (buffer_) buffer_->Stop();
  buffer_.reset();
}

// --- TMusic -------------------------------------------------------------------

TMusic::~TMusic() = default;

int TMusic::Play(const char* name) {
  if (!DSBackEnd.IsReady() || !name || !*name) return 0;
  name_ = name;
  SetDataDir("\\music");
  std::string path = MakeFullPath(name);
  if (!FileExists(path)) {
    path = MakeCdPath(name);
    if (path.empty() || !FileExists(path)) return 0;
  }
  if (!player_) player_ = std::make_unique<TWAVEMusic>();
  if (!player_->Play(path)) {
    // A file that is there and refused is named once.
    if (const char* why = player_->Refusal()) {
      if (FirstRefusal(name, why)) DebugLog("TMusic::Play(%s) Fail: %s", name, why);
    } else {
      DebugLog("TMusic::Play(%s) Fail", name);
    }
    return 0;
  }
  const std::string shortfall = player_->Shortfall();
  if (!shortfall.empty()) LogDamagedFile(name, shortfall);
  return 1;
}

void TMusic::Stop() {
  if (player_) player_->Stop();
}

void TMusic::Resume() {
  if (player_) player_->Resume();
}

void TMusic::SetVolume(std::int32_t volume) {
  if (player_) player_->SetVolume(volume);
}

void TMusic::Update() {
  if (player_) player_->Update();
}

void TMusic::Free() {
  if (player_) player_->Stop();
  player_.reset();
}

void TMusic::SetFileName(const char* text) { name_ = text ? text : ""; }
