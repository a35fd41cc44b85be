#include "net/PinYin.h"

constinit PY PinYin;

int PY::Load() { return 1; }

int PY::SetOutput(char* buffer, std::int32_t size) {
  if (!buffer || size < 1) return 0;
  output_ = buffer;
  outputSize_ = size;
  return 1;
}

void PY::OnKey(WvMsg&) {}
void PY::Draw() {}
