// Which modifier keys the user holds down in Kalvero's windows, from the
// key events they get. Where the desktop tells a client nothing of the
// keyboard once its window has lost it (Wayland), a modifier pressed here
// and not let go here is still held as the window goes: the Alt of
// Alt+Tab, whose switcher stays until it is let go.
#pragma once

#include <QObject>

namespace kalvero {

class HeldModifiers : public QObject {
public:
    // Watches every window of the application from now on.
    HeldModifiers();
    ~HeldModifiers() override;
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

    bool Any() const { return held_ != 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    unsigned held_ = 0;  // a bit per modifier key, in the order of the table
};

}  // namespace kalvero
