// The map choice (state 8): the maps of "\Net\Maps\MapInfo.ini", read once
// a visit of the lobby's session screens (when the session list is
// entered) into NetMapList; OK takes the selected map (the first when the
// selection is outside the list) for the session to create and goes on to
// the mode choice, Back returns to the session list. A name that is no map
// folder name of the list, or that holds "&" (which separates the fields of
// a session name), is not listed; with no map listed OK does nothing.
#pragma once

#include <cstdint>

#include "frontend/LobbyScreen.h"
#include "frontend/NkButton.h"
#include "frontend/NkListBox.h"
#include "world/MapList.h"

class TWvSelectMap : public TWvLobbyScreen {
 public:
  static constexpr std::int32_t kMaxMaps = TMapList::kMaxMaps;

  TWvSelectMap();
  // Data directory "\ini\ui\SelectMap": the window, the fires, the list and
  // the buttons.
  void Init();
  // Reads "MapInfo.ini" into NetMapList; 0 and "Cant Load MapInfo.ini"
  // (once a run) when it cannot be opened, the list then empty. The
  // session list's entry step.
  static int ReadMapList();
  // The entry step: the rows from NetMapList, as last read.
  void Enter();

  std::int32_t MapCount() const { return count_; }
  const TMapListEntry& Map(std::int32_t i) const { return maps_[i & 31]; }

  NkListBox MapList;
  NkButton OkBtn;
  NkButton BackBtn;

 protected:
  void OnMessage(WvMsg& message) override;
  void DrawTexts() override;

 private:
  void Ok();

  std::int32_t count_ = 0;
  TMapListEntry maps_[kMaxMaps];
};

// Built at program start (its widgets take ids), so not constinit.
extern TWvSelectMap SelectMap;
