// The end of the desktop session, as Qt brings it: the session manager's
// "Die" comes as a quit of the application, which would close the window
// as a user does, with the close question over a logout screen and the
// logout kept waiting; and a connection to the session manager that is
// lost would end the program in libICE's default handler, with no word.
// Both become a clean end that says what the recording is left as.
#pragma once

#include <QObject>
#include <functional>

namespace kalvero {

class SessionEnd : public QObject {
public:
    // `ending` hears how the program ends ("the session ended", "the
    // connection to the session manager was lost") before any window
    // closes; it is told once. `ended` tells whether the program is
    // already ending for a reason of its own (a signal, the user).
    SessionEnd(std::function<void(bool connectionLost)> ending, std::function<bool()> ended);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectionLost();

    std::function<void(bool)> ending_;
    std::function<bool()> ended_;
    bool told_ = false;
};

}  // namespace kalvero
