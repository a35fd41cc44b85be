#include "engine/MciVideo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/DxDraw.h"
#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/Message.h"
#include "engine/WvTypes.h"
#include "media/DxSound.h"
#include "media/Music.h"
#include "media/WavLib.h"
#include "platform/Video.h"
#include "shell/Screen.h"

plat::WindowId VideoParentWindow = plat::kNoWindow;
constinit TMciVideo MciVideo;

namespace {

constexpr int kVideoWidth = 640;
constexpr int kVideoHeight = 480;
// The longest wait of one video frame: the sound ring is refilled at least
// this often, and input is read.
constexpr int kMaxWaitMs = 50;
constexpr std::int32_t kEscape = 1;

}  // namespace

TMciVideo::~TMciVideo() = default;

int TMciVideo::Create() {
  if (!window_) window_ = std::make_unique<plat::VideoPlayer>(VideoParentWindow);
  return 1;
}

void TMciVideo::Destroy() {
  window_.reset();
  endPosition_ = 0;
}

int TMciVideo::Play(const char* name) {
  if (!window_ || !name) return 0;
  std::string path = MakeFullPath(name);
  if (!FileExists(path)) {
    path = MakeCdPath(name);
    if (path.empty() || !FileExists(path)) return 0;
  }
  const std::string shown = path == MakeFullPath(name) ? std::string(name) : path;
  if (!window_->Open(ResolveDiskPath(path))) {
    // The file is there (a video that is not there says nothing): what
    // was wrong with it is said once.
    const char* why = DiskRefusal(shown);
    LogRefusedFile(shown, why ? why : window_->Refusal() ? window_->Refusal() : "cannot be played");
    return 0;
  }
  // A video cut short plays as far as it goes; that it is cut is said.
  TFile file;
  std::uint8_t head[8] = {};
  if (file.Open(shown) && file.Read(head, sizeof head) == sizeof head && std::memcmp(head, "RIFF", 4) == 0) {
    const std::uint64_t claimed = std::uint64_t{LoadLe32(head + 4)} + 8;
    const auto size = static_cast<std::uint64_t>(file.Size());
    if (size < claimed) {
      LogDamagedFile(shown, "cut short: " + std::to_string(size) + " of the " + std::to_string(claimed) +
                                " bytes its RIFF head claims, played as far as it goes");
    }
  }
  ReleaseSound();
  endPosition_ = window_->Length();
  window_->Play();
  window_->SetDestination(0, 0, kVideoWidth, kVideoHeight);
  ScreenSetState(ScreenId::Video);
  return 1;
}

void TMciVideo::Stop() {
  if (window_) {
    window_->Stop();
    window_->Close();
  }
  ScreenSetState(ScreenId::Title);
  RestoreSound();
}

void TMciVideo::RunFrame() {
  // The video draws into the back buffer and is shown by the flip, in full
  // screen and in a window alike.
  if (window_) {
    DDSetClipRect(WvRect{0, 0, kVideoWidth, kVideoHeight});
    bool drew = false;
    if (DDLockBackBuf()) {
      const DDSurface surface = DDGetDrawSurface();
      plat::VideoTarget target;
      target.pixels = surface.pixels;
      target.pitchBytes = static_cast<int>(surface.stride * 2);
      target.width = surface.clip.right;
      target.height = surface.clip.bottom;
      if (!(DDGetRGBMask() & 0x8000)) target.format = plat::PixelFormat{16, 0x7C00, 0x03E0, 0x001F};
      drew = window_->Update(&target);
      DDUnlockBackBuf();
    } else {
      window_->Update(nullptr);
    }
    if (drew) {
      ScreenSetClipperWindow();
      DDFlip();
    }
  }
  ScreenPollInput();
  HandleMessages();
  CheckEnd();
  if (ScreenState != ScreenId::Video || !window_) return;
  // Nothing to do before the next picture: wait for it (or for an event)
  // instead of spinning.
  const int wait = std::min(window_->MsToNextEvent(), kMaxWaitMs);
  if (wait > 0) plat::WaitForEvent(wait);
}

void TMciVideo::HandleMessages() {
  bool escape = false;
  WvMsg msg;
  while (MessageQueue.Get(msg)) {
    if (msg.code == WvMsgCode::KeyDown && msg.p1 == kEscape) escape = true;
  }
  if (escape) Stop();
}

void TMciVideo::CheckEnd() {
  // Without a player nothing can reach the end: the video is over.
  if (window_ && window_->Position() < endPosition_) return;
  endPosition_ = 0;
  Stop();
}

void TMciVideo::ReleaseSound() {
  BgMusic.Free();
  WavLib.ReleaseAll();
  DSBackEnd.Release();
}

void TMciVideo::RestoreSound() {
  DSBackEnd.Init(VideoParentWindow);
  WavLib.LoadAll();
}
