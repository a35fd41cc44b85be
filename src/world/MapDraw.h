// What the map drawing calls for tiles and for what stands on its cells.
// The program's own steps are installed from the start; tests swap in
// recording ones and put the table back.
#pragma once

struct MapDrawSteps {
  // state: 1 visible (palette by the cell's light), 2 through a portal (lit by the mask)
  void (*tile)(int handle, int x, int y, int frame, int light, int state);
  void (*object)(int column, int row);
  void (*npc)(int column, int row);
  void (*fly)(int column, int row);
  void (*afterimages)();
  void (*hover)();
  void (*trans)();
  void (*minimap)();
  int (*cellState)(int column, int row);
};
MapDrawSteps& MapDrawStepTable();
const MapDrawSteps& MapDefaultDrawSteps();
