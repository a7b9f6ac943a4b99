/*
 * Types key strokes into KDE Plasma as key codes over a Wayland connection. The constructor
 * connects, binds the fake input global, authenticates and then reads the seat's layout, stopping
 * at the first step that fails and giving the reason to SetUnavailable. TypeRun refreshes the
 * layout, turns segments into key codes with the modifiers held around them, sends them and waits
 * for the compositor. Connection holds what these steps share; its layout stays null when the
 * constructor stopped early.
 */
#include "platform/linux/kde_fake_input/kde_fake_input_key_sender.h"

#include <wayland-client.h>

#include <string_view>

#include "fake-input-client-protocol.h"
#include "platform/linux/keys/keysym.h"
#include "platform/linux/wayland/seat_layout.h"
#include "platform/linux/wayland/wayland_client.h"

namespace kalvero {

namespace {

constexpr std::uint32_t Released = WL_KEYBOARD_KEY_STATE_RELEASED;
constexpr std::uint32_t Pressed = WL_KEYBOARD_KEY_STATE_PRESSED;
// keyboard_key came with the fourth version.
constexpr std::uint32_t KeyboardVersion = 4;

}  // namespace

struct KdeFakeInputKeySender::Connection {
    WaylandClient client;
    org_kde_kwin_fake_input* fakeInput = nullptr;
    std::uint32_t version = 0;
    std::unique_ptr<SeatLayout> layout;

    // Runs before the members are destroyed, so the proxy goes while the client it belongs to
    // still exists.
    ~Connection() {
        if (fakeInput) org_kde_kwin_fake_input_destroy(fakeInput);
    }

    void Bind(wl_registry* registry, std::uint32_t name, std::string_view interface, std::uint32_t offered) {
        if (interface == org_kde_kwin_fake_input_interface.name && !fakeInput) {
            // Noted even when too old to bind, so the constructor can tell two cases apart: an
            // offer of 3 leaves version 3 and fakeInput null (FakeInputTooOld), no offer leaves 0
            // (NoFakeInput). An offer of 5 is bound at 4.
            version = offered;
            if (version >= KeyboardVersion) {
                fakeInput = static_cast<org_kde_kwin_fake_input*>(
                    wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, KeyboardVersion));
            }
        }
    }

    void Key(std::uint32_t code, std::uint32_t state) { org_kde_kwin_fake_input_keyboard_key(fakeInput, code, state); }
};

KdeFakeInputKeySender::KdeFakeInputKeySender(const std::string& purpose) : wayland_(std::make_unique<Connection>()) {
    Connection& w = *wayland_;
    if (!w.client.Connected()) {
        SetUnavailable({KeyProblem::What::NoWaylandDisplay});
        return;
    }
    w.client.ReadGlobals([&w](wl_registry* registry, std::uint32_t name, std::string_view interface,
                              std::uint32_t version) { w.Bind(registry, name, interface, version); });
    if (!w.fakeInput) {
        SetUnavailable({w.version ? KeyProblem::What::FakeInputTooOld : KeyProblem::What::NoFakeInput});
        return;
    }
    org_kde_kwin_fake_input_authenticate(w.fakeInput, "Kalvero", purpose.c_str());
    w.layout = std::make_unique<SeatLayout>();
    if (!w.layout->Known()) SetUnavailable({KeyProblem::What::LayoutNotTold});
}

KdeFakeInputKeySender::~KdeFakeInputKeySender() = default;

void KdeFakeInputKeySender::Tick(bool) {
    wayland_->client.ReadWithoutWaiting();
    if (wayland_->layout) wayland_->layout->Poll();
}

KeyFailure KdeFakeInputKeySender::CheckLayout(const std::vector<KeyStroke>& strokes) const {
    // Without a layout no key can be judged lacking; the constructor has then already set why
    // typing is unavailable.
    if (!wayland_->layout) return std::nullopt;
    return FailureIf(wayland_->layout->LackingKey(strokes));
}

KeyFailure KdeFakeInputKeySender::GetReady(const std::vector<std::string>& keys) {
    for (const std::string& text : keys) {
        if (auto lacking = CheckLayout(ParseTypableKeys(text).strokes)) return lacking;
    }
    return std::nullopt;
}

KeyFailure KdeFakeInputKeySender::TypeRun(const std::vector<Segment>& segments) {
    Connection& w = *wayland_;
    if (w.client.Broken()) return Failure({KeyProblem::What::CompositorClosed});
    // Reads what the compositor has sent before the keys are planned; the argument is ignored
    // here.
    Tick(true);
    const SeatLayout& layout = *w.layout;

    KeyFailure failure;
    const std::vector<PlannedKey> presses = PlanRun(
        segments,
        [&layout](const Segment& segment, std::vector<PlannedKey>& planned) -> std::optional<KeyProblem> {
            if (auto lacking = layout.LackingKey(segment.strokes)) return lacking;
            for (const KeyStroke& stroke : segment.strokes) {
                // Place is dereferenced unchecked: this relies on LackingKey having returned above
                // for a stroke the layout cannot place.
                const LayoutKey key = *layout.Place(stroke);
                PlannedKey press{key.code, {}, 0};
                // A Control stroke whose key needs Shift yields Shift_L, then Control_L, each
                // turned into this layout's key code.
                for (std::uint32_t modifier : HeldModifiers(stroke, key.shift, key.level3)) {
                    if (auto code = layout.KeyOf(modifier)) press.held.push_back(*code);
                }
                planned.push_back(std::move(press));
            }
            return std::nullopt;
        },
        failure);
    if (presses.empty()) return failure;

    TypePresses(presses, [&w](std::uint32_t code, bool down) { w.Key(code, down ? Pressed : Released); });
    // KWin has handled every key before another instance may type.
    w.client.Roundtrip();
    if (w.client.Broken()) {
        AddFailure(failure, {KeyProblem::What::CompositorRefused});
    }
    return failure;
}

}  // namespace kalvero
