#pragma once

// A real X server with a window manager, for the tests that run windows as
// a user's desktop shows them.

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// How long the X server and the window manager may take to answer, on a
// machine many times slower than any the test was written on.
constexpr int kAnswerMs = 120000;

// The screen's size the test runs on.
inline QString screenSize() {
    const QString named = qEnvironmentVariable("FOLIVANT_TEST_SCREEN");
    return named.isEmpty() ? QStringLiteral("1280x800") : named;
}

// The edge of the screen a panel stands at and its thickness, as
// FOLIVANT_TEST_PANEL names them ("top:30"); none when it names none.
inline std::optional<std::pair<QString, int>> panel() {
    const QStringList named = qEnvironmentVariable("FOLIVANT_TEST_PANEL").split(':');
    if (named.size() != 2) return std::nullopt;
    return std::make_pair(named.at(0), named.at(1).toInt());
}

// An X server of its own on a free display, of screenSize(), its windows managed
// by Openbox, which keeps the panel's strip free as a panel has it kept, for
// as long as this lives. For this process, it is the display and the
// platform named for the application made after it; for children, display()
// names it. reason() says why there is none.
class ManagedDisplay {
public:
    enum Use { ThisProcess, ForChildren };
    explicit ManagedDisplay(Use use = ThisProcess) {
        const std::optional<QString> display = startServer();
        if (!display) return;
        if (use == ThisProcess) qputenv("DISPLAY", display->toUtf8());
        mDisplay = *display;
        if (!startManager()) {
            mDisplay.clear();
            return;
        }
        if (use == ThisProcess) qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ~ManagedDisplay() {
        end(mManager);
        end(mServer);
    }
    ManagedDisplay(const ManagedDisplay&) = delete;
    ManagedDisplay& operator=(const ManagedDisplay&) = delete;

    QString reason() const { return mReason; }
    // The display its server and manager answer on; none where they could
    // not be started.
    std::optional<QString> display() const {
        return mDisplay.isEmpty() ? std::nullopt : std::optional<QString>(mDisplay);
    }

    // The window manager away for a while, as a slow one is: stopped (a
    // window shown meanwhile waits to be framed), or ended (a window shown
    // meanwhile is on the screen unframed until it comes back).
    void managerAway(bool stopped) {
        mAway = true;
        if (stopped) {
            ::kill(mManager, SIGSTOP);
        } else {
            end(mManager);
            mManager = -1;
        }
    }
    // Back, continued or started again; true once it manages the screen.
    bool managerBack() {
        if (!std::exchange(mAway, false)) return true;
        if (mManager <= 0) return startManager();
        ::kill(mManager, SIGCONT);
        return true;
    }

private:
    // A program started with its output thrown away, ended with the test
    // even when the test dies; -1 when it could not be started.
    static pid_t spawn(const QStringList& arguments) {
        QList<QByteArray> bytes;
        for (const QString& a : arguments)
            bytes.append(a.toLocal8Bit());
        QList<char*> argv;
        for (QByteArray& b : bytes)
            argv.append(b.data());
        argv.append(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execvp(argv.first(), argv.data());
            ::_exit(127);
        }
        return pid;
    }

    static void end(pid_t pid) {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::kill(pid, SIGCONT);
        ::waitpid(pid, nullptr, 0);
    }

    // The server tells the display it found free on a pipe.
    std::optional<QString> startServer() {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            mReason = QStringLiteral("no pipe for the X server");
            return std::nullopt;
        }
        ::fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
        mServer = spawn({"Xvfb", "-displayfd", QString::number(pipeEnds[1]), "-screen", "0",
                         screenSize() + "x24", "-nolisten", "tcp"});
        ::close(pipeEnds[1]);
        QByteArray number;
        pollfd wait{pipeEnds[0], POLLIN, 0};
        char c = 0;
        while (mServer > 0 && ::poll(&wait, 1, kAnswerMs) == 1 && ::read(pipeEnds[0], &c, 1) == 1 &&
               c != '\n')
            number.append(c);
        ::close(pipeEnds[0]);
        if (mServer <= 0 || number.isEmpty()) {
            mReason = QStringLiteral("Xvfb could not be started (is it installed?)");
            return std::nullopt;
        }
        return QStringLiteral(":") + QString::fromLatin1(number);
    }

    // Openbox runs a command once it manages the screen. Its margins are the
    // strip a panel would keep: left out of the available area as a panel's
    // strut is.
    bool startManager() {
        const QString ready = mFolder.filePath("ready");
        QFile::remove(ready);
        QStringList command{"env",          "DISPLAY=" + mDisplay, "openbox",
                            "--sm-disable", "--startup",           "touch " + ready};
        if (const auto strip = panel()) {
            const QString config = mFolder.filePath("rc.xml");
            writeBytes(config,
                       QStringLiteral("<?xml version=\"1.0\"?>\n"
                                      "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                      "<margins><%1>%2</%1></margins>\n"
                                      "</openbox_config>\n")
                           .arg(strip->first)
                           .arg(strip->second)
                           .toUtf8());
            command << "--config-file" << config;
        }
        mManager = spawn(command);
        const QDeadlineTimer deadline(kAnswerMs);
        while (mManager > 0 && !deadline.hasExpired() && !QFileInfo::exists(ready)) {
            // A manager that ended (another one holds the screen) never answers.
            if (::waitpid(mManager, nullptr, WNOHANG) == mManager) mManager = -1;
            QThread::msleep(50);
        }
        if (mManager <= 0 || !QFileInfo::exists(ready)) {
            mReason = QStringLiteral("Openbox could not be started (is it installed?)");
            return false;
        }
        return true;
    }

    QTemporaryDir mFolder;
    pid_t mServer = -1;
    pid_t mManager = -1;
    bool mAway = false;
    QString mDisplay;
    QString mReason;
};
