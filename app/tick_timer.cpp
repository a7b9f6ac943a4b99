/*
 * Finds the whole second a tick should wait for, and supplies the system clock that does the
 * waiting.
 */
#include "app/tick_timer.h"

#include <chrono>
#include <thread>

namespace kalvero {

std::optional<std::chrono::system_clock::time_point> SecondAhead(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(now.time_since_epoch());
    // At 10.985 s this gives 11 s, 15 ms away and so returned; exactly on a second it gives the
    // following one, too far off.
    const auto next = (sinceEpoch / seconds(1) + 1) * seconds(1);
    // A timer never fires earlier than its lead and a little.
    if (next - sinceEpoch > milliseconds(TickLeadMilliseconds + 2)) return std::nullopt;
    return system_clock::time_point(duration_cast<system_clock::duration>(next));
}

namespace {

class SystemClock : public TickClock {
public:
    std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::now(); }
    void WaitForTheSecond(std::chrono::system_clock::time_point second) override {
        std::this_thread::sleep_until(second + std::chrono::microseconds(100));
    }
};

}  // namespace

TickClock& SystemTickClock() {
    // Built at the first call, then shared by later ones.
    static SystemClock clock;
    return clock;
}

}  // namespace kalvero
