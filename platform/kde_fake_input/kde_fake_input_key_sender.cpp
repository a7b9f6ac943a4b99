/*
 * Types key strokes into KWin through its fake input protocol, using the keys of the seat's
 * current layout. The constructor connects, binds the interface, authenticates and loads the
 * layout; the first step that fails leaves its reason in unavailable_, which Prepare and TypeRun
 * return before doing anything else. TypeRun refreshes the layout, drops the segments the layout
 * cannot type, then presses and releases the rest under a typing lock. Problems are gathered into
 * one message while the typable segments still go out.
 */
#include "platform/kde_fake_input/kde_fake_input_key_sender.h"

#include <wayland-client.h>

#include <cstring>

#include "fake-input-client-protocol.h"
#include "platform/keysym.h"
#include "platform/wayland/seat_layout.h"
#include "platform/wayland/typing_lock.h"
#include "platform/wayland/wayland_events.h"

namespace kalvero {

namespace {

// wl_keyboard's state numbers, passed on unchanged as the state argument of keyboard_key.
constexpr std::uint32_t Released = WL_KEYBOARD_KEY_STATE_RELEASED;
constexpr std::uint32_t Pressed = WL_KEYBOARD_KEY_STATE_PRESSED;
// keyboard_key came with the fourth version.
constexpr std::uint32_t KeyboardVersion = 4;
constexpr std::uint32_t Level3ShiftKeySym = 0xfe03;  // ISO_Level3_Shift, AltGr

}  // namespace

struct KdeFakeInputKeySender::Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    org_kde_kwin_fake_input* fakeInput = nullptr;
    std::uint32_t version = 0;
    std::unique_ptr<SeatLayout> layout;
    TypingLock lock;

    // Proxies go before the display they belong to. The null checks matter because the constructor
    // can stop after any of its steps.
    ~Connection() {
        if (fakeInput) org_kde_kwin_fake_input_destroy(fakeInput);
        if (registry) wl_registry_destroy(registry);
        if (display) wl_display_disconnect(display);
    }

    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* self = static_cast<Connection*>(data);
        if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !self->fakeInput) {
            // Noted even when too old to bind, so the constructor can tell an old KWin from a
            // compositor without the interface.
            self->version = version;
            if (version >= KeyboardVersion) {
                // Binds version 4 even where the compositor offers a higher one, so it is held to
                // the version asked for here.
                self->fakeInput = static_cast<org_kde_kwin_fake_input*>(
                    wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, KeyboardVersion));
            }
        }
    }
    // libwayland calls the listener's entry for each event without a null check, so this one must
    // exist though it does nothing.
    static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

    void Key(std::uint32_t code, std::uint32_t state) { org_kde_kwin_fake_input_keyboard_key(fakeInput, code, state); }
};

KdeFakeInputKeySender::KdeFakeInputKeySender() : wayland_(std::make_unique<Connection>()) {
    Connection& w = *wayland_;
    w.display = wl_display_connect(nullptr);
    if (!w.display) {
        unavailable_ = "there is no Wayland display to type into";
        return;
    }
    w.registry = wl_display_get_registry(w.display);
    // Static because libwayland keeps the pointer and does not copy the struct.
    static const wl_registry_listener listener = {Connection::Global, Connection::GlobalRemove};
    wl_registry_add_listener(w.registry, &listener, &w);
    // The registry's globals are announced before the roundtrip's own reply, so after it a null
    // fakeInput means that no usable one was offered.
    wl_display_roundtrip(w.display);
    if (!w.fakeInput) {
        unavailable_ = w.version ? "KWin's fake input is too old to type keys"
                                 : "the compositor offers no KDE fake input (KWin offers it to installed programs "
                                   "whose desktop entry asks for it)";
        return;
    }
    org_kde_kwin_fake_input_authenticate(w.fakeInput, "Kalvero",
                                         "types the TV application's recording keys at the times you set");
    w.layout = std::make_unique<SeatLayout>();
    if (!w.layout->Known()) unavailable_ = "the compositor did not tell the keyboard layout";
}

