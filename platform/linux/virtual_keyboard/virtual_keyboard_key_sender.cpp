#include "platform/linux/virtual_keyboard/virtual_keyboard_key_sender.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <string_view>

#include "platform/linux/keys/keysym.h"
#include "platform/linux/virtual_keyboard/own_keymap.h"
#include "platform/linux/wayland/wayland_client.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace kalvero {

namespace {

// The key states of wl_keyboard, which the virtual keyboard shares.
constexpr std::uint32_t Released = WL_KEYBOARD_KEY_STATE_RELEASED;
constexpr std::uint32_t Pressed = WL_KEYBOARD_KEY_STATE_PRESSED;

// Mod3 among X's eight modifiers, which every layout has; ours puts no key
// on it.
constexpr std::uint32_t UnusedModifierMask = 1u << 5;

// Each segment is typed whole or not at all: its keys go into the layout,
// or it says which one found no free key.
std::optional<KeyProblem> AddToKeymap(OwnKeymap& keymap, const std::vector<KeyStroke>& strokes) {
    for (const KeyStroke& stroke : strokes) {
        if (!keymap.Add(KeySymOf(stroke))) return StrokeProblem(KeyProblem::What::NoFreeKeyFor, stroke);
    }
    return std::nullopt;
}

}  // namespace

struct VirtualKeyboardKeySender::Connection {
    WaylandClient client;
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    OwnKeymap keymap;
    OwnKeymap::Compiled uploaded;

    ~Connection() {
        if (keyboard) zwp_virtual_keyboard_v1_destroy(keyboard);
        if (manager) zwp_virtual_keyboard_manager_v1_destroy(manager);
        if (seat) wl_seat_destroy(seat);
    }

