// Files put on disk whole or not at all, never through a link, whatever
// stops a write part way, and a program that outlives a file-size limit.
#include "FileShim.h"
#include "TestSupport.h"
#include "platform/PictureWriters.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A picture that packs to some hundreds of KiB in every format.
const QImage& largePicture() {
    static const QImage picture = noisePicture(500, 400);
    return picture;
}

enum class Writer { Text, Png, Jpeg, Tiff, ByExtension };

// Writes something large with one of the writers.
bool writeLarge(Writer writer, const QString& path) {
    switch (writer) {
    case Writer::Text:
        return writeTextLines(path,
                              QStringList(20000, QStringLiteral("0012\tf001r.jpg\t480=1032")));
    case Writer::Png:
        return SavePictureAsPng(largePicture(), path);
    case Writer::Jpeg:
        return SavePictureAsJpeg(largePicture(), path, 90);
    case Writer::Tiff:
        return SavePictureAsTiff(largePicture(), path);
    case Writer::ByExtension:
        return SavePictureByExtension(largePicture(), path);
    }
    return false;
}

// Whether the file holds what writeLarge wrote, whole.
bool holdsLarge(Writer writer, const QString& path) {
    if (writer == Writer::Text) return readTextLines(path).value_or(QStringList()).size() == 20000;
    const QImage read(path);
    if (read.size() != largePicture().size()) return false;
    return writer == Writer::Jpeg || read.convertToFormat(QImage::Format_RGB32) == largePicture();
}

const std::pair<const char*, Writer> kWriters[] = {{"text", Writer::Text},
                                                   {"png", Writer::Png},
                                                   {"jpeg", Writer::Jpeg},
                                                   {"tiff", Writer::Tiff},
                                                   {"bmp", Writer::ByExtension}};

// One row a writer, named by the extension it writes and `how`; the row's
// further columns are the caller's to fill.
QList<QTestData*> writerRows(const QString& how = QString()) {
    QList<QTestData*> rows;
    for (const auto& [extension, writer] : kWriters)
        rows << &(QTest::newRow(qPrintable(extension + how)) << int(writer) << QString(extension));
    return rows;
}

