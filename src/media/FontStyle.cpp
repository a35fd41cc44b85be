/*
 * Packs the three channels into the pixel value that later text draws use.
 */
#include "media/FontStyle.h"

#include "engine/DxDraw.h"

void TFontStyle::SetColorRGB(int r, int g, int b) { colour_ = DDRGB16(r, g, b); }
