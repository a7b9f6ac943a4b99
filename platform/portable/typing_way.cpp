/*
 * Turns segments of strokes into one flat list of key presses and plays them through callbacks the
 * caller supplies, so nothing here reaches a keyboard by itself. PlanRun builds the list in the
 * form TypePresses takes. NoteWhereTyped alone changes the object; the rest work on their
 * arguments.
 */
#include "platform/portable/typing_way.h"

#include <utility>

namespace kalvero {

void TypingWay::TypePresses(const std::vector<PlannedKey>& presses, const std::function<void(std::uint32_t, bool)>& key,
                            const std::function<void(std::uint32_t)>& state) {
    for (const PlannedKey& press : presses) {
        for (std::uint32_t held : press.held) key(held, true);
        // A press whose state is 0 reports none, neither here nor after its held keys come up.
        if (state && press.state) state(press.state);
        key(press.key, true);
        key(press.key, false);
        for (auto it = press.held.rbegin(); it != press.held.rend(); ++it) key(*it, false);
        if (state && press.state) state(0);
    }
}

void TypingWay::TypeWithUserHeldLetGo(const UserHeld& held, const std::function<void(std::uint32_t, bool)>& key,
                                      const std::function<void(bool)>& capsLock, const std::function<void()>& run) {
    for (std::uint32_t modifier : held.modifiers) key(modifier, false);
    // Switched after the modifiers are released and, below, before they return, so neither switch
    // happens under a held modifier.
    if (held.capsLock) capsLock(false);
    run();
    if (held.capsLock) capsLock(true);
    for (std::uint32_t modifier : held.modifiers) key(modifier, true);
}

void TypingWay::NoteWhereTyped(KeysWent where, std::optional<KeyProblem> dropped) {
    // The first match wins: Nowhere outranks `dropped`, which outranks OwnWindow.
    if (where == KeysWent::Nowhere) {
        astray_ = KeyProblem{KeyProblem::What::NoFocus};
    } else if (dropped) {
        astray_ = std::move(dropped);
    } else if (where == KeysWent::OwnWindow) {
        astray_ = KeyProblem{KeyProblem::What::OwnWindow};
    } else if (where == KeysWent::PartlyElsewhere) {
        astray_ = KeyProblem{KeyProblem::What::FocusMovedDuringRun};
    } else {
        astray_.reset();
    }
}

void TypingWay::AddFailure(KeyFailure& failure, KeyProblem reason) {
    if (!failure) failure.emplace();
    failure->push_back(std::move(reason));
}

std::vector<TypingWay::PlannedKey> TypingWay::PlanRun(const std::vector<Segment>& segments, const Planner& plan,
                                                      KeyFailure& failure) {
    std::vector<PlannedKey> presses;
    for (const Segment& segment : segments) {
        // Fresh for each segment, so presses planned before a refusal are discarded: with the
        // second of three refused, only the first and third are returned.
        std::vector<PlannedKey> planned;
        if (auto refused = plan(segment, planned)) {
            AddFailure(failure, std::move(*refused));
        } else {
            presses.insert(presses.end(), planned.begin(), planned.end());
        }
    }
    return presses;
}

}  // namespace kalvero