unsigned modeOf(const QString& path) {
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

struct stat statusOf(const QString& path) {
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// The file system refuses the calls named while it lives.
class Refusing {
public:
    Refusing(unsigned calls, int error) { fileShimRefuse(calls, error); }
    ~Refusing() { fileShimRefuse(0, 0); }
    Refusing(const Refusing&) = delete;
    Refusing& operator=(const Refusing&) = delete;
};

// Whether this file system makes files with no name; the writer's own
// fallback is tested by refusing them, but the other way round needs them.
bool makesUnnamedFiles(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The text of one file, "new" when written.
bool writeNew(const QString& path) {
    return writeTextLines(path, {"new"});
}
} // namespace

class WholeFileTest : public QObject {
    Q_OBJECT
private slots:
    void writesWhole_data() {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("extension");
        writerRows();
    }
    void writesWhole() {
        QFETCH(int, writer);
        QFETCH(QString, extension);
        QTemporaryDir dir;
        const QString path = dir.filePath("page." + extension);
        QVERIFY(writeLarge(Writer(writer), path));
        QVERIFY(holdsLarge(Writer(writer), path));
        QCOMPARE(entriesOf(dir.path()), QStringList{"page." + extension});
    }

    // A name that is a link, to a file, to another link or to nothing, is
    // replaced by the new file; what it pointed to is left as it was.
    void replacesLinks_data() { writesWhole_data(); }
    void replacesLinks() {
        QFETCH(int, writer);
        QFETCH(QString, extension);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString victim = outside.filePath("victim.txt");
        writeBytes(victim, "the user's own file\n");
        const QString toFile = dir.filePath("to-file." + extension);
        const QString toLink = dir.filePath("to-link." + extension);
        const QString toNothing = dir.filePath("to-nothing." + extension);
        QVERIFY(QFile::link(victim, toFile));
        QVERIFY(QFile::link(toFile, toLink));
        QVERIFY(QFile::link(outside.filePath("none"), toNothing));
        for (const QString& path : {toLink, toFile, toNothing}) {
            QVERIFY(writeLarge(Writer(writer), path));
            QVERIFY(!QFileInfo(path).isSymLink());
            QVERIFY(holdsLarge(Writer(writer), path));
        }
        QCOMPARE(bytesOf(victim), QByteArray("the user's own file\n"));
        QCOMPARE(entriesOf(outside.path()), QStringList{"victim.txt"});
    }

    // A disk that fills up part way, or a size limit met at the end: nothing
    // cut short takes the old file's place, and nothing is left beside it.
    void failedWriteKeepsOldFile_data() {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<bool>("throughLink");
        for (const bool fullDisk : {false, true}) {
            for (const bool throughLink : {false, true}) {
                const QString how = QString(fullDisk ? ", full disk" : ", size limit") +
                                    (throughLink ? ", a link" : "");
                for (QTestData* row : writerRows(how))
                    *row << fullDisk << throughLink;
            }
        }
    }
    void failedWriteKeepsOldFile() {
        QFETCH(int, writer);
        QFETCH(QString, extension);
        QFETCH(bool, fullDisk);
        QFETCH(bool, throughLink);
        SmallDisk disk(64);
        if (fullDisk && !disk.mounted()) QSKIP("a small disk of its own takes the superuser");
        QTemporaryDir dir;
        const QString folder = fullDisk ? disk.path() : dir.path();
        const QString path = QDir(folder).filePath("page." + extension);
        const QString old = QDir(folder).filePath("old");
        writeBytes(throughLink ? old : path, "old\n");
        if (throughLink) QVERIFY(QFile::link(old, path));
        const QStringList before = entriesOf(folder);
        // The limit falls on the very last byte, which the writer may still
        // hold when it thinks it is done.
        QTemporaryDir unlimited;
        QVERIFY(writeLarge(Writer(writer), unlimited.filePath("page." + extension)));
        std::optional<FileSizeLimit> limit;
        if (!fullDisk) limit.emplace(QFileInfo(unlimited.filePath("page." + extension)).size() - 1);
        const bool written = writeLarge(Writer(writer), path);
        limit.reset();
        QVERIFY(!written);
        QCOMPARE(bytesOf(path), QByteArray("old\n"));
        QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
        QCOMPARE(entriesOf(folder), before);
    }

    // A file replaced keeps its permissions; a new one gets those any new
    // file gets.
    void keepsPermissions() {
        QTemporaryDir dir;
        const QString kept = dir.filePath("kept");
        writeBytes(kept, "old\n");
        QCOMPARE(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
        QVERIFY(writeTextLines(kept, {"new"}));
        const QString plain = dir.filePath("plain");
        writeBytes(plain, "plain\n");
        QVERIFY(writeTextLines(dir.filePath("new"), {"new"}));
        QCOMPARE(modeOf(kept), 0640u);
        QCOMPARE(modeOf(dir.filePath("new")), modeOf(plain));
    }

    // Under a file-size limit the program goes on: what it cannot write
    // whole it leaves unwritten, and it quits when asked as it always does.
    void programOutlivesSizeLimit() {
        QTemporaryDir home;
        const QString software = home.filePath(".config/Tamsel_SoftWare");
        QVERIFY(QDir().mkpath(software));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.setChildProcessModifier([] {
            // As a shell with `ulimit -f 0` starts it, the size signal at
            // its default, which ends a program.
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        program.start(QStringLiteral(FOLIVANT_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        // It has started once it has made its preferences folder.
        const QString prefs = QDir(software).filePath("Corvane");
        QDeadlineTimer deadline(60000);
        while (!QFileInfo::exists(prefs) && program.state() == QProcess::Running &&
               !deadline.hasExpired())
            program.waitForFinished(50);
        QVERIFY(QFileInfo::exists(prefs));
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Its window box could not be written whole.
        QVERIFY(!QFileInfo::exists(QDir(prefs).filePath("BrowserWinPosition.txt")));
    }

    // Mounts with no owners or modes (FAT through FUSE, some shares) refuse
    // every change of them; the file is still replaced, through either way
    // of writing it.
    void replacedWhereModeAndOwnerAreRefused_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("unnamed");
        for (const auto& [name, error] : {std::pair{"EPERM", EPERM}, std::pair{"ENOSYS", ENOSYS},
                                          std::pair{"EOPNOTSUPP", EOPNOTSUPP}}) {
            QTest::newRow(name) << error << true;
            QTest::newRow(qPrintable(QString(name) + ", hidden name")) << error << false;
        }
    }
    void replacedWhereModeAndOwnerAreRefused() {
        QFETCH(int, error);
        QFETCH(bool, unnamed);
        QTemporaryDir dir;
        const QString path = dir.filePath("ImagePositiondata");
        writeBytes(path, "old\n");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        // As the superuser the new file's owner differs too, so the owner is
        // changed (and refused) as well.
        if (::geteuid() == 0) QCOMPARE(::chown(QFile::encodeName(path).constData(), 1002, 2000), 0);
        {
            const Refusing refusing(ShimChangeMode | ShimChangeOwner |
                                        (unnamed ? 0u : unsigned(ShimUnnamedFile)),
                                    error);
            QVERIFY(writeNew(path));
        }
        QCOMPARE(bytesOf(path), QByteArray("new\n"));
        QCOMPARE(entriesOf(dir.path()), QStringList{"ImagePositiondata"});
    }

    // A file in a folder a team shares keeps its group, and its owner where
    // the user may give it one: the superuser keeps everything; a member of
    // the group becomes the owner, and the group and everyone in it can still
    // write the file.
    void keepsOwnerGroupAndMode_data() {
        QTest::addColumn<bool>("asMember");
        QTest::addColumn<uint>("owner");
        QTest::newRow("superuser") << false << 1002u;
        QTest::newRow("member of the group") << true << 1001u;
    }
    void keepsOwnerGroupAndMode() {
        QFETCH(bool, asMember);
        QFETCH(uint, owner);
        if (::geteuid() != 0) QSKIP("files of other owners take the superuser");
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        QCOMPARE(::chown(folder.constData(), 0, 2000), 0);
        QCOMPARE(::chmod(folder.constData(), 0775), 0);
        const QString path = dir.filePath("ImagePositiondata");
        writeBytes(path, "old\n");
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 1002, 2000), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0664), 0);
        bool written = false;
        if (asMember) {
            // The save runs in a child that is user 1001, in group 2000.
            const pid_t child = ::fork();
            if (child == 0) {
                const gid_t groups[] = {2000};
                const bool user =
                    ::setgroups(1, groups) == 0 && ::setgid(1001) == 0 && ::setuid(1001) == 0;
                ::_exit(user && writeNew(path) ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            written = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        } else {
            written = writeNew(path);
        }
        QVERIFY(written);
        QCOMPARE(bytesOf(path), QByteArray("new\n"));
        const struct stat status = statusOf(path);
        QCOMPARE(uint(status.st_uid), owner);
        QCOMPARE(uint(status.st_gid), 2000u);
        QCOMPARE(status.st_mode & 07777, 0664u);
        QCOMPARE(entriesOf(dir.path()), QStringList{"ImagePositiondata"});
    }

    // The longest name a folder holds is written and replaced, with either
    // way of writing.
    void longestName_data() {
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("unnamed") << true;
        QTest::newRow("hidden name") << false;
    }
    void longestName() {
        QFETCH(bool, unnamed);
        QTemporaryDir dir;
        const QString name = QString(251, u'p') + ".png";
        const QString path = dir.filePath(name);
        const Refusing refusing(unnamed ? 0u : unsigned(ShimUnnamedFile), EOPNOTSUPP);
        QVERIFY(SavePictureAsPng(largePicture(), path));
        QVERIFY(writeNew(path));
        QCOMPARE(bytesOf(path), QByteArray("new\n"));
        QCOMPARE(entriesOf(dir.path()), QStringList{name});
    }

    // A file the user keeps is on the disk before its name takes it, and the
    // folder after, so a power cut cannot bring the old file back; while it
    // is written no name holds a part of it but a short hidden one where no
    // unnamed file can be made. A scratch file waits for neither.
    void reachesTheDisk_data() {
        QTest::addColumn<bool>("scratch");
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<QString>("trace");
        QTest::newRow("kept") << false << true << "unnamed, sync file, link, rename, sync folder";
        QTest::newRow("kept, hidden name") << false << false << "sync file, rename, sync folder";
        QTest::newRow("scratch") << true << true << "unnamed, link, rename";
        QTest::newRow("scratch, hidden name") << true << false << "rename";
    }
    void reachesTheDisk() {
        QFETCH(bool, scratch);
        QFETCH(bool, unnamed);
        QFETCH(QString, trace);
        QTemporaryDir dir;
        if (unnamed && !makesUnnamedFiles(dir.path()))
            QSKIP("the temporary folder's file system makes no unnamed files");
        const QString path = dir.filePath("note.html");
        writeBytes(path, "old");
        const Refusing refusing(unnamed ? 0u : unsigned(ShimUnnamedFile), EOPNOTSUPP);
        QStringList whileWritten;
        fileShimStartTrace();
        const bool written = writeFileWhole(
            path,
            [&](QIODevice& file) {
                whileWritten = entriesOf(dir.path());
                return file.write("new") == 3;
            },
            scratch ? FileUse::Scratch : FileUse::Kept);
        QCOMPARE(QString::fromUtf8(fileShimTrace()), trace);
        QVERIFY(written);
        QCOMPARE(bytesOf(path), QByteArray("new"));
        QCOMPARE(entriesOf(dir.path()), QStringList{"note.html"});
        if (unnamed) {
            QCOMPARE(whileWritten, QStringList{"note.html"});
        } else {
            QCOMPARE(whileWritten.size(), 2);
            QVERIFY(whileWritten.first().startsWith(u'.'));
            QVERIFY(whileWritten.first().size() < 16);
        }
    }

    // Where the file system refuses an unnamed file (FUSE and network file
    // systems answer in several ways) or refuses to link one in, the file is
    // written under a hidden name instead, a link still replaced and not
    // written through.
    void hiddenNameWhereUnnamedRefused_data() {
        QTest::addColumn<uint>("refused");
        QTest::addColumn<int>("error");
        QTest::newRow("unnamed, EOPNOTSUPP") << uint(ShimUnnamedFile) << EOPNOTSUPP;
        QTest::newRow("unnamed, EISDIR") << uint(ShimUnnamedFile) << EISDIR;
        QTest::newRow("unnamed, EINVAL") << uint(ShimUnnamedFile) << EINVAL;
        QTest::newRow("link, EPERM") << uint(ShimLinkIn) << EPERM;
        QTest::newRow("link, ENOENT") << uint(ShimLinkIn) << ENOENT;
    }
    void hiddenNameWhereUnnamedRefused() {
        QFETCH(uint, refused);
        QFETCH(int, error);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString victim = outside.filePath("victim");
        writeBytes(victim, "the user's own file\n");
        const QString path = dir.filePath("p1.png");
        QVERIFY(QFile::link(victim, path));
        {
            const Refusing refusing(refused, error);
            fileShimStartTrace();
            QVERIFY(SavePictureAsPng(largePicture(), path));
            QVERIFY(!QString::fromUtf8(fileShimTrace()).contains(u"link"));
        }
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(holdsLarge(Writer::Png, path));
        QCOMPARE(bytesOf(victim), QByteArray("the user's own file\n"));
        QCOMPARE(entriesOf(dir.path()), QStringList{"p1.png"});
    }
};

FOLIVANT_TEST_MAIN(WholeFileTest)
#include "tst_wholefile.moc"
