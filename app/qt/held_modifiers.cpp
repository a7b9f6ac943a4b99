#include "app/qt/held_modifiers.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace kalvero {

namespace {

struct ModifierKey {
    int key;
    Qt::KeyboardModifier modifier;  // what the key sets while it is down
};

constexpr ModifierKey ModifierKeys[] = {
    {Qt::Key_Shift, Qt::ShiftModifier},   {Qt::Key_Control, Qt::ControlModifier},
    {Qt::Key_Alt, Qt::AltModifier},       {Qt::Key_AltGr, Qt::GroupSwitchModifier},
    {Qt::Key_Meta, Qt::MetaModifier},     {Qt::Key_Super_L, Qt::MetaModifier},
    {Qt::Key_Super_R, Qt::MetaModifier},  {Qt::Key_Hyper_L, Qt::MetaModifier},
    {Qt::Key_Hyper_R, Qt::MetaModifier},
};

}  // namespace

HeldModifiers::HeldModifiers() { QCoreApplication::instance()->installEventFilter(this); }

HeldModifiers::~HeldModifiers() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

// A modifier key goes down and comes up in our windows; any other input
// there tells which modifiers are down, so one let go elsewhere (after the
// window lost the keyboard) is not counted for long. An event passes the
// filter once for each object it goes through: the same answer each time.
bool HeldModifiers::eventFilter(QObject*, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (press || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        for (unsigned i = 0; i < std::size(ModifierKeys); ++i) {
            if (ModifierKeys[i].key != key->key()) continue;
            if (!key->isAutoRepeat()) held_ = press ? held_ | (1u << i) : held_ & ~(1u << i);
            return false;
        }
    }
    if (event->isInputEvent()) {
        const Qt::KeyboardModifiers down = static_cast<const QInputEvent*>(event)->modifiers();
        for (unsigned i = 0; i < std::size(ModifierKeys); ++i) {
            if (!(down & ModifierKeys[i].modifier)) held_ &= ~(1u << i);
        }
    }
    return false;
}

}  // namespace kalvero
