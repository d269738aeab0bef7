// The program under the limits a user's machine sets on memory and threads:
// an address-space limit, a control group's memory limit, a thread count
// that cannot grow. Each row runs the program as a user would (the child
// memory_limits_child: its windows, its page and its threads alive) on
// folders of full-size scans, under the limit from its first byte, and then
// looks at what is left: the program must end by itself, every page be
// exported or named in the message that lists the pages left out, and the
// verse recorded just before the export be saved.

#include "ManagedDisplay.h"
#include "TestSupport.h"
#include "platform/PagePicture.h"
#include "platform/PageReadAhead.h"
#include "positions/PositionData.h"

#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// What bounds the child of a row.
enum class Limit { None, AddressSpace, MemoryGroup, Threads };
Q_DECLARE_METATYPE(Limit)

namespace {
constexpr qint64 kGiB = qint64(1) << 30;
// A scan of a folio at 600 dpi, its pixels 560 MB in 32 bits.
const QSize kScanSize(10000, 14000);
// What a child may take on any machine that runs this test: several times
// what it takes here.
constexpr int kChildMinutes = 10;
// What a child may take to end once it quits.
constexpr int kQuitMinutes = 2;
// The child's exit code when its limit could not be set before it ran.
constexpr int kNotLimited = 120;
// How long the program's start may run before it ends itself, and when a
// child is seen past that on a slow machine.
constexpr int kStartGuardSeconds = 50;
constexpr int kPastTheGuardSeconds = kStartGuardSeconds + 10;

const QString kFirst = QStringLiteral("Please create a new folder, to put the new images in. ");
const QString kFinished = QStringLiteral("The Exportation is finished!");
// The lines of the message naming the pages an export left out, after its
// first line, each "reason: names.".
const QStringList kLeftOutReasons{
    QStringLiteral("Not in the image folder: "),
    QStringLiteral("Could not be read: "),
    QStringLiteral("Not enough memory to open: "),
    QStringLiteral("Not enough memory to write: "),
    QStringLiteral("Could not be written there: "),
    QStringLiteral("Name taken there by a page image or by another exported image: ")};

const QStringList kScanPages{"p01.jpg", "p02.jpg", "p03.jpg", "p04.jpg",
                             "p05.jpg", "p06.jpg", "p07.jpg", "p08.jpg"};
const QStringList kMixedPages{"p01.jpg", "p02.jpg", "p03.png", "p04.tif",
                              "p05.jpg", "p06.jpg", "p07.jpg", "p08.jpg"};

// A page as a scanner gives it: white paper, lines of dark writing.
QImage scanPicture() {
    QImage page(kScanSize, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font;
    font.setPixelSize(110);
    painter.setFont(font);
    painter.setPen(QColor(45, 35, 30));
    QRandomGenerator random(11);
    for (int y = 900; y < kScanSize.height() - 700; y += 200) {
        QString line;
        while (line.size() < 120) {
            for (int n = 2 + int(random.bounded(8)); n > 0; --n)
                line += QChar(u'a' + random.bounded(26));
            line += u' ';
        }
        painter.drawText(QPoint(800 + int(random.bounded(120)), y), line);
    }
    return page;
}

bool writePicture(const QImage& picture, const QString& path, int quality, int compression) {
    QImageWriter writer(path);
    if (quality >= 0) writer.setQuality(quality);
    if (compression >= 0) writer.setCompression(compression);
    return writer.write(picture);
}

// The positions of a folder: three verses placed on each page, then two
// not placed yet, so the page of the last placed verse (the last page) is
// opened after the first, and a click records the next verse there.
QList<PositionEntry> positionsFor(const QStringList& pages) {
    QList<PositionEntry> rows;
    int verse = 0;
    for (const QString& page : pages) {
        for (int y : {3000, 7000, 11000})
            rows.append({QStringLiteral("%1").arg(++verse, 3, 10, QChar(u'0')), page,
                         QStringLiteral("1200=%1").arg(y)});
    }
    for (int k = 0; k < 2; ++k)
        rows.append({QStringLiteral("%1").arg(++verse, 3, 10, QChar(u'0')), {}, {}});
    return rows;
}

QString readText(const QString& path) {
    return QString::fromUtf8(bytesOf(path)).trimmed();
}

// The number after `key` in a file of "key value" lines; -1 when absent.
qint64 keyedValue(const QString& path, const QString& key) {
    for (const QString& line : readText(path).split(u'\n')) {
        const QStringList fields = line.split(u' ');
        if (fields.size() == 2 && fields.at(0) == key) return fields.at(1).toLongLong();
    }
    return -1;
}

// A mounted control group hierarchy.
struct CgroupMount {
    bool unified = false;
    QStringList controllers;
    // The group shown at the mount point, and where it is mounted.
    QString root;
    QString point;

    // The folder of a group, named as /proc/self/cgroup names it; empty
    // when this mount does not show it (a container sees its own group as
    // the root).
    QString folderOf(const QString& group) const {
        if (root == u"/") return QDir::cleanPath(point + u'/' + group);
        if (group == root) return point;
        if (group.startsWith(root + u'/')) return QDir::cleanPath(point + group.mid(root.size()));
        return {};
    }
};

QList<CgroupMount> cgroupMounts() {
    QList<CgroupMount> mounts;
    for (const QString& line : readText(QStringLiteral("/proc/self/mountinfo")).split(u'\n')) {
        // "id parent device root point options [optional...] - type source super-options"
        const QStringList head = line.section(QStringLiteral(" - "), 0, 0).split(u' ');
        const QStringList tail = line.section(QStringLiteral(" - "), 1).split(u' ');
        if (head.size() < 5 || tail.size() < 3) continue;
        if (tail.at(0) != u"cgroup2" && tail.at(0) != u"cgroup") continue;
        mounts.append({tail.at(0) == u"cgroup2", tail.at(2).split(u','), head.at(3), head.at(4)});
    }
    return mounts;
}

// A control group of one controller, made beneath the group this test runs
// in (so every limit on the test holds on it too) and removed with this:
// in the unified hierarchy where the controller is enabled there, else in
// the controller's own hierarchy. `reason` says why none could be made.
class ControlGroup {
public:
    explicit ControlGroup(const QString& controller) {
        static int made = 0;
        const QString name = QStringLiteral("folivant-limits-%1-%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(++made);
        const QList<CgroupMount> mounts = cgroupMounts();
        const QStringList groups = readText(QStringLiteral("/proc/self/cgroup")).split(u'\n');
        QStringList tried;
        // The unified hierarchy, where this group hands the controller on.
        for (const CgroupMount& mount : mounts) {
            if (!mount.unified) continue;
            for (const QString& group : groups) {
                if (!group.startsWith(QStringLiteral("0::"))) continue;
                const QString parent = mount.folderOf(group.mid(3));
                if (parent.isEmpty()) continue;
                const QStringList handed =
                    readText(parent + QStringLiteral("/cgroup.subtree_control")).split(u' ');
                if (!handed.contains(controller)) {
                    tried << QStringLiteral("%1 is not enabled below %2").arg(controller, parent);
                    continue;
                }
                if (make(parent + u'/' + name, true)) return;
                tried << QStringLiteral("cannot make a group in %1").arg(parent);
            }
        }
        // The controller's own hierarchy.
        for (const CgroupMount& mount : mounts) {
            if (mount.unified || !mount.controllers.contains(controller)) continue;
            for (const QString& group : groups) {
                const QStringList g = group.split(u':');
                if (g.size() < 3 || !g.at(1).split(u',').contains(controller)) continue;
                const QString parent = mount.folderOf(g.mid(2).join(u':'));
                if (parent.isEmpty()) continue;
                if (make(parent + u'/' + name, false)) return;
                tried << QStringLiteral("cannot make a group in %1").arg(parent);
            }
        }
        if (tried.isEmpty())
            tried << QStringLiteral("no hierarchy shows the %1 controller").arg(controller);
        mReason = QStringLiteral("no %1 control group can be made here (%2)")
                      .arg(controller, tried.join(QStringLiteral("; ")));
    }

    ~ControlGroup() {
        if (mPath.isEmpty()) return;
        // A child killed a moment ago may still be leaving the group.
        const QDeadlineTimer deadline(std::chrono::minutes(1));
        while (!QDir().rmdir(mPath) && !deadline.hasExpired())
            QThread::msleep(50);
        if (QFileInfo::exists(mPath)) qWarning("the control group %s stays", qPrintable(mPath));
    }
    ControlGroup(const ControlGroup&) = delete;
    ControlGroup& operator=(const ControlGroup&) = delete;

    bool made() const { return !mPath.isEmpty(); }
    QString reason() const { return mReason; }
    QString procs() const { return mPath + QStringLiteral("/cgroup.procs"); }

    bool limitMemory(qint64 bytes) {
        return set(mUnified ? QStringLiteral("memory.max")
                            : QStringLiteral("memory.limit_in_bytes"),
                   QByteArray::number(bytes));
    }
    // Lets the group run no more than `count` tasks.
    bool limitTasks(int count) {
        return set(QStringLiteral("pids.max"), QByteArray::number(count));
    }
    // Lets the group run no more tasks than it runs now.
    bool limitTasksToCurrent() {
        const QByteArray current = bytesOf(mPath + QStringLiteral("/pids.current")).trimmed();
        return !current.isEmpty() && set(QStringLiteral("pids.max"), current);
    }
    bool join(qint64 pid) { return set(QStringLiteral("cgroup.procs"), QByteArray::number(pid)); }
    // How many times the kernel killed a task of the group for want of
    // memory; -1 when it does not tell.
    qint64 oomKills() const {
        return keyedValue(mPath + (mUnified ? QStringLiteral("/memory.events")
                                            : QStringLiteral("/memory.oom_control")),
                          QStringLiteral("oom_kill"));
    }
    // How many times a task could not be started for the group's limit.
    qint64 tasksRefused() const {
        return keyedValue(mPath + QStringLiteral("/pids.events"), QStringLiteral("max"));
    }
    QString path() const { return mPath; }

private:
    bool make(const QString& path, bool unified) {
        if (!QDir().mkdir(path)) return false;
        mPath = path;
        mUnified = unified;
        return true;
    }
    bool set(const QString& file, const QByteArray& value) {
        QFile control(mPath + u'/' + file);
        return control.open(QIODevice::WriteOnly) && control.write(value) == value.size() &&
               control.flush();
    }

    QString mPath;
    QString mReason;
    bool mUnified = false;
};

// What a child is asked to do beyond opening its folder (and exporting
// it into a target, where one is given).
struct ChildAsked {
    // The folder opened in consultation, its pages turned and adjusted.
    bool consulting = false;
    // In consultation, the room the group leaves the program before the
    // folder opens; negative: as it comes.
    qint64 roomMiB = -1;
    // Ctrl+S once the verse is recorded and the pages exported.
    bool saving = false;
    // How the child quits: "keys", "menu", "SIGTERM", "SIGHUP", "logout";
    // empty, by the program's own quit.
    QString quitRoad;
    // Set in the child's environment.
    QHash<QString, QString> environment;
    // Work handed to Qt's global pool and to a pool of the program's own.
    bool probingPools = false;
    // Sent to the child once its standard error says `signalOn`; the child
    // is then quitting.
    int signal = 0;
    QByteArray signalOn;
    // The quit signal the child starts with ignored, as under nohup (0:
    // none); the others it starts with at their default action.
    int ignored = 0;
    // Sent by the child to itself during its start, and once more when its
    // first window is up; SIGSTOP only during the start, the test
    // continuing it once the start's guard would have ended it.
    int raised = 0;
    // Held at its page until the start's guard would have ended it.
    bool pastTheGuard = false;
    // What the child may take in all before it is killed.
    int minutes = kChildMinutes;
};

// How a child ended, and what it said on its way.
struct ChildRun {
    bool started = false;
    // What it was given in all.
    int minutes = kChildMinutes;
    bool timedOut = false;
    // Whether it was still running long after it began to quit.
    bool timedOutQuitting = false;
    bool bySignal = false;
    int exitCode = -1;
    QStringList said;
    // What it said, each line with the seconds since it started.
    QStringList timeline;
    QByteArray errors;
    QString problem;

    // The first line the child said beginning with that word.
    QString line(const QString& word) const {
        for (const QString& line : said) {
            if (line == word || line.startsWith(word + u'\t')) return line;
        }
        return {};
    }
    // The child's last words and its standard error's end, for a failure.
    QString story() const {
        return QStringLiteral("child said: [%1]; its last errors: %2")
            .arg(timeline.join(QStringLiteral(" | ")),
                 QString::fromLocal8Bit(errors.right(1500)).trimmed());
    }
};

// An X display that takes connections and never answers them, as a server
// that is stopped or hung; for as long as this lives.
class SilentDisplay {
public:
    SilentDisplay() {
        for (int number = 700; number < 800 && mSocket < 0; ++number) {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // In the abstract namespace, where X clients look first: no file
            // is made in the system's socket folder.
            const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(number);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::bind(socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                ::listen(socket, 8) == 0) {
                mSocket = socket;
                mDisplay = u':' + QString::number(number);
            } else {
                ::close(socket);
            }
        }
    }
    ~SilentDisplay() {
        if (mSocket >= 0) ::close(mSocket);
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    // Empty where none could be made.
    QString display() const { return mDisplay; }

private:
    int mSocket = -1;
    QString mDisplay;
};
} // namespace

class MemoryLimitsTest : public QObject {
    Q_OBJECT
    QTemporaryDir mWork;
    int mRow = 0;
    // The X server of the rows that run the program on one, started by the
    // first of them.
    std::optional<ManagedDisplay> mDisplay;

    // The display of that server; none where it cannot be started.
    std::optional<QString> xDisplay() {
        if (!mDisplay) mDisplay.emplace(ManagedDisplay::ForChildren);
        return mDisplay->display();
    }

    // A reader's session in consultation, opening the folder once the group
    // leaves the program `roomMiB` (negative: as it comes).
    static ChildAsked consulting(qint64 roomMiB = -1) {
        ChildAsked asked;
        asked.consulting = true;
        asked.roomMiB = roomMiB;
        return asked;
    }

    // A session on that display as a user has it, saved with Ctrl+S and
    // ended by `road`.
    static ChildAsked onDisplay(const QString& display, const QString& road) {
        ChildAsked asked;
        asked.saving = true;
        asked.quitRoad = road;
        asked.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        asked.environment.insert(QStringLiteral("DISPLAY"), display);
        return asked;
    }

    QString source(const QString& page) const { return mWork.filePath("source/" + page); }

    // A folder of these pages and their positions, of its own for a row.
    QString folderOf(const QString& row, const QStringList& pages) {
        const QString folder = mWork.filePath(row + "/pages");
        if (!QDir().mkpath(folder)) return {};
        for (const QString& page : pages) {
            // Copies, never links: each page must be a file of its own.
            if (!QFile::copy(source(page), QDir(folder).filePath(page))) return {};
        }
        if (!writePositionData(QDir(folder).filePath("ImagePositiondata"), positionsFor(pages)))
            return {};
        return folder;
    }

    // Runs the child on `folder`, exporting into `target` unless it is
    // empty, its address space limited to `addressSpace` bytes (0: not), in
    // `group` from its first instruction when one is given. With `threads`,
    // the child is put into that group once it has its page up, and the
    // group may run no more tasks than the child runs then. Consulting, with
    // `roomMiB` not negative, the child leaves itself that much room in its
    // group before it opens the folder.
    ChildRun runChild(const QString& row, const QString& folder, const QString& target,
                      qint64 addressSpace, ControlGroup* group, ControlGroup* threads,
                      const ChildAsked& asked = {}) {
        ChildRun run;
        QProcess child;
        QStringList arguments{"--home",   mWork.filePath(row + "/home"),
                              "--log",    mWork.filePath(row + "/messages"),
                              "--folder", folder};
        if (asked.consulting) arguments << "--consult";
        if (asked.roomMiB >= 0) arguments << "--room" << QString::number(asked.roomMiB);
        if (!target.isEmpty()) arguments << "--target" << target;
        if (threads || asked.pastTheGuard) arguments << "--wait";
        if (asked.saving) arguments << "--save";
        if (!asked.quitRoad.isEmpty()) arguments << "--quit-by" << asked.quitRoad;
        if (asked.probingPools) arguments << "--own-pool";
        if (asked.raised != 0) arguments << "--raise" << QString::number(asked.raised);
        if (!asked.environment.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (auto it = asked.environment.cbegin(); it != asked.environment.cend(); ++it)
                environment.insert(it.key(), it.value());
            child.setProcessEnvironment(environment);
        }
        const QByteArray procs = group ? QFile::encodeName(group->procs()) : QByteArray();
        const rlim_t limit = rlim_t(addressSpace);
        const pid_t test = ::getpid();
        const int ignored = asked.ignored;
        // Runs in the child between fork and exec: only calls safe there.
        child.setChildProcessModifier([procs, limit, test, ignored] {
            // Never left running by a test that ended before it.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != test)
                ::_exit(kNotLimited);
            // The quit signals as the row has them, whatever this test was
            // started with.
            for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
                struct sigaction action = {};
                action.sa_handler = signal == ignored ? SIG_IGN : SIG_DFL;
                if (::sigaction(signal, &action, nullptr) != 0) ::_exit(kNotLimited);
            }
            if (limit > 0) {
                const rlimit as{limit, limit};
                if (::setrlimit(RLIMIT_AS, &as) != 0) ::_exit(kNotLimited);
            }
            if (!procs.isEmpty()) {
                char digits[24];
                int n = 0;
                for (pid_t pid = ::getpid(); pid > 0 && n < 20; pid /= 10)
                    digits[n++] = char('0' + pid % 10);
                char text[24];
                for (int k = 0; k < n; ++k)
                    text[k] = digits[n - 1 - k];
                const int fd = ::open(procs.constData(), O_WRONLY | O_CLOEXEC);
                if (fd < 0 || ::write(fd, text, size_t(n)) != n) ::_exit(kNotLimited);
                ::close(fd);
            }
        });
        child.start(QStringLiteral(FOLIVANT_MEMORY_CHILD), arguments);
        run.started = child.waitForStarted(60000);
        if (!run.started) {
            run.problem = "the child did not start: " + child.errorString();
            return run;
        }
        run.minutes = asked.minutes;
        QDeadlineTimer deadline{std::chrono::minutes(asked.minutes)};
        bool quitting = false;
        bool signalled = false;
        QElapsedTimer clock;
        clock.start();
        QByteArray pending;
        const auto readSaid = [&] {
            pending += child.readAllStandardOutput();
            run.errors += child.readAllStandardError();
            for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                const QString line = QString::fromUtf8(pending.left(end));
                pending.remove(0, end + 1);
                if (line.isEmpty()) continue;
                run.said << line;
                run.timeline << QStringLiteral("%1s %2").arg(clock.elapsed() / 1000).arg(line);
            }
        };
        if (threads || asked.pastTheGuard) {
            while (!run.said.contains(u"ready") && child.state() == QProcess::Running &&
                   !deadline.hasExpired()) {
                child.waitForReadyRead(500);
                readSaid();
            }
            if (child.state() == QProcess::Running && !deadline.hasExpired()) {
                if (threads &&
                    (!threads->join(child.processId()) || !threads->limitTasksToCurrent()))
                    run.problem = "the child could not be limited in " + threads->path();
                while (asked.pastTheGuard && clock.elapsed() < kPastTheGuardSeconds * 1000 &&
                       child.state() == QProcess::Running) {
                    child.waitForFinished(1000);
                    readSaid();
                }
                child.write("go\n");
            }
        }
        child.closeWriteChannel();
        QElapsedTimer stopped;
        bool continued = false;
        while (child.state() == QProcess::Running && !deadline.hasExpired()) {
            child.waitForFinished(1000);
            readSaid();
            // The child stopped itself: continued once the start's guard
            // would have ended it, stopped time counted.
            if (asked.raised == SIGSTOP && !continued && !run.line("raising").isEmpty()) {
                if (!stopped.isValid()) stopped.start();
                if (stopped.elapsed() >= kPastTheGuardSeconds * 1000)
                    continued = ::kill(pid_t(child.processId()), SIGCONT) == 0;
            }
            // The signal the test sends is the child's quit.
            if (asked.signal != 0 && !signalled && run.errors.contains(asked.signalOn))
                signalled = ::kill(pid_t(child.processId()), asked.signal) == 0;
            // A quit saves and closes the windows: what a slow machine
            // does in seconds.
            if (!quitting && (signalled || run.said.contains(u"quitting"))) {
                quitting = true;
                deadline = std::min(deadline, QDeadlineTimer(std::chrono::minutes(kQuitMinutes)));
            }
        }
        if (child.state() == QProcess::Running) {
            run.timedOut = true;
            run.timedOutQuitting = quitting;
            child.kill();
            child.waitForFinished(60000);
        }
        readSaid();
        run.bySignal = child.exitStatus() == QProcess::CrashExit;
        run.exitCode = child.exitCode();
        if (run.exitCode == kNotLimited && !run.bySignal)
            run.problem = "the child's limit could not be set before it ran";
        return run;
    }

    // The texts of the boxes the child showed, in order.
    QStringList messagesOf(const QString& row) const {
        QStringList texts;
        for (const QByteArray& line : bytesOf(mWork.filePath(row + "/messages")).split('\n')) {
            const QJsonArray call = QJsonDocument::fromJson(line).array();
            if (call.size() == 2 && call.at(0).toString() == u"message")
                texts << call.at(1).toString();
        }
        return texts;
    }

    // The child ended by itself, before the time it was given ran out.
    void verifyEndedInTime(const ChildRun& run) {
        QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem + "; " + run.story()));
        QVERIFY2(!run.timedOutQuitting,
                 qPrintable(QStringLiteral("the child did not end within %1 minutes of its "
                                           "quit and was killed; ")
                                .arg(kQuitMinutes) +
                            run.story()));
        QVERIFY2(!run.timedOut, qPrintable(QStringLiteral("the child did not end within %1 "
                                                          "minutes and was killed; ")
                                               .arg(run.minutes) +
                                           run.story()));
    }

    // The boxes the child of `row` showed, in order, written to the test's
    // log with what the child said: the story of every row.
    QStringList toldOf(const ChildRun& run, const QString& row) const {
        const QStringList messages = messagesOf(row);
        qInfo().noquote() << "child said:" << run.timeline.join(QStringLiteral(" | "));
        qInfo().noquote() << "boxes shown:" << messages.join(QStringLiteral(" | "));
        return messages;
    }

    // The child ended by itself in time and well, and where it ran in a
    // memory `group` (counting `oomKillsBefore` before), the kernel killed
    // nothing there for want of memory.
    void verifyEnded(const ChildRun& run, const ControlGroup* group, qint64 oomKillsBefore) {
        verifyEndedInTime(run);
        if (QTest::currentTestFailed()) return;
        if (group) verifyNoKill(*group, oomKillsBefore, run);
        if (QTest::currentTestFailed()) return;
        verifyEndedWell(run);
    }

    // The kernel killed no task of the group for want of memory since it
    // counted `before` (-1: it does not count).
    void verifyNoKill(const ControlGroup& group, qint64 before, const ChildRun& run) {
        if (before < 0) return;
        const qint64 kills = group.oomKills();
        QVERIFY2(kills == before,
                 qPrintable(QStringLiteral("the kernel killed for want of memory in the group "
                                           "(oom_kill %1 -> %2); ")
                                .arg(before)
                                .arg(kills) +
                            run.story()));
    }

    // The child ended as a program that quits ends, and met no problem.
    void verifyEndedWell(const ChildRun& run) {
        QVERIFY2(!run.bySignal,
                 qPrintable(QStringLiteral("the child ended by signal %1; ").arg(run.exitCode) +
                            run.story()));
        QVERIFY2(run.exitCode == 0,
                 qPrintable(QStringLiteral("the child ended with %1; ").arg(run.exitCode) +
                            run.story()));
        QVERIFY2(run.line("problem").isEmpty(), qPrintable(run.story()));
    }

    // The export ran to its end: every page is in the target, whole (of
    // `size`), or named in the one message of the pages left out, never
    // both, never neither; with `everyPage`, every page written, each begun
    // once and never beside others beyond the room.
    void verifyExported(const ChildRun& run, const QStringList& messages, const QStringList& pages,
                        const QString& target, QSize size, bool everyPage) {
        QVERIFY2(messages.contains(kFirst) && messages.contains(kFinished),
                 qPrintable("the export did not run to its end; messages: " + messages.join(" | ") +
                            "; " + run.story()));
        QStringList leftOutMessages;
        for (const QString& text : messages) {
            if (text.startsWith(
                    QStringLiteral("1 page was not exported to \"%1\".\n").arg(target)) ||
                text.contains(QStringLiteral(" pages were not exported to \"%1\".\n").arg(target)))
                leftOutMessages << text;
        }
        QVERIFY2(leftOutMessages.size() <= 1, qPrintable(leftOutMessages.join("\n---\n")));
        QStringList named;
        if (!leftOutMessages.isEmpty()) {
            QStringList lines = leftOutMessages.first().split(u'\n');
            const int count = lines.takeFirst().section(u' ', 0, 0).toInt();
            static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
            for (const QString& line : lines) {
                QVERIFY2(std::any_of(kLeftOutReasons.cbegin(), kLeftOutReasons.cend(),
                                     [&](const QString& r) { return line.startsWith(r); }),
                         qPrintable("a line of no known reason: " + line));
                for (const QRegularExpressionMatch& m : quoted.globalMatch(line))
                    named << m.captured(1);
            }
            QCOMPARE(count, named.size());
        }
        const QStringList inTarget =
            QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& item : inTarget) {
            QVERIFY2(pages.contains(item), qPrintable("not a page: " + item));
            QVERIFY2(!named.contains(item), qPrintable("written and named: " + item));
            QImageReader written(QDir(target).filePath(item));
            QVERIFY2(written.canRead() && written.size() == size, qPrintable("not whole: " + item));
        }
        QStringList missing;
        for (const QString& page : pages) {
            if (!inTarget.contains(page) && !named.contains(page)) missing << page;
        }
        QVERIFY2(missing.isEmpty(), qPrintable("neither written nor named: " + missing.join(", ") +
                                               "; messages: " + messages.join(" | ")));
        if (everyPage) {
            QVERIFY2(named.isEmpty(), qPrintable("pages left out: " + leftOutMessages.value(0)));
            // Each page began once, never beside others beyond the room:
            // the fitting holds, not only the trying again alone.
            const QStringList exported = run.line("exported").split(u'\t');
            QCOMPARE(exported.value(1).toInt(), pages.size());
            QCOMPARE(exported.value(2).toInt(), 0);
        }
    }

    // The verse the child recorded is in the list saved in the folder, and
    // the rest of the list as it was `before`.
    void verifyRecordedAndSaved(const ChildRun& run, const QString& folder,
                                QList<PositionEntry> expected) {
        const QStringList recorded = run.line("recorded").split(u'\t');
        QVERIFY2(recorded.size() == 4, qPrintable("no verse was recorded; " + run.story()));
        bool placed = false;
        for (PositionEntry& entry : expected) {
            if (entry.verse == recorded.at(1) && entry.page.isEmpty()) {
                entry.page = recorded.at(2);
                entry.position = recorded.at(3);
                placed = true;
            }
        }
        QVERIFY2(placed, qPrintable("recorded a verse already placed: " + recorded.join(u' ')));
        const std::optional<QList<PositionEntry>> saved =
            readPositionData(QDir(folder).filePath("ImagePositiondata"));
        QVERIFY(saved);
        QCOMPARE(positionDataLines(*saved), positionDataLines(expected));
    }

    // An editor's session on the scans' folder, of pages of `size`, went
    // through: the first window up, a page shown, a verse recorded and
    // saved with Ctrl+S, every page exported into `target` (unless it is
    // empty), and the program ended well by itself once it quit.
    void verifyEditorsSession(const ChildRun& run, const QString& row, const QString& folder,
                              const QString& target, QSize size) {
        const QStringList messages = toldOf(run, row);
        verifyEnded(run, nullptr, -1);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(run.said.contains(u"up") && !run.line("shown").isEmpty() &&
                     run.said.contains(u"saved"),
                 qPrintable(run.story()));
        // The page's scaling handed its parts to a pool through the
        // program's own definition of that hand-over, which alone knows a
        // pool without a thread that runs; the program's own work is not
        // counted there.
        QVERIFY2(
            run.line("functions").section(u'\t', 1).toULongLong() > 0,
            qPrintable("Qt no longer reaches the program's QThreadPool::start(std::function); " +
                       run.story()));
        if (!target.isEmpty()) {
            verifyExported(run, messages, kScanPages, target, size, true);
            if (QTest::currentTestFailed()) return;
        }
        verifyRecordedAndSaved(run, folder, positionsFor(kScanPages));
        if (QTest::currentTestFailed()) return;
        QDir(mWork.filePath(row)).removeRecursively();
    }

