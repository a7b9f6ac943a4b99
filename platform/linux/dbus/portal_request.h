// One call to a desktop portal method that answers later, through the
// Response signal of a request object the portal makes for the call.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace kalvero {

// How long a blocking D-Bus call waits for its answer. A service that is
// there answers at once; one that is not is given up on within this.
inline constexpr int DBusCallTimeoutMilliseconds = 5000;

class PortalRequest : public QObject {
    Q_OBJECT

public:
    // The portal's answers, as its Request interface numbers them.
    enum Response : uint { Success = 0, Cancelled = 1, Ended = 2 };

    struct Reply {
        uint response = Ended;
        QVariantMap results;
        // The request object; for a grant that lasts as long as the request
        // (an inhibition), what Close gives back.
        QString handle;
        // Why the call itself failed (no portal, no such interface); the
        // response is Ended then.
        QString callError;
    };
    using Answer = std::function<void(const Reply& reply)>;

    // Calls `method` of the portal's `interface` with `arguments` and then
    // `options` with a handle token added; `answer` hears the answer once,
    // on the event loop. The request lives until then, as a child of
    // `owner`, and is dropped unanswered with it.
    static PortalRequest* Ask(QObject* owner, const QString& interface, const QString& method,
                              const QList<QVariant>& arguments, QVariantMap options, Answer answer);

    // Takes the question back: the request is closed at the portal (and with
    // it anything granted meanwhile) and its answer never heard.
    void Withdraw();

    // Gives a request object back to the portal; the answer does not matter
    // (one the desktop declined is gone already). `Wait` when the program
    // is ending: the call is sent before the connection goes.
    enum Closing { DontWait, Wait };
    static void Close(const QString& handle, Closing closing = DontWait);
    // The same for a session object the portal made (a remote desktop).
    static void CloseSession(const QString& handle, Closing closing = DontWait);

    // Where the portal is.
    static const QString Service;
    static const QString Path;
    // A remote desktop session's own interface (Close, Closed).
    static const QString SessionInterface;

private slots:
    void Response(uint response, const QVariantMap& results);

private:
    PortalRequest(QObject* owner, Answer answer) : QObject(owner), answer_(std::move(answer)) {}
    static void CloseObject(const QString& handle, const QString& interface, Closing closing);
    void Finish(Reply reply);
    void Listen(const QString& handle);
    void StopListening();

    Answer answer_;
    QString handle_;
    bool answered_ = false;
    bool withdrawn_ = false;
    bool called_ = false;  // the call's own reply came
};

}  // namespace kalvero
