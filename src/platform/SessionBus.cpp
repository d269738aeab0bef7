#include "platform/SessionBus.h"

#include "platform/PoolThreads.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>

namespace {
// The name the system gives the connection's thread once it runs: Qt names
// a thread after its class, "QDBusConnectionManager", cut to 15 bytes.
constexpr char kThreadName[] = "QDBusConnection";
// How long a connection thread made before this was asked for may take to
// take its name.
constexpr int kNamedMs = 2000;
// How long a moment's shortage of threads (another program's, in the same
// group or of the same user) is waited out before the one start Qt makes.
constexpr int kRoomMs = 10000;
} // namespace

bool startSessionBusThread() {
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal") return true;
    // Qt starts that thread once and never again: it is started right
    // after a thread was seen to start, where the room is most likely left.
    const QDeadlineTimer room(kRoomMs);
    while (!threadCanStart() && !room.hasExpired())
        QThread::msleep(5);
    // Naming a connection that does not exist makes Qt start the thread of
    // its connections, and asks nothing of the bus.
    if (startMadeAThread([] { const QDBusConnection named(QStringLiteral("folivant")); }))
        return true;
    // No thread made: it was refused, or the application object's making
    // started it already (an input method that talks to the bus).
    const QDeadlineTimer deadline(kNamedMs);
    while (threadsNamed(kThreadName) == 0) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}
