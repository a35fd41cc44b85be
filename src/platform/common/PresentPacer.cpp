#include "platform/Clock.h"
#include "platform/common/Internal.h"

namespace plat::internal {

void PresentPacer::Pace(int refreshHz, bool waited) {
  const std::uint64_t frequency = QueryPerformanceFrequency();
  std::uint64_t now = 0;
  if (frequency == 0 || !QueryPerformanceCounter(now)) return;
  const std::uint64_t interval = frequency / static_cast<std::uint64_t>(refreshHz > 0 ? refreshHz : 60);
  if (interval == 0) return;
  // The first present, one a whole interval late, and one the display has
  // already held back start the schedule afresh.
  if (!started_ || waited || now >= deadline_ + interval) {
    started_ = true;
    deadline_ = now + interval;
    return;
  }
  if (now < deadline_) {
    // Whole milliseconds, rounded down: the schedule keeps the fractions,
    // so the presents average the refresh interval.
    const std::uint64_t ms = (deadline_ - now) * 1000 / frequency;
    if (ms > 0) Sleep(static_cast<std::uint32_t>(ms));
  }
  deadline_ += interval;
}

}  // namespace plat::internal
