/*
 * Puts the way of typing that a key sender reports at the moment of the call into one translated
 * sentence; nothing is kept, so words fetched earlier go stale once the way or its open question
 * changes.
 */
#include "app/qt/typing_way_words.h"

#include "app/words.h"

namespace kalvero {

std::string TypingWayWords(const DesktopKeySender& way) {
    const std::optional<TypingWayKind> typing = way.Way();
    if (!typing) return Tr("Keys cannot be typed on this desktop.");
    switch (*typing) {
        case TypingWayKind::XTest: return Tr("Keys are typed through XTest.");
        case TypingWayKind::XTestOnXWayland:
            return Tr("Keys are typed through XTest on XWayland: they reach X applications only.");
        case TypingWayKind::VirtualKeyboard: return Tr("Keys are typed through a Wayland virtual keyboard.");
        case TypingWayKind::KdeFakeInput: return Tr("Keys are typed through KDE's fake input, in your first keyboard layout.");
        case TypingWayKind::Portal:
            // GNOME's dialog does not say who asks, and its switch is off.
            if (way.Asking())
                return Tr("Keys are typed through the desktop portal's remote desktop. The desktop is asking now: on "
                          "GNOME its dialog is titled \"Remote desktop\" and does not name Kalvero; switch \"Allow "
                          "remote interaction\" on, then click Share.");
            return Tr("Keys are typed through the desktop portal's remote desktop: the desktop asks for permission "
                      "when you click Enable.");
    }
    // Reached only by a value outside the enumerators above, since those cases all return. There
    // is no default label, so a compiler that warns of unhandled enumerators can point here when a
    // kind is added.
    return {};
}

}  // namespace kalvero
