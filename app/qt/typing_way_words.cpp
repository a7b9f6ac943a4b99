#include "app/qt/typing_way_words.h"

#include "app/desktop_labels.h"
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
            // Its labels are quoted as GNOME shows them, from its catalogue.
            if (way.Asking()) {
                const DesktopLabels gnome("/usr/share/locale", "xdg-desktop-portal-gnome", ChosenLanguage());
                // Translators: {title}, {switch} and {share} are GNOME's own
                // labels, put in as GNOME shows them in the user's language;
                // only the quotation marks around them are yours.
                return Tr("Keys are typed through the desktop portal's remote desktop. The desktop is asking now: on "
                          "GNOME its dialog is titled “{title}” and does not name Kalvero; switch “{switch}” on, then "
                          "click “{share}”.",
                          {{"title", gnome.Label("Remote desktop")},
                           {"switch", gnome.Label("Allow remote interaction")},
                           {"share", gnome.Label("_Share")}});
            }
            return Tr("Keys are typed through the desktop portal's remote desktop: the desktop asks for permission "
                      "when you click Enable.");
    }
    return {};
}

}  // namespace kalvero
