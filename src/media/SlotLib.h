// The slot table under the libraries that share loaded files among their
// users: sounds, images, sprites and shadows.
//
// Slot 0 stays empty, so handles are 1..Slots-1 and 0 means none. A slot is
// in use while its reference count is above 0; counts are signed, so a free
// of a slot already at 0 leaves it free instead of wrapping to "in use".
// Items are shared by data path (the data directory and the name, as
// MakeDataPath makes it): a slot in use whose item has that path is found
// again. An item is created on first use of its slot and stays with it for
// reuse. The item itself decides when its file is read: at naming, or on its
// first use when the deferred-loading option is on.
//
// Item needs: const std::string& Path() const.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

template <class Item, std::size_t Slots>
class TSlotLib {
 public:
  static constexpr int kSlots = static_cast<int>(Slots);

  constexpr TSlotLib() = default;

  static constexpr bool IsHandle(int h) { return h >= 1 && h < kSlots; }

  Item* Get(int h) const { return IsHandle(h) ? items_[static_cast<std::size_t>(h)].get() : nullptr; }
  std::int16_t Count(int h) const { return IsHandle(h) ? counts_[static_cast<std::size_t>(h)] : 0; }
  bool InUse(int h) const { return Count(h) > 0; }

  // The first slot in use whose item has this path (letter case counts); 0
  // when none.
  int FindByPath(std::string_view path) const {
    for (int h = 1; h < kSlots; ++h) {
      const Item* item = Get(h);
      if (InUse(h) && item && item->Path() == path) return h;
    }
    return 0;
  }

  // The first slot whose count is 0 or less; 0 when every slot is in use.
  int FindFree() const {
    for (int h = 1; h < kSlots; ++h) {
      if (!InUse(h)) return h;
    }
    return 0;
  }

  // The slot's item, made as a Concrete on first use.
  template <class Concrete>
  Item& Ensure(int h) {
    auto& item = items_[static_cast<std::size_t>(h)];
    if (!item) item = std::make_unique<Concrete>();
    return *item;
  }

  // The load step every library shares: the slot in use whose item has this
  // data path gets one more reference; else the first free slot's item
  // (made as a Concrete on first use) is named by name(h, item), and the slot
  // is kept with a count of 1 when that returns true. The handle, or 0 when
  // no slot is free (*full set) or the naming failed.
  template <class Concrete, class Name>
  int Acquire(std::string_view path, Name&& name, bool* full = nullptr) {
    if (full) *full = false;
    if (const int h = FindByPath(path)) {
      AddRef(h);
      return h;
    }
    const int h = FindFree();
    if (!h) {
      if (full) *full = true;
      return 0;
    }
    if (!name(h, Ensure<Concrete>(h))) return 0;
    counts_[static_cast<std::size_t>(h)] = 1;
    return h;
  }

  // The free step: drops one reference and calls unload(item) when none is
  // left. Handles outside the slots are ignored.
  template <class Unload>
  void Release(int h, Unload&& unload) {
    if (DropRef(h)) {
      if (Item* item = Get(h)) unload(*item);
    }
  }

  void AddRef(int h) {
    if (IsHandle(h)) ++counts_[static_cast<std::size_t>(h)];
  }

  // Drops one reference; true when none is left, the count then being 0.
  bool DropRef(int h) {
    if (!IsHandle(h)) return false;
    std::int16_t& c = counts_[static_cast<std::size_t>(h)];
    c = static_cast<std::int16_t>(c - 1);
    if (c > 0) return false;
    c = 0;
    return true;
  }

  void ClearCounts() { counts_.fill(0); }

  // Calls f(handle, item) for every slot that has an item.
  template <class F>
  void ForEachItem(F&& f) {
    for (int h = 1; h < kSlots; ++h) {
      if (Item* item = Get(h)) f(h, *item);
    }
  }

  void DeleteItems() {
    for (auto& item : items_) item.reset();
  }

 private:
  std::array<std::unique_ptr<Item>, Slots> items_{};
  std::array<std::int16_t, Slots> counts_{};
};
