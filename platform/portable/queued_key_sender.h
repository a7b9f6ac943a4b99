// What every platform's key sender does alike: check each key string when it
// is sent, hold the keys back, and type all of a tick's keys as one run at
// its end.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/portable/key_notation.h"
#include "schedule/key_sender.h"

namespace kalvero {

class QueuedKeySender : public KeySender {
public:
    KeyFailure Send(std::string_view keys) final;
    KeyFailure EndTick() final;
    void Unprepare() final;

    // The keys of one Send.
    using Segment = std::vector<KeyStroke>;

protected:
    // Types the segments in order as one uninterrupted run; called only with
    // some. A segment the platform cannot type is left out whole, and its
    // reason is part of the failure returned; the rest are typed.
    virtual KeyFailure TypeRun(const std::vector<Segment>& segments) = 0;

    // Adds a reason to a run's failure, after those before it.
    static void AddFailure(KeyFailure& failure, const std::string& reason);

    // The strokes of the segments `refuse` has no reason against, in order;
    // the reasons for the others are added to `failure`.
    using Refusal = std::function<std::optional<std::string>(const Segment&)>;
    static std::vector<KeyStroke> TypableStrokes(const std::vector<Segment>& segments, const Refusal& refuse,
                                                 KeyFailure& failure);

    // Lets go of what Prepare got ready; called after the run of keys that
    // were sent before the schedule was disarmed (the stop key).
    virtual void ReleasePrepared() {}

private:
    std::vector<Segment> pending_;
    bool releaseAfterRun_ = false;
};

}  // namespace kalvero
