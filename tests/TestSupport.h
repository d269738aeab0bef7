#pragma once

// Shared set-up of every test program: an offscreen platform, a temporary
// home so no test touches a real preferences folder, and Qt's test paths.

#include "app/ProjectFileTypes.h"
#include "platform/PageMemory.h"
#include "platform/PagePicture.h"
#include "platform/PoolThreads.h"
#include "platform/ScriptedPlatform.h"
#include "platform/SignalDispositions.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWindow>
#include <QtTest>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The bytes of a file; empty when it cannot be read.
inline QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes a file holding exactly these bytes.
inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Makes the files of a tree under `root`, each given "path=content" with
// its path relative to the root; the content is ended by a line end.
inline void writeTree(const QString& root, const QStringList& files) {
    for (const QString& entry : files) {
        const QString path = QDir(root).filePath(entry.section(u'=', 0, 0));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        writeBytes(path, entry.section(u'=', 1).toUtf8() + '\n');
    }
}

// Makes a program file holding exactly these bytes.
inline void writeExecutable(const QString& path, const QByteArray& bytes) {
    writeBytes(path, bytes);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

// PATH set to one folder while it lives, or the folder before the rest.
class PathOf {
public:
    explicit PathOf(const QString& folder, bool first = false)
        : mOld(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(folder) + (first ? ":" + mOld : QByteArray()));
    }
    ~PathOf() { qputenv("PATH", mOld); }
    PathOf(const PathOf&) = delete;
    PathOf& operator=(const PathOf&) = delete;

private:
    QByteArray mOld;
};

// How many pipes this process holds open.
inline int openPipes() {
    int pipes = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        if (std::filesystem::read_symlink(entry.path(), error).string().starts_with("pipe:"))
            ++pipes;
    }
    return pipes;
}

// A picture of random pixels, which no format packs small.
inline QImage noisePicture(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage picture(width, height, format);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return picture;
}

// A limit on the size of the files this process writes, for as long as it
// lives (a shell's `ulimit -f`).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        rlimit limit = mOld;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &mOld); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit mOld{};
};

// A folder nothing can be written into, as a read-only folder of scans is;
// the superuser writes through permissions, so for it every file write of
// the process fails instead, for as long as this lives.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& path)
        : mPath(path) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        if (::geteuid() == 0) mNoWrites.emplace(0);
    }
    ~UnwritableFolder() {
        mNoWrites.reset();
        QFile::setPermissions(mPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    QString mPath;
    std::optional<FileSizeLimit> mNoWrites;
};

// How many threads this process runs besides this one and Qt Test's
// watchdog (which waits, idle, for a test function that takes too long),
// as the kernel counts them: a thread is gone only once it has run its last
// line.
inline int otherThreads() {
    const QString self = QString::number(::gettid());
    int others = 0;
    for (const QFileInfo& task :
         QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (task.fileName() != self && bytesOf(task.filePath() + "/comm") != "QtTest Watchdog\n")
            ++others;
    return others;
}

// Forks once no thread of this process runs but this one (and the idle
// watchdog), and answers what fork answers; -1 when others stay for five
// minutes. The pool's idle threads are ended first, so a child's pool
// starts threads of its own rather than handing work to threads it does not
// have. A thread that ends still holds locks of its libraries while it
// gives back what it took (glib's slice allocator does so after Qt is told
// it ended): a child forked then would wait on them forever.
inline pid_t forkAlone() {
    QThreadPool::globalInstance()->waitForDone();
    const QDeadlineTimer deadline(std::chrono::minutes(5));
    while (otherThreads() != 0) {
        if (deadline.hasExpired()) {
            qWarning("other threads of the test still run: no child is forked");
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ::fork();
}

// Runs `body` in a child process whose address space may grow by no more
// than `room` bytes beyond what it holds when it starts (once its pool's
// threads are started and kept, as the program keeps them, and `prepare`,
// run first without a limit, has set it up), and answers the child's exit code
// (what `body` answers); -1, said why, when the limit could not be set, the
// child ended by a signal, or it did not end within five minutes (on any
// machine, only a child that waits forever). The child ends without running
// anything of the test's own ending.
inline int inChildWithAddressRoom(qint64 room, const std::function<int()>& body,
                                  const std::function<void()>& prepare = {}) {
    const pid_t child = forkAlone();
    if (child < 0) return -1;
    if (child == 0) {
        // A crash ends the child at once: Qt Test's handler would run a
        // debugger under the child's limit, which fails and dumps a core.
        for (const int crash : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
            std::signal(crash, SIG_DFL);
        keepPoolThreads();
        if (prepare) prepare();
        const qint64 used = mappedAddressSpace();
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t(used + room);
        if (used < 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(255);
        // An exception that `body` lets out ends the child as it ends the
        // program, by std::terminate, not in the test's own machinery.
        const auto run = [&body]() noexcept { return body(); };
        ::_exit(run());
    }
    int status = 0;
    const QDeadlineTimer deadline(std::chrono::minutes(5));
    while (::waitpid(child, &status, WNOHANG) != child) {
        if (deadline.hasExpired()) {
            qWarning("the child did not end within five minutes");
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (WIFSIGNALED(status)) qWarning("the child ended by signal %d", WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 255) qWarning("the child's limit was not set");
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

// A disk of that many KiB of its own, for as long as this lives; only the
// superuser can have one.
class SmallDisk {
public:
    explicit SmallDisk(int kib)
        : mMounted(::mount("tmpfs", QFile::encodeName(mFolder.path()).constData(), "tmpfs", 0,
                           QByteArray("size=" + QByteArray::number(kib) + "k").constData()) == 0) {}
    ~SmallDisk() {
        if (mMounted) ::umount(QFile::encodeName(mFolder.path()).constData());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mMounted; }
    QString path() const { return mFolder.path(); }

private:
    QTemporaryDir mFolder;
    bool mMounted;
};

// A window's frame box, title bar and borders included, as the platform
// frames it, shown or not (Qt's frameGeometry() counts the frame only while
// the window is shown).
inline QRect frameOf(QWidget* window) {
    window->winId();
    return window->geometry().marginsAdded(window->windowHandle()->frameMargins());
}

// Fails the test when the platform saw a call it did not expect, or an
// expected call never came.
#define VERIFY_PLATFORM(platform)                                                                  \
    QVERIFY2((platform).problems().isEmpty(), qPrintable((platform).problems().join(u'\n')))

// What every test program sets up before its application object: a home of
// its own, Qt's test paths, the offscreen platform unless another is named.
inline void prepareTestProcess(const QTemporaryDir& home) {
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    // Without one, Qt makes a runtime folder of its own in /tmp.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") &&
        QDir(home.path()).mkdir(".runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qputenv("XDG_RUNTIME_DIR", (home.path() + "/.runtime").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    ignoreFileSizeSignal();
}

// ... and once it exists.
inline void prepareTestApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    preparePictureReaders();
    ProjectFileTypes::Init();
}

#define FOLIVANT_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char** argv) {                                                              \
        QTemporaryDir home;                                                                        \
        prepareTestProcess(home);                                                                  \
        QApplication app(argc, argv);                                                              \
        prepareTestApplication();                                                                  \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
