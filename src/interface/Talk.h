// The dialogue panel.
//
// Until the dialogue panel proper is built this is a plain stand-in: the
// text of a Say, or the pages of a conversation from the map's "Talk.txt",
// shown at the foot of the view; a left click, Space or Enter turns to the
// next page and closes after the last.
#pragma once

#include <cstdint>

#include "engine/Message.h"
#include "engine/WvTypes.h"

class TWvTalk {
 public:
  constexpr TWvTalk() = default;
  // The panel manager's calls; the stand-in has nothing to load or place.
  void Init();
  void Layout(const WvRect& view);
  void ShowText(const char* text);
  void StartTalk(const char* name);
  void HandleMessage(WvMsg& message);
  void CloseIfOpen();
  void Draw();

  char PageText[1024] = {};
  char TalkName[32] = {};
  std::int32_t Page = 1;
  std::int32_t Closed = 1;

 private:
  void LoadPage();
  void Close();
};

extern TWvTalk Talk;