    void Bind(wl_registry* registry, std::uint32_t name, std::string_view interface) {
        // The first seat: a desktop session has one.
        if (interface == wl_seat_interface.name && !seat) {
            seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (interface == zwp_virtual_keyboard_manager_v1_interface.name && !manager) {
            manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
                wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
        }
    }

    // Milliseconds on one clock for every key of this keyboard.
    static std::uint32_t Now() {
        using namespace std::chrono;
        return static_cast<std::uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    bool Broken() const { return client.Broken(); }

    // Hands the compositor the layout, through a memory file it maps.
    bool Upload() {
        OwnKeymap::Compiled compiled = keymap.Compile();
        if (compiled.text.empty()) return false;
        const int fd = memfd_create("kalvero-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0) return false;
        const std::size_t size = compiled.text.size() + 1;  // with its terminating zero
        bool written = write(fd, compiled.text.c_str(), size) == static_cast<ssize_t>(size);
        if (written) {
            fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
            zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                           static_cast<std::uint32_t>(size));
            uploaded = std::move(compiled);
        }
        close(fd);
        return written;
    }

    void Key(std::uint32_t code, std::uint32_t state) { zwp_virtual_keyboard_v1_key(keyboard, Now(), code, state); }
    void Modifiers(std::uint32_t depressed) { zwp_virtual_keyboard_v1_modifiers(keyboard, depressed, 0, 0, 0); }
};

VirtualKeyboardKeySender::VirtualKeyboardKeySender() : wayland_(std::make_unique<Connection>()) {
    Connection& w = *wayland_;
    if (!w.client.Connected()) {
        SetUnavailable({KeyProblem::What::NoWaylandDisplay});
        return;
    }
    w.client.ReadGlobals([&w](wl_registry* registry, std::uint32_t name, std::string_view interface,
                              std::uint32_t) { w.Bind(registry, name, interface); });
    if (!wayland_->manager) {
        SetUnavailable({KeyProblem::What::NoVirtualKeyboard});
    } else if (!wayland_->seat) {
        SetUnavailable({KeyProblem::What::NoSeat});
    }
}

VirtualKeyboardKeySender::~VirtualKeyboardKeySender() = default;

void VirtualKeyboardKeySender::Tick(bool) {
    wayland_->client.ReadWithoutWaiting();
}

KeyFailure VirtualKeyboardKeySender::GetReady(const std::vector<std::string>& keys) {
    Connection& w = *wayland_;
    bool full = false;
    for (const std::string& text : keys) {
        const ParsedKeys parsed = ParseTypableKeys(text);
        for (const KeyStroke& stroke : parsed.strokes) full |= !w.keymap.Add(KeySymOf(stroke));
    }
    if (!w.keyboard) w.keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(w.manager, w.seat);
    if (w.keymap.Changed() && !w.Upload()) return Failure({KeyProblem::What::CannotMakeLayout});
    // The compositor has the keyboard and its layout before the user leaves.
    w.client.Roundtrip();
    if (w.Broken()) return Failure({KeyProblem::What::CompositorClosed});
    if (full) return Failure({KeyProblem::What::TooManyDifferentCharacters});
    return std::nullopt;
}

// The compositor makes a keyboard the seat's, and sends every client its
// layout, when the keyboard's state changes: a key, or its modifiers. A
// receiver that first takes in our layout at the trigger's first key types
// it several milliseconds late (measured on sway: 8 ms against 1.5 ms for
// the next key). So ahead of the trigger our keyboard holds Mod3, which
// our layout gives no meaning, and lets it go: the focused window sees the
// modifiers come and go, and no key.
void VirtualKeyboardKeySender::KeysComing() {
    Connection& w = *wayland_;
    if (!w.keyboard || w.Broken()) return;
    w.Modifiers(UnusedModifierMask);
    w.Modifiers(0);
    wl_display_flush(w.client.Display());
}

KeyFailure VirtualKeyboardKeySender::TypeRun(const std::vector<Segment>& segments) {
    Connection& w = *wayland_;
    if (w.Broken()) return Failure({KeyProblem::What::CompositorClosed});
    Tick(true);
    if (!w.keyboard) w.keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(w.manager, w.seat);

    // Each segment is typed whole or not at all. A key missing from the
    // layout (the channel text changed and nobody told us) is added now;
    // a receiver may read such a late layout too late for the first keys.
    KeyFailure failure;
    std::vector<Segment> typable;
    for (const Segment& segment : segments) {
        if (auto lacking = AddToKeymap(w.keymap, segment.strokes)) {
            AddFailure(failure, std::move(*lacking));
        } else {
            typable.push_back(segment);
        }
    }
    if (typable.empty()) return failure;
    if (w.keymap.Changed()) {
        if (!w.Upload()) return Failure({KeyProblem::What::CannotMakeLayout});
        w.client.Roundtrip();
    }
    // Every key is in the uploaded layout now. Modifiers go both as keys
    // and as state, which some compositors do not work out from the keys.
    const OwnKeymap::Compiled& layout = w.uploaded;
    const std::vector<PlannedKey> presses = PlanRun(
        typable,
        [&w, &layout](const Segment& segment, std::vector<PlannedKey>& planned) -> std::optional<KeyProblem> {
            for (const KeyStroke& stroke : segment.strokes) {
                const OwnKeyPlace place = *w.keymap.Find(KeySymOf(stroke));
                PlannedKey press{place.code, {}, 0};
                for (std::uint32_t modifier : HeldModifiers(stroke, place.shifted)) {
                    press.held.push_back(w.keymap.Find(modifier)->code);
                    press.state |= layout.MaskOf(modifier);
                }
                planned.push_back(std::move(press));
            }
            return std::nullopt;
        },
        failure);

    // Our keyboard has a state of its own: what the user holds on theirs
    // does not change what arrives.
    TypePresses(
        presses, [&w](std::uint32_t code, bool down) { w.Key(code, down ? Pressed : Released); },
        [&w](std::uint32_t state) { w.Modifiers(state); });
    // The compositor has handled every key before another instance may
    // type.
    w.client.Roundtrip();
    if (w.Broken()) {
        AddFailure(failure, {KeyProblem::What::CompositorRefused});
    }
    return failure;
}

}  // namespace kalvero
