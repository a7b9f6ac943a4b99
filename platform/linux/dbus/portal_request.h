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

class PortalRequest : public QObject {
    Q_OBJECT

public:
    // The portal's answer: 0 granted, 1 declined by the user, 2 anything
    // else (the call itself failed, too).
    using Answer = std::function<void(uint response, const QVariantMap& results)>;

    // Calls `method` of the portal's `interface` with `arguments` and then
    // `options` with a handle token added; `answer` hears the answer once,
    // on the event loop. The request lives until then, as a child of
    // `owner`, and is dropped unanswered with it.
    static void Ask(QObject* owner, const QString& interface, const QString& method, const QList<QVariant>& arguments,
                    QVariantMap options, Answer answer);

    // Where the portal is, and its request objects' interface.
    static const QString Service;
    static const QString Path;

private slots:
    void Response(uint response, const QVariantMap& results);

private:
    PortalRequest(QObject* owner, Answer answer) : QObject(owner), answer_(std::move(answer)) {}
    void Finish(uint response, const QVariantMap& results);
    void Listen(const QString& handle);
    void StopListening();

    Answer answer_;
    QString handle_;
    bool answered_ = false;
};

}  // namespace kalvero
