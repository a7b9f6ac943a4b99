// A way of typing keys into the desktop (XTest, a Wayland virtual keyboard,
// SendInput…): only what is its own. It finds each stroke's key and presses
// or releases it, gets ready where it must, and notes where a run's keys
// went; checking the notation, holding a tick's keys back, the lock between
// instances and the one typing loop are the queue's (KeyQueue), which every
// way types through.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/portable/key_notation.h"
#include "schedule/key_problem.h"

namespace kalvero {

class TypingWay {
public:
    virtual ~TypingWay() = default;

    // The keys of one Send, as written and as parsed.
    struct Segment {
        std::string keys;
        std::vector<KeyStroke> strokes;
    };

    // Nothing when keys can be typed this way; otherwise why not, said once,
    // when the way is made.
    const KeyFailure& Unavailable() const { return unavailable_; }

    // Types the segments in order as one uninterrupted run; called with
    // some, only where keys can be typed, under the typing lock. A segment
    // the way cannot type is left out whole, and its reason is part of the
    // failure returned; the rest are typed.
    virtual KeyFailure TypeRun(const std::vector<Segment>& segments) = 0;

    // Why keys read from valid notation cannot be typed this way, as far as
    // can be told before typing (a character the layout lacks), or nothing.
    virtual KeyFailure CheckLayout(const std::vector<KeyStroke>& strokes) const {
        (void)strokes;
        return std::nullopt;
    }

    // The schedule was armed with `keys`: what the way must get ready first
    // (a layout of its own, the desktop's permission) it gets now, while the
    // user is at the screen. Refresh: the channel changed while armed, and
    // what needs nothing granted is got ready again.
    virtual KeyFailure GetReady(const std::vector<std::string>& keys) {
        (void)keys;
        return std::nullopt;
    }
    virtual KeyFailure Refresh(const std::vector<std::string>& keys) {
        (void)keys;
        return std::nullopt;
    }
    // Lets go of what GetReady got, once the schedule is disarmed.
    virtual void ReleasePrepared() {}
    // A trigger's keys follow within a few tens of milliseconds.
    virtual void KeysComing() {}

    // Where the last run's keys went, when that cannot have been the TV
    // application (no window, Kalvero's own, a program that drops them).
    const std::optional<KeyProblem>& WentAstray() const { return astray_; }

    // The one typing loop, which every way types through. A stroke as a
    // way types it, in its own numbering of keys (a keycode, a keysym, a
    // virtual key): the key, and the modifier keys held around it in the
    // order they are pressed. `state` is the modifier state those keys
    // make, for a way that sends it besides the keys.
    struct PlannedKey {
        std::uint32_t key = 0;
        std::vector<std::uint32_t> held;
        std::uint32_t state = 0;
    };
    // For each press, its held keys go down in order, its key goes down and
    // up, the held keys come up in reverse. `key` is the way's primitive
    // (press or release one key); `state`, where given, hears the modifier
    // state after the held keys go down and 0 after they come up.
    static void TypePresses(const std::vector<PlannedKey>& presses,
                            const std::function<void(std::uint32_t key, bool down)>& key,
                            const std::function<void(std::uint32_t state)>& state = {});

    // What the user holds down that would change what our keys give: the
    // modifier keys (in the way's numbering) and Caps Lock, which is on.
    struct UserHeld {
        std::vector<std::uint32_t> modifiers;
        bool capsLock = false;
    };
    // Types `run` with what the user holds let go before it and held again
    // after it, so the user's keyboard is as it was.
    static void TypeWithUserHeldLetGo(const UserHeld& held,
                                      const std::function<void(std::uint32_t key, bool down)>& key,
                                      const std::function<void(bool on)>& capsLock,
                                      const std::function<void()>& run);

    // Adds a reason to a run's failure, after those before it.
    static void AddFailure(KeyFailure& failure, KeyProblem reason);

    // The presses of the segments `plan` finds a key for every stroke of,
    // in order; `plan` adds a segment's presses to its second argument or
    // says why the segment cannot be typed, and those reasons are added to
    // `failure`.
    using Planner = std::function<std::optional<KeyProblem>(const Segment&, std::vector<PlannedKey>&)>;
    static std::vector<PlannedKey> PlanRun(const std::vector<Segment>& segments, const Planner& plan,
                                         KeyFailure& failure);

    // The queue's lock, lent to the way for keys it types outside a run;
    // set by the queue the way is given to.
    using LockHolder = std::function<void(const std::function<void()>& keys)>;
    void LendLock(LockHolder hold) { hold_ = std::move(hold); }

protected:
    // The way found that it cannot type here: every run and every arming
    // then fails with `why`.
    void SetUnavailable(KeyProblem why) { unavailable_ = KeyProblems{std::move(why)}; }
    void SetUnavailable(KeyProblems why) { unavailable_ = std::move(why); }

    // Where a run's keys went once typed: to no window, to Kalvero's own, or
    // to another. `dropped` says why that other window will not see them,
    // where the platform can tell (Windows keeps keys from a program with
    // higher rights). The keys are typed all the same.
    enum class KeysWent { Elsewhere, Nowhere, OwnWindow, PartlyElsewhere };
    void NoteWhereTyped(KeysWent where, std::optional<KeyProblem> dropped = std::nullopt);

    // Types `keys` holding the lock a run holds, so no other instance's run
    // comes between them.
    void TypeOutsideRun(const std::function<void()>& keys) {
        if (hold_) hold_(keys);
        else keys();
    }

private:
    KeyFailure unavailable_;
    std::optional<KeyProblem> astray_;
    LockHolder hold_;
};

}  // namespace kalvero
