/*
 * Draws a replaceable picture under a fixed frame image; the owner swaps or clears the picture by
 * its handle, and handle 0 means there is nothing to draw.
 */
#include "frontend/NkPicture.h"

#include "engine/IniFile.h"
#include "media/ImgLib.h"

NkPicture::~NkPicture() = default;

int NkPicture::Init(std::string_view file) {
  TMyIniFile ini;
  if (!OpenInit(ini, file, "NkPicture", "Picture")) return 0;
  kind_ = NkKind::Picture;
  ReadText(ini, "Name", name_, kNameSize);
  ReadPlace(ini);
  imgLeft_ = ReadInt(ini, "ImgLeft");
  imgTop_ = ReadInt(ini, "ImgTop");
  imgWidth_ = ReadInt(ini, "ImgWidth");
  imgHeight_ = ReadInt(ini, "ImgHeight");
  image_ = LoadImage(ini, "Image");
  frameImage_ = LoadImage(ini, "Frame");
  visible_ = 1;
  return 1;
}

void NkPicture::Draw() {
  DrawNext();
  if (!visible_ || !image_) return;
  ImgLib.Draw(image_, WrapAdd(rect_.left, imgLeft_), WrapAdd(rect_.top, imgTop_), 0);
  // Drawn second, so the frame covers the picture where they overlap.
  ImgLib.Draw(frameImage_, rect_.left, rect_.top, 0);
  DrawChildren();
}

void NkPicture::SetImage(std::string_view file) {
  // The old handle must be released before it is overwritten.
  ImgLib.Free(image_);
  image_ = ImgLib.Load(file);
}

void NkPicture::ClearImage() {
  ImgLib.Free(image_);
  // Makes Draw skip the widget and keeps the released handle from being used again.
  image_ = 0;
}
