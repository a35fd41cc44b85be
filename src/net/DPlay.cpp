#include "net/DPlay.h"

constinit VDPlay DPlay;

VDPlay::~VDPlay() { Release(); }

int VDPlay::Init(plat::WindowId) {
  created_ = true;
  return 1;
}

void VDPlay::Release() { created_ = false; }
