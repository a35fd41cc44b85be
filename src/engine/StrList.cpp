#include "engine/StrList.h"

#include <cstring>
#include <new>

int WvStrList::Add(std::string_view text) {
  if (Count >= kMax) return 0;
  // Length plus two bytes, the NUL included, as the list readers expect.
  std::unique_ptr<char[]> copy(new (std::nothrow) char[text.size() + 2]());
  if (!copy) return 0;
  std::memcpy(copy.get(), text.data(), text.size());
  Items[Count++] = std::move(copy);
  return 1;
}

void WvStrList::Clear() {
  for (auto& item : Items) item.reset();
  Count = 0;
}

const char* WvStrList::operator[](int i) const { return i >= 0 && i < Count ? Items[i].get() : nullptr; }
