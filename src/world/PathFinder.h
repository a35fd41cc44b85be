// The two path finders of a character: a line stepper that heads for the
// target and follows walls around obstacles one cell at a time, and a
// best-first search over the cells that runs once per command, from the
// target back to the start, and then hands out the path cell by cell.
#pragma once

#include <cstdint>

class TLinePathFinder {
 public:
  constexpr TLinePathFinder() = default;
  int Init(int column, int row, int targetColumn, int targetRow);
  int NextStep(int& column, int& row);

  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t targetColumn = 0;
  std::int32_t targetRow = 0;
  std::int32_t blocked = 0;
  std::int32_t blockedDir = 0;
  std::int32_t side = 1;

 private:
  int WallDirection();
  int ChooseSide(int direction) const;
  int Simulate(int direction, int side) const;
};

class TStarPathFinder {
 public:
  static constexpr std::int32_t kCostLimit = 50;
  static constexpr int kMaxTaken = 12 * kCostLimit;

  constexpr TStarPathFinder() = default;
  ~TStarPathFinder();
  TStarPathFinder(const TStarPathFinder&) = delete;
  TStarPathFinder& operator=(const TStarPathFinder&) = delete;

  int FindPath(int startColumn, int startRow, int targetColumn, int targetRow);
  int NextStep(int& column, int& row);

  std::int32_t found = 0;
  std::int32_t costLimit = kCostLimit;

 private:
  // The found path, from the start's neighbour to the target. The search
  // itself runs in one work area shared by every finder (a search runs to
  // its end before the next starts), whose nodes the next search reuses.
  struct Path;
  Path* path_ = nullptr;
};
