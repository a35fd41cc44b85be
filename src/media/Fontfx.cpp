#include "media/Fontfx.h"

constinit TFontfx Fontfx;

int TFontfx::LoadFont(const char*) { return 0; }
