// Which Kalvero processes run in this session: a process by its id and the
// time it was made, so that an id used again by another process is not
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

}  // namespace kalvero
