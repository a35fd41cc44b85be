#include "engine/MciVideo.h"

#include "shell/Screen.h"

plat::WindowId VideoParentWindow = plat::kNoWindow;
constinit TMciVideo MciVideo;

int TMciVideo::Create() {
  window_ = true;
  return 1;
}

void TMciVideo::Destroy() { window_ = false; }
int TMciVideo::Play(const char*) { return 0; }
void TMciVideo::Stop() { ScreenSetState(ScreenId::Title); }
void TMciVideo::RunFrame() { Stop(); }
void TMciVideo::HandleMessages() {}
void TMciVideo::CheckEnd() {}
void TMciVideo::ReleaseSound() {}
void TMciVideo::RestoreSound() {}