private slots:
    void initTestCase() {
        QVERIFY(mWork.isValid());
        QVERIFY(QDir().mkpath(mWork.filePath("source")));
        {
            const QImage scan = scanPicture();
            QVERIFY(writePicture(scan, source("p01.jpg"), 80, -1));
            // Scanned as 16 bits a channel: decoding it takes its 16-bit
            // picture (1.1 GB) and then the 32-bit one beside it.
            QVERIFY(writePicture(scan.convertToFormat(QImage::Format_RGBX64), source("p03.png"), 80,
                                 -1));
            // LZW, as scanners write them.
            QVERIFY(writePicture(scan, source("p04.tif"), -1, 1));
        }
        for (const QString& page : kScanPages.mid(1))
            QVERIFY(QFile::copy(source("p01.jpg"), source(page)));
        QCOMPARE(QImageReader(source("p03.png")).imageFormat(), QImage::Format_RGBX64);
        for (const QString& page : kMixedPages)
            QCOMPARE(QImageReader(source(page)).size(), kScanSize);
    }

    void underLimit_data() {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<Limit>("limit");
        QTest::addColumn<qint64>("bytes");
        // Whether the editor records a verse and exports, or only opens the
        // folder.
        QTest::addColumn<bool>("exporting");
        // Whether every page must be written, none named.
        QTest::addColumn<bool>("everyPage");

        QTest::newRow("no limit") << kScanPages << Limit::None << qint64(0) << true << true;
        QTest::newRow("address space 2 GiB")
            << kScanPages << Limit::AddressSpace << 2 * kGiB << true << true;
        QTest::newRow("address space 1.5 GiB")
            << kScanPages << Limit::AddressSpace << 3 * kGiB / 2 << true << false;
        QTest::newRow("memory group 2 GiB, 16-bit PNG, TIFF, JPEGs")
            << kMixedPages << Limit::MemoryGroup << 2 * kGiB << true << false;
        QTest::newRow("memory group 1 GiB, 16-bit PNG, TIFF, JPEGs")
            << kMixedPages << Limit::MemoryGroup << kGiB << true << false;
        QTest::newRow("memory group 1 GiB, opening the folder")
            << kScanPages << Limit::MemoryGroup << kGiB << false << false;
        QTest::newRow("no thread can start")
            << kScanPages << Limit::Threads << qint64(0) << true << false;
    }
    void underLimit() {
        QFETCH(QStringList, pages);
        QFETCH(Limit, limit);
        QFETCH(qint64, bytes);
        QFETCH(bool, exporting);
        QFETCH(bool, everyPage);

        std::optional<ControlGroup> group;
        if (limit == Limit::MemoryGroup || limit == Limit::Threads) {
            group.emplace(limit == Limit::Threads ? QStringLiteral("pids")
                                                  : QStringLiteral("memory"));
            if (!group->made()) QSKIP(qPrintable(group->reason()));
            if (limit == Limit::MemoryGroup)
                QVERIFY2(group->limitMemory(bytes), qPrintable(group->path()));
        }
        const qint64 oomKillsBefore = limit == Limit::MemoryGroup ? group->oomKills() : -1;

        const QString row = QString::number(++mRow);
        const QString folder = folderOf(row, pages);
        QVERIFY(!folder.isEmpty());
        const QString target = exporting ? mWork.filePath(row + "/exported") : QString();
        if (exporting) QVERIFY(QDir().mkpath(target));
        const QList<PositionEntry> before = positionsFor(pages);

        const ChildRun run = runChild(row, folder, target, limit == Limit::AddressSpace ? bytes : 0,
                                      limit == Limit::MemoryGroup ? &*group : nullptr,
                                      limit == Limit::Threads ? &*group : nullptr);
        const QStringList messages = toldOf(run, row);
        if (limit == Limit::Threads) qInfo() << "threads refused:" << group->tasksRefused();
        verifyEnded(run, limit == Limit::MemoryGroup ? &*group : nullptr, oomKillsBefore);
        if (QTest::currentTestFailed()) return;
        // The pool keeps as many threads as Qt would use where nothing
        // limits them, and only a few where each maps a stack and a heap
        // out of a limited address space.
        const int kept = run.line("pool").section(u'\t', 1, 1).toInt();
        if (limit == Limit::None) QCOMPARE(kept, QThread::idealThreadCount());
        if (limit == Limit::AddressSpace)
            QVERIFY2(kept >= 1 && kept <= std::min(4, QThread::idealThreadCount()),
                     qPrintable(run.story()));

        if (!exporting) {
            // A page on screen, looked at closer, or the editor told it
            // could not be.
            if (!run.line("shown").isEmpty()) {
                QVERIFY2(!run.line("enlarged").isEmpty(), qPrintable(run.story()));
            } else {
                QStringList told;
                for (const QString& page : pages) {
                    if (messages.contains(NoMemoryForPageText(QDir(folder).filePath(page))))
                        told << page;
                }
                QVERIFY2(!told.isEmpty(),
                         qPrintable("no page shown and no memory message; messages: " +
                                    messages.join(" | ") + "; " + run.story()));
            }
            const std::optional<QList<PositionEntry>> saved =
                readPositionData(QDir(folder).filePath("ImagePositiondata"));
            QVERIFY(saved);
            QCOMPARE(positionDataLines(*saved), positionDataLines(before));
        } else {
            verifyExported(run, messages, pages, target, kScanSize, everyPage);
            if (QTest::currentTestFailed()) return;
            verifyRecordedAndSaved(run, folder, before);
            if (QTest::currentTestFailed()) return;
        }
        QDir(mWork.filePath(row)).removeRecursively();
    }

    // A reader in consultation, in a group too small for some pages and for
    // a second copy of any: each page is shown or said to want memory, an
    // adjustment that does not fit is refused and said, and the kernel
    // never kills the program.
    void consultationInASmallGroup() {
        ControlGroup group(QStringLiteral("memory"));
        if (!group.made()) QSKIP(qPrintable(group.reason()));
        QVERIFY2(group.limitMemory(kGiB), qPrintable(group.path()));
        const qint64 oomKillsBefore = group.oomKills();
        const QString row = QString::number(++mRow);
        const QString folder = folderOf(row, kMixedPages);
        QVERIFY(!folder.isEmpty());
        const ChildRun run = runChild(row, folder, QString(), 0, &group, nullptr, consulting());
        const QStringList messages = toldOf(run, row);
        verifyEnded(run, &group, oomKillsBefore);
        if (QTest::currentTestFailed()) return;
        for (const QString& page : kMixedPages) {
            const QString said = run.line(QStringLiteral("page\t") + page);
            QVERIFY2(!said.isEmpty(), qPrintable("never turned to " + page + "; " + run.story()));
            QVERIFY2(run.said.contains(QStringLiteral("adjusted\t") + page),
                     qPrintable("not adjusted: " + page + "; " + run.story()));
            if (said.endsWith(u"\tnone"))
                QVERIFY2(messages.contains(NoMemoryForPageText(QDir(folder).filePath(page))),
                         qPrintable(page + " neither shown nor said to want memory"));
        }
        QDir(mWork.filePath(row)).removeRecursively();
    }

    // A reader in a group of 2 GiB whose other work leaves the program 149
    // MiB: the page shown is small, and the next, of 7000 x 7000 pixels, is
    // read ahead (its decoding, 212 MB at its peak, is within the budget
    // of a quarter GiB) and refused there for want of room. Turned to, it
    // is opened as any page is: what is held is let go, and where its
    // decoding still does not fit it is refused with the memory message;
    // the kernel never kills the program, the list keeps its rows and the
    // positions are as they were.
    // The program under a thread limit set before it starts, from the
    // fewest threads a bare Qt window needs (its own, X events, D-Bus) up:
    // on a real X server it shows its first window, goes to edition, opens
    // the scans, records a verse with a Shift+click, exports every page on
    // the threads that run (its own where none can start), saves with
    // Ctrl+S and ends by the road the row takes.
    // At the floor the global pool has no thread that runs: its work runs
    // at once on the thread that hands it, and a pool of the program's own
    // is left its own threads.
    void fromTheThreadFloorUp_data() {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("probingPools");
        QTest::newRow("3 threads, export, Ctrl+Q") << 3 << true << "keys" << false;
        QTest::newRow("3 threads, SIGTERM, work handed to pools")
            << 3 << false << "SIGTERM" << true;
        QTest::newRow("4 threads, export, Ctrl+Q") << 4 << true << "keys" << false;
        QTest::newRow("5 threads, export, Ctrl+Q") << 5 << true << "keys" << false;
        QTest::newRow("6 threads, export, SIGTERM") << 6 << true << "SIGTERM" << false;
        QTest::newRow("8 threads, export, Ctrl+Q") << 8 << true << "keys" << false;
        QTest::newRow("11 threads, SIGTERM") << 11 << false << "SIGTERM" << false;
    }
    void fromTheThreadFloorUp() {
        QFETCH(int, tasks);
        QFETCH(bool, exporting);
        QFETCH(QString, road);
        QFETCH(bool, probingPools);
        const std::optional<QString> display = xDisplay();
        if (!display) QSKIP(qPrintable(mDisplay->reason()));
        ControlGroup group(QStringLiteral("pids"));
        if (!group.made()) QSKIP(qPrintable(group.reason()));
        QVERIFY2(group.limitTasks(tasks), qPrintable(group.path()));

        const QString row = QString::number(++mRow);
        const QString folder = folderOf(row, kScanPages);
        QVERIFY(!folder.isEmpty());
        const QString target = mWork.filePath(row + "/exported");
        QVERIFY(QDir().mkpath(target));
        ChildAsked asked = onDisplay(*display, road);
        asked.probingPools = probingPools;
        const ChildRun run =
            runChild(row, folder, exporting ? target : QString(), 0, &group, nullptr, asked);
        qInfo() << "threads refused:" << group.tasksRefused();
        if (probingPools)
            QVERIFY2(run.said.contains(u"handed\tglobal here\town elsewhere"),
                     qPrintable(run.story()));
        verifyEditorsSession(run, row, folder, exporting ? target : QString(), kScanSize);
    }

    // A thread start of Qt's pool refused once, as a moment's shortage
    // refuses it (the program's own threads or another program's of the
    // same user at the limit): the editor's work goes on, and every road
    // out saves what a quit saves and ends the program.
    // Qt says a refused start only as a critical message, which the user's
    // logging rules may switch off (in the environment or in the
    // qtlogging.ini of their configuration): the refusal is seen all the
    // same, at once, and another thread started in its place. Missed, it
    // would be waited for as a thread that has not begun, and the pool
    // would run one thread fewer.
    // The pages are gray scans: the program converts each to 32 bits
    // itself, handing parts to the pool beside Qt's, which the count of
    // what Qt hands over leaves out.
    void quitWithAPoolThreadRefused_data() {
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("road");
        // QT_LOGGING_RULES, or "qtlogging.ini" for the same rule in that
        // file; empty: Qt's own.
        QTest::addColumn<QString>("logging");
        QTest::newRow("first start refused, Ctrl+Q") << 1 << "keys"
                                                     << "";
        QTest::newRow("second start refused, Ctrl+Q") << 2 << "keys"
                                                      << "";
        QTest::newRow("fourth start refused, Ctrl+Q") << 4 << "keys"
                                                      << "";
        QTest::newRow("first start refused, the menu") << 1 << "menu"
                                                       << "";
        QTest::newRow("first start refused, SIGTERM") << 1 << "SIGTERM"
                                                      << "";
        QTest::newRow("first start refused, SIGHUP") << 1 << "SIGHUP"
                                                     << "";
        QTest::newRow("first start refused, logout") << 1 << "logout"
                                                     << "";
        QTest::newRow("first start refused, critical messages off, Ctrl+Q") << 1 << "keys"
                                                                            << "*.critical=false";
        QTest::newRow("second start refused, every message off, SIGTERM") << 2 << "SIGTERM"
                                                                          << "*=false";
        QTest::newRow("first start refused, default critical messages off, the menu")
            << 1 << "menu"
            << "default.critical=false";
        QTest::newRow("first start refused, critical messages off in qtlogging.ini, Ctrl+Q")
            << 1 << "keys"
            << "qtlogging.ini";
    }
    void quitWithAPoolThreadRefused() {
        QFETCH(int, refused);
        QFETCH(QString, road);
        QFETCH(QString, logging);
        const std::optional<QString> display = xDisplay();
        if (!display) QSKIP(qPrintable(mDisplay->reason()));
        const QString row = QString::number(++mRow);
        const QString folder = mWork.filePath(row + "/pages");
        QVERIFY(QDir().mkpath(folder));
        const QSize size(1200, 1600);
        const QImage gray =
            noisePicture(size.width(), size.height()).convertToFormat(QImage::Format_Grayscale8);
        for (const QString& page : kScanPages)
            QVERIFY(writePicture(gray, QDir(folder).filePath(page), 80, -1));
        QVERIFY(writePositionData(QDir(folder).filePath("ImagePositiondata"),
                                  positionsFor(kScanPages)));
        const QString target = mWork.filePath(row + "/exported");
        QVERIFY(QDir().mkpath(target));
        ChildAsked asked = onDisplay(*display, road);
        asked.environment.insert(QStringLiteral("LD_PRELOAD"),
                                 QStringLiteral(FOLIVANT_POOL_REFUSAL));
        asked.environment.insert(QStringLiteral("FOLIVANT_REFUSE_POOL_START"),
                                 QString::number(refused));
        if (logging == u"qtlogging.ini") {
            // Where the child's Qt looks for it: its configuration folder
            // as the tests' paths make it.
            const QString ini = mWork.filePath(row + "/home/.qttest/config/QtProject");
            QVERIFY(QDir().mkpath(ini));
            writeBytes(ini + "/qtlogging.ini", "[Rules]\n*.critical=false\n");
        } else if (!logging.isEmpty()) {
            asked.environment.insert(QStringLiteral("QT_LOGGING_RULES"), logging);
        }
        const ChildRun run = runChild(row, folder, target, 0, nullptr, nullptr, asked);
        if (!logging.isEmpty())
            QVERIFY2(run.line("pool").endsWith(u"\tcritical off"), qPrintable(run.story()));
        QVERIFY2(run.line("pool").section(u'\t', 2, 2).toInt() == QThread::idealThreadCount(),
                 qPrintable(QStringLiteral("not as many pool threads run as Qt would use (%1); ")
                                .arg(QThread::idealThreadCount()) +
                            run.story()));
        verifyEditorsSession(run, row, folder, target, size);
    }

    // Qt's D-Bus connection has a thread of its own that Qt waits for when
    // the event loop starts, for ever where it never runs. Refused, the
    // program ends at once and says why; started but never answering, or
    // the display server silent, the program ends by itself within a minute
    // and says which it waited for, and a quit signal ends it at any moment
    // before then.
    void noHangBeforeTheWindow_data() {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<bool>("silentDisplay");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("said");
        const QString refused = "Folivant cannot start: the system refused to start the thread "
                                "of Qt's D-Bus connection";
        const QString waited = "Folivant cannot start: the display answered, then Qt waited more "
                               "than 50 seconds for a thread or a desktop service";
        const QString display =
            "Folivant cannot start: Qt waited more than 50 seconds while it opened the display. "
            "The display server (DISPLAY, WAYLAND_DISPLAY) did not answer";
        QTest::newRow("bus thread refused") << "REFUSE" << false << 0 << refused;
        QTest::newRow("bus thread held, SIGTERM") << "HOLD" << false << int(SIGTERM) << "";
        QTest::newRow("bus thread held, SIGINT") << "HOLD" << false << int(SIGINT) << "";
        QTest::newRow("bus thread held, SIGHUP") << "HOLD" << false << int(SIGHUP) << "";
        QTest::newRow("bus thread held, no signal") << "HOLD" << false << 0 << waited;
        QTest::newRow("display server silent") << "" << true << 0 << display;
    }
    void noHangBeforeTheWindow() {
        QFETCH(QString, bus);
        QFETCH(bool, silentDisplay);
        QFETCH(int, signal);
        QFETCH(QString, said);
        const std::optional<QString> display = xDisplay();
        if (!display) QSKIP(qPrintable(mDisplay->reason()));
        const SilentDisplay silent;
        if (silentDisplay && silent.display().isEmpty()) QSKIP("no display could be made");
        const QString row = QString::number(++mRow);
        const QString folder = mWork.filePath(row + "/pages");
        QVERIFY(QDir().mkpath(folder));
        ChildAsked asked = onDisplay(silentDisplay ? silent.display() : *display, "keys");
        asked.environment.insert(QStringLiteral("LD_PRELOAD"),
                                 QStringLiteral(FOLIVANT_POOL_REFUSAL));
        if (!bus.isEmpty())
            asked.environment.insert("FOLIVANT_" + bus + "_BUS_THREAD", QStringLiteral("1"));
        asked.signal = signal;
        asked.signalOn = "bus thread held";
        // A minute and what a slow machine adds to it.
        asked.minutes = kQuitMinutes;
        const ChildRun run = runChild(row, folder, QString(), 0, nullptr, nullptr, asked);
        qInfo().noquote() << "child said:" << run.timeline.join(QStringLiteral(" | "));
        verifyEndedInTime(run);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(!run.said.contains(u"up"), qPrintable(run.story()));
        if (signal != 0) {
            QVERIFY2(run.bySignal && run.exitCode == signal, qPrintable(run.story()));
        } else {
            QVERIFY2(!run.bySignal && run.exitCode != 0, qPrintable(run.story()));
            QVERIFY2(QString::fromLocal8Bit(run.errors).contains(said), qPrintable(run.story()));
        }
        QDir(mWork.filePath(row)).removeRecursively();
    }

    // The start's guard (the quit signals at their default action, and an
    // end once the start has run 50 seconds) never ends a program that
    // goes on. It ends when the event loop first answers, whether or not
    // the quit signals have their pipe (where none can be had, they end the
    // program by their default action, as before the window); time the
    // start spent stopped is not counted; and a signal ignored when the
    // program starts, as under nohup or in a shell's background job, stays
    // ignored during the start and once the window is up.
    void startGuardLeavesTheProgramRunning_data() {
        QTest::addColumn<bool>("noPipe");
        QTest::addColumn<int>("ignored");
        QTest::addColumn<int>("raised");
        QTest::addColumn<QString>("road");
        QTest::newRow("no descriptor for the quit pipe, SIGTERM") << true << 0 << 0 << "SIGTERM";
        QTest::newRow("stopped during the start, Ctrl+Q") << false << 0 << int(SIGSTOP) << "keys";
        QTest::newRow("SIGHUP ignored and sent, SIGTERM")
            << false << int(SIGHUP) << int(SIGHUP) << "SIGTERM";
        QTest::newRow("SIGINT ignored and sent, Ctrl+Q")
            << false << int(SIGINT) << int(SIGINT) << "keys";
    }
    void startGuardLeavesTheProgramRunning() {
        QFETCH(bool, noPipe);
        QFETCH(int, ignored);
        QFETCH(int, raised);
        QFETCH(QString, road);
        const std::optional<QString> display = xDisplay();
        if (!display) QSKIP(qPrintable(mDisplay->reason()));
        const QString row = QString::number(++mRow);
        const QString folder = mWork.filePath(row + "/pages");
        QVERIFY(QDir().mkpath(folder));
        const QStringList pages{"p01.jpg"};
        QVERIFY(writePicture(noisePicture(1200, 1600), QDir(folder).filePath(pages[0]), 80, -1));
        QVERIFY(writePositionData(QDir(folder).filePath("ImagePositiondata"), positionsFor(pages)));
        ChildAsked asked = onDisplay(*display, road);
        if (noPipe) {
            asked.environment.insert(QStringLiteral("LD_PRELOAD"),
                                     QStringLiteral(FOLIVANT_POOL_REFUSAL));
            asked.environment.insert(QStringLiteral("FOLIVANT_REFUSE_PIPES"), QStringLiteral("1"));
        }
        asked.ignored = ignored;
        asked.raised = raised;
        asked.pastTheGuard = noPipe;
        const ChildRun run = runChild(row, folder, QString(), 0, nullptr, nullptr, asked);
        toldOf(run, row);
        verifyEndedInTime(run);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(run.said.contains(u"up") && !run.line("shown").isEmpty() &&
                     run.said.contains(u"saved") && run.said.contains(u"quitting"),
                 qPrintable(run.story()));
        if (noPipe) {
            QVERIFY2(run.said.contains(u"ready"), qPrintable(run.story()));
            QVERIFY2(run.bySignal && run.exitCode == SIGTERM, qPrintable(run.story()));
        } else {
            verifyEndedWell(run);
            if (QTest::currentTestFailed()) return;
        }
        verifyRecordedAndSaved(run, folder, positionsFor(pages));
        if (QTest::currentTestFailed()) return;
        QDir(mWork.filePath(row)).removeRecursively();
    }

    void aPageReadAheadInVainOpensWithinTheRoom() {
        ControlGroup group(QStringLiteral("memory"));
        if (!group.made()) QSKIP(qPrintable(group.reason()));
        const qint64 limit = 2 * kGiB;
        QVERIFY2(group.limitMemory(limit), qPrintable(group.path()));
        const qint64 oomKillsBefore = group.oomKills();
        const QString row = QString::number(++mRow);
        const QString folder = mWork.filePath(row + "/pages");
        QVERIFY(QDir().mkpath(folder));
        const QStringList pages{"p01.jpg", "p02.jpg"};
        QVERIFY(writePicture(noisePicture(600, 800), QDir(folder).filePath(pages[0]), 80, -1));
        {
            QImage large(7000, 7000, QImage::Format_RGB32);
            large.fill(QColor(235, 228, 210));
            QVERIFY(writePicture(large, QDir(folder).filePath(pages[1]), 80, -1));
        }
        const qint64 peak = decodingPeakBytes(QDir(folder).filePath(pages[1]));
        QVERIFY(peak > 149 << 20);
        QVERIFY(peak <= PageReadAhead::budgetFor({-1, limit, -1}));
        QVERIFY(writePositionData(QDir(folder).filePath("ImagePositiondata"), positionsFor(pages)));

        const ChildRun run = runChild(row, folder, QString(), 0, &group, nullptr, consulting(149));
        const QStringList messages = toldOf(run, row);
        verifyEnded(run, &group, oomKillsBefore);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(run.said.contains(QStringLiteral("page\tp01.jpg\tshown")),
                 qPrintable(run.story()));
        QVERIFY2(run.said.contains(QStringLiteral("page\tp02.jpg\tnone")), qPrintable(run.story()));
        QVERIFY2(messages.contains(NoMemoryForPageText(QDir(folder).filePath(pages[1]))),
                 qPrintable("no memory message; messages: " + messages.join(" | ")));
        const std::optional<QList<PositionEntry>> saved =
            readPositionData(QDir(folder).filePath("ImagePositiondata"));
        QVERIFY(saved);
        QCOMPARE(positionDataLines(*saved), positionDataLines(positionsFor(pages)));
        QDir(mWork.filePath(row)).removeRecursively();
    }
};

int main(int argc, char** argv) {
    // A row waits for its child as long as a slower machine needs; Qt
    // Test's own limit on a test function (five minutes unless told) must
    // not end the test first, leaving a group behind.
    const int rowMilliseconds = (kChildMinutes + 5) * 60 * 1000;
    if (qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT") < rowMilliseconds)
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(rowMilliseconds));
    QTemporaryDir home;
    prepareTestProcess(home);
    QApplication app(argc, argv);
    prepareTestApplication();
    MemoryLimitsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_memory_limits.moc"
