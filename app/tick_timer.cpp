#include "app/tick_timer.h"

#include <chrono>
#include <thread>

namespace kalvero {

void WaitForTheSecond() {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    const auto next = (sinceEpoch / seconds(1) + 1) * seconds(1);
    // A timer never fires earlier than its lead and a little.
    if (next - sinceEpoch > milliseconds(TickLeadMilliseconds + 2)) return;
    // Just after the second, so the clock reads the new one.
    std::this_thread::sleep_until(system_clock::time_point(duration_cast<system_clock::duration>(next)) +
                                  microseconds(100));
}

}  // namespace kalvero
