// Which Kalvero processes run on this machine, whoever's they are: a
// process by its id and the time it started (the kernel's count of clock
// ticks since boot), so that an id used again by another process is not
// taken for the one that told.
#pragma once

#include <string>

#include "platform/portable/evening_board.h"

namespace kalvero {

class RunningInstances : public Instances {
public:
    std::string Own() const override;
    bool Runs(const std::string& who) const override;
};

// The name the kernel keeps for process `pid` ("Kalvero"), or empty where
// there is none.
std::string ProcessName(long pid);

}  // namespace kalvero
