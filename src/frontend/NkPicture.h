// A lobby picture: a picture (a portrait) drawn at an offset inside the
// widget with a frame image over it. The owner changes the picture by name;
// without a picture the widget draws nothing, not even its children.
#pragma once

#include <cstdint>
#include <string_view>

#include "frontend/NkWindow.h"

class NkPicture : public NkWindow {
 public:
  NkPicture() = default;
  ~NkPicture() override;

  int Init(std::string_view file) override;
  void Draw() override;

  // Releases the picture and loads the named one (the current data
  // directory applies).
  void SetImage(std::string_view file);
  // Releases the picture; the handle becomes 0.
  void ClearImage();

  std::int32_t ImgLeft() const { return imgLeft_; }
  std::int32_t ImgTop() const { return imgTop_; }
  std::int32_t ImgWidth() const { return imgWidth_; }
  std::int32_t ImgHeight() const { return imgHeight_; }
  int FrameImage() const { return frameImage_; }

 private:
  std::int32_t imgLeft_ = 0;
  std::int32_t imgTop_ = 0;
  std::int32_t imgWidth_ = 0;
  std::int32_t imgHeight_ = 0;
  int frameImage_ = 0;
};
