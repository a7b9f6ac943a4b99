// What every platform's key sender does alike: check each key string when it
// is sent, hold the keys back, and type all of a tick's keys as one run at
// its end, through the one typing loop. A way of typing supplies only what
// is its own: finding each stroke's key, and pressing or releasing one key.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/portable/key_notation.h"
#include "platform/portable/typing_lock.h"
#include "schedule/key_sender.h"

namespace kalvero {

// How long a run waits for another instance's to end. A run takes
// milliseconds; one held longer belongs to an instance that hangs, and the
// run goes ahead without the lock: late keys are worse than mixed ones.
inline constexpr std::chrono::milliseconds TypingLockTimeout{2000};

class QueuedKeySender : public KeySender {
public:
    // `lock` keeps this instance's runs apart from other instances'.
    // (`lockTimeout` is shorter only in tests.)
    explicit QueuedKeySender(std::unique_ptr<TypingLock> lock = std::make_unique<NoTypingLock>(),
                             std::chrono::milliseconds lockTimeout = TypingLockTimeout)
        : lock_(std::move(lock)), lockTimeout_(lockTimeout) {}

    KeyFailure Send(std::string_view keys) final;
    KeyFailure EndTick() final;
    // The notation first, then what the way of typing can tell.
    KeyFailure Check(std::string_view keys) const final;
    KeyFailure Prepare(const std::vector<std::string>& keys) final;
    void Unprepare() final;
    // Where the last run went, as the way of typing noted it, and whether
    // it had to go ahead without waiting any longer for another instance's.
    KeyFailure Misdirected() override;

    // Nothing when keys can be typed this way; otherwise why not.
    const KeyFailure& Unavailable() const { return unavailable_; }

    // The keys of one Send, as written and as parsed.
    struct Segment {
        std::string keys;
        std::vector<KeyStroke> strokes;
    };

    // One stroke as a way of typing types it, in its own numbering of keys
    // (a keycode, a keysym, a virtual key): the key, and the modifier keys
    // held around it in the order they are pressed. `state` is the modifier
    // state those keys make, for a way that sends it besides the keys.
    struct PlannedKey {
        std::uint32_t key = 0;
        std::vector<std::uint32_t> held;
        std::uint32_t state = 0;
    };

    // The one typing loop: for each press, its held keys go down in order,
    // its key goes down and up, the held keys come up in reverse. `key` is
    // the way's primitive (press or release one key); `state`, where given,
    // hears the modifier state after the held keys go down and 0 after they
    // come up, for presses that have one.
    static void TypePresses(const std::vector<PlannedKey>& presses,
                            const std::function<void(std::uint32_t key, bool down)>& key,
                            const std::function<void(std::uint32_t state)>& state = {});

    // What the user holds down that would change what our keys give: the
    // modifier keys (in the way's numbering) and Caps Lock, which is on.
    struct UserHeld {
        std::vector<std::uint32_t> modifiers;
        bool capsLock = false;
    };

    // Types `run` with what the user holds let go: the held modifiers come
    // up and Caps Lock goes off before it, and after it Caps Lock goes on
    // and the modifiers go down again, so the user's keyboard is as it was.
    // `key` is the way's primitive; `capsLock(on)` sets Caps Lock.
    static void TypeWithUserHeldLetGo(const UserHeld& held,
                                      const std::function<void(std::uint32_t key, bool down)>& key,
                                      const std::function<void(bool on)>& capsLock,
                                      const std::function<void()>& run);

protected:
    // Holds the typing lock for as long as it lives, once taken or waited
    // for as long as TypingLockTimeout. EndTick holds it around every run;
    // a way of typing holds it around keys it types outside a run.
    class TypingHold {
    public:
        TypingHold(TypingLock& lock, std::chrono::milliseconds timeout);
        ~TypingHold();
        TypingHold(const TypingHold&) = delete;
        TypingHold& operator=(const TypingHold&) = delete;
        bool Held() const { return held_; }

    private:
        TypingLock& lock_;
        bool held_ = false;
    };
    TypingHold HoldTyping() { return TypingHold(*lock_, lockTimeout_); }

    // The way of typing found that it cannot type here; said once, when it
    // is made. Every run and every Prepare then fails with `why`.
    void SetUnavailable(KeyProblem why) { unavailable_ = KeyProblems{std::move(why)}; }
    void SetUnavailable(KeyProblems why) { unavailable_ = std::move(why); }

    // Types the segments in order as one uninterrupted run; called only with
    // some, and only where keys can be typed. A segment the platform cannot
    // type is left out whole, and its reason is part of the failure
    // returned; the rest are typed.
    virtual KeyFailure TypeRun(const std::vector<Segment>& segments) = 0;

    // Why keys read from valid notation cannot be typed this way, as far as
    // can be told before typing (a character the layout lacks), or nothing.
    virtual KeyFailure CheckLayout(const std::vector<KeyStroke>& strokes) const {
        (void)strokes;
        return std::nullopt;
    }

    // What Prepare does where keys can be typed.
    virtual KeyFailure GetReady(const std::vector<std::string>& keys) {
        (void)keys;
        return std::nullopt;
    }

    // Lets go of what Prepare got ready, once the schedule is disarmed
    // (after the stop key's run, which the tick types first).
    virtual void ReleasePrepared() {}

    // Where a run's keys went once typed: to no window, to Kalvero's own,
    // or to another. `dropped` says why that other window will not see
    // them, where the platform can tell (Windows keeps keys from a program
    // with higher rights). The keys are typed all the same.
    enum class KeysWent { Elsewhere, Nowhere, OwnWindow };
    void NoteWhereTyped(KeysWent where, std::optional<KeyProblem> dropped = std::nullopt);

    // Adds a reason to a run's failure, after those before it.
    static void AddFailure(KeyFailure& failure, KeyProblem reason);

    // The presses of the segments `plan` finds a key for every stroke of,
    // in order; `plan` adds a segment's presses to its second argument or
    // says why the segment cannot be typed, and those reasons are added to
    // `failure`.
    using Planner = std::function<std::optional<KeyProblem>(const Segment&, std::vector<PlannedKey>&)>;
    static std::vector<PlannedKey> PlanRun(const std::vector<Segment>& segments, const Planner& plan,
                                         KeyFailure& failure);

private:
    std::unique_ptr<TypingLock> lock_;
    std::chrono::milliseconds lockTimeout_;
    KeyFailure unavailable_;
    std::optional<KeyProblem> misdirected_;
    bool lockWaitedOut_ = false;  // the last run went ahead without the lock
    std::vector<Segment> pending_;
};

}  // namespace kalvero