KdeFakeInputKeySender::~KdeFakeInputKeySender() = default;

void KdeFakeInputKeySender::Tick(bool) {
    // Either pointer is null when the constructor stopped early, and Tick may still be called
    // then.
    if (wayland_->display) ReadWithoutWaiting(wayland_->display);
    if (wayland_->layout) wayland_->layout->Poll();
}

KeyFailure KdeFakeInputKeySender::Check(std::string_view keys) const {
    // Without a layout there is nothing to check against; Prepare and TypeRun report the reason
    // from unavailable_ themselves.
    if (!wayland_->layout) return std::nullopt;
    return wayland_->layout->LackingKey(ParseTypableKeys(keys).strokes);
}

KeyFailure KdeFakeInputKeySender::Prepare(const std::vector<std::string>& keys) {
    if (!unavailable_.empty()) return unavailable_;
    for (const std::string& text : keys) {
        // Stops at the first text with a lacking key, unlike TypeRun, which joins the problems of
        // all its segments.
        if (auto lacking = Check(text)) return lacking;
    }
    return std::nullopt;
}

KeyFailure KdeFakeInputKeySender::TypeRun(const std::vector<Segment>& segments) {
    if (!unavailable_.empty()) return unavailable_;
    Connection& w = *wayland_;
    // A Wayland connection does not recover from an error, so nothing could be typed over it any
    // more.
    if (wl_display_get_error(w.display)) return std::string("the compositor closed the connection");
    // Brings the layout up to date before the strokes are checked and placed. It is not polled
    // again below, so both steps see the same layout.
    Tick(true);
    const SeatLayout& layout = *w.layout;

    KeyFailure failure;
    std::vector<KeyStroke> strokes;
    for (const Segment& segment : segments) {
        if (auto lacking = layout.LackingKey(segment)) {
            // A segment is typed whole or not at all. Two segments with lacking keys give both
            // messages joined by "; ".
            failure = failure ? *failure + "; " + *lacking : *lacking;
        } else {
            strokes.insert(strokes.end(), segment.begin(), segment.end());
        }
    }
    if (strokes.empty()) return failure;

    const auto modifier = [&](std::uint32_t keysym) { return layout.KeyOf(keysym); };
    {
        const TypingLock::Run run(w.lock);
        for (const KeyStroke& stroke : strokes) {
            // Dereferenced unchecked: strokes holds only segments for which LackingKey found
            // nothing to report.
            const LayoutKey key = *layout.Place(stroke);
            std::vector<std::uint32_t> hold;
            const auto add = [&](std::optional<std::uint32_t> code) {
                if (code) hold.push_back(*code);
            };
            // Shift is added once, whether the layout needs it for the character, the stroke asks
            // for it, or both.
            if (key.shift || (stroke.modifiers & ShiftModifier)) add(modifier(ShiftKeySym));
            if (key.level3) add(modifier(Level3ShiftKeySym));
            if (stroke.modifiers & ControlModifier) add(modifier(ControlKeySym));
            if (stroke.modifiers & AltModifier) add(modifier(AltKeySym));
            for (std::uint32_t code : hold) w.Key(code, Pressed);
            w.Key(key.code, Pressed);
            w.Key(key.code, Released);
            // Released in reverse order. Control and Shift with a key goes Shift down, Control
            // down, key down, key up, Control up, Shift up.
            for (auto it = hold.rbegin(); it != hold.rend(); ++it) w.Key(*it, Released);
        }
        // KWin has handled every key before another instance may type.
        wl_display_roundtrip(w.display);
    }
    // A refusal shows only now, since the requests themselves return nothing; the roundtrip has
    // read any error the compositor sent.
    if (wl_display_get_error(w.display)) {
        const std::string refused = "the compositor refused the keys and closed the connection";
        failure = failure ? *failure + "; " + refused : refused;
    }
    return failure;
}

}  // namespace kalvero
