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
#include <sys/xattr.h>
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

// Whether `work` succeeds in a child process that is `user`, in `group` and
// the `others` groups alone.
bool asUser(uid_t user, gid_t group, const std::vector<gid_t>& others,
            const std::function<bool()>& work) {
    const pid_t child = forkAlone();
    if (child == 0) {
        const bool became = ::setgroups(others.size(), others.data()) == 0 &&
                            ::setresgid(group, group, group) == 0 &&
                            ::setresuid(user, user, user) == 0;
        ::_exit(became && work() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void changeOwner(const QString& path, uid_t owner, gid_t group, mode_t mode) {
    QCOMPARE(::chown(QFile::encodeName(path).constData(), owner, group), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Adds entries to a file's ACL as a user does; false where the tool is
// missing or the file system keeps no ACLs.
bool addAclEntries(const QString& path, const QString& entries) {
    QProcess tool;
    tool.start("setfacl", {"-m", entries, path});
    return tool.waitForFinished() && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

// A file's ACL as the tool shows it, one entry a line, the owner's first.
QStringList aclEntries(const QString& path) {
    QProcess tool;
    tool.start("getfacl", {"--omit-header", "--numeric", "--no-effective", path});
    tool.waitForFinished();
    return QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray attributeOf(const QString& path, const char* name) {
    char value[64] = {};
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, size);
}

// The mask of new files' permissions while it lives, as a login sets it.
class Umask {
public:
    explicit Umask(mode_t mask)
        : mOld(::umask(mask)) {}
    ~Umask() { ::umask(mOld); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t mOld;
};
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
        // As a member, the save runs in a child that is user 1001, in group
        // 2000.
        QVERIFY(asMember ? asUser(1001, 1001, {2000}, [&] { return writeNew(path); })
                         : writeNew(path));
        QCOMPARE(bytesOf(path), QByteArray("new\n"));
        const struct stat status = statusOf(path);
        QCOMPARE(uint(status.st_uid), owner);
        QCOMPARE(uint(status.st_gid), 2000u);
        QCOMPARE(status.st_mode & 07777, 0664u);
        QCOMPARE(entriesOf(dir.path()), QStringList{"ImagePositiondata"});
    }

    // Whoever opens the new file while it is written reads all written
    // after, so it is made no more open than the old one, with no name or
    // a hidden one; where modes cannot be set it ends as it was made.
    void madeNoMoreOpen_data() {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<bool>("modesRefused");
        for (const uint mode : {0600u, 0640u}) {
            for (const bool unnamed : {true, false}) {
                for (const bool modesRefused : {false, true}) {
                    QTest::newRow(qPrintable(QString::number(mode, 8) +
                                             (unnamed ? ", unnamed" : ", hidden name") +
                                             (modesRefused ? ", modes refused" : "")))
                        << mode << unnamed << modesRefused;
                }
            }
        }
    }
    void madeNoMoreOpen() {
        QFETCH(uint, mode);
        QFETCH(bool, unnamed);
        QFETCH(bool, modesRefused);
        const Umask umask(022);
        QTemporaryDir dir;
        if (unnamed && !makesUnnamedFiles(dir.path()))
            QSKIP("the temporary folder's file system makes no unnamed files");
        const QString path = dir.filePath("ImagePositiondata");
        writeBytes(path, "old\n");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
        const Refusing refusing((unnamed ? 0u : unsigned(ShimUnnamedFile)) |
                                    (modesRefused ? unsigned(ShimChangeMode) : 0u),
                                EPERM);
        fileShimStartTrace();
        QVERIFY(writeNew(path));
        QCOMPARE(fileShimCreatedModes() & ~mode, 0u);
        QCOMPARE(bytesOf(path), QByteArray("new\n"));
        QCOMPARE(modeOf(path), mode);
        QCOMPARE(entriesOf(dir.path()), QStringList{"ImagePositiondata"});
    }

    // A user saving a file of a group they are not in (1001:2000 0640,
    // saved by 1001 in group 100 alone) cannot give it that group: the
    // group bits go with it, or everyone in group 100 would read it. A
    // file with a name is made without them, since group 100 could open it
    // by that name at once; one with no name can be opened by no one. A
    // folder that gives its files its own group gives them the old group,
    // and its bits from the start; but not where its default ACL gives them
    // entries of their own (user 1002's), which the group bits would open
    // as the mask.
    void groupNotGivenTakesGroupBits_data() {
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<bool>("modesRefused");
        QTest::addColumn<bool>("folderGivesGroup");
        QTest::addColumn<bool>("defaultAcl");
        QTest::addColumn<uint>("group");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<uint>("bornAtMost");
        QTest::newRow("unnamed") << true << false << false << false << 100u << 0600u << 0640u;
        QTest::newRow("unnamed, modes refused")
            << true << true << false << false << 100u << 0600u << 0640u;
        QTest::newRow("hidden name") << false << false << false << false << 100u << 0600u << 0600u;
        QTest::newRow("hidden name, modes refused")
            << false << true << false << false << 100u << 0600u << 0600u;
        QTest::newRow("folder gives its group")
            << false << true << true << false << 2000u << 0640u << 0640u;
        QTest::newRow("folder gives its group, with a default ACL")
            << false << false << true << true << 2000u << 0640u << 0600u;
    }
    void groupNotGivenTakesGroupBits() {
        QFETCH(bool, unnamed);
        QFETCH(bool, modesRefused);
        QFETCH(bool, folderGivesGroup);
        QFETCH(bool, defaultAcl);
        QFETCH(uint, group);
        QFETCH(uint, mode);
        QFETCH(uint, bornAtMost);
        if (::geteuid() != 0) QSKIP("files of other owners take the superuser");
        const Umask umask(022);
        QTemporaryDir dir;
        if (unnamed && !makesUnnamedFiles(dir.path()))
            QSKIP("the temporary folder's file system makes no unnamed files");
        changeOwner(dir.path(), 1001, folderGivesGroup ? 2000 : 1001,
                    folderGivesGroup ? 02755 : 0755);
        const QString path = dir.filePath("ImagePositiondata");
        writeBytes(path, "old\n");
        changeOwner(path, 1001, 2000, 0640);
        if (defaultAcl && !addAclEntries(dir.path(), "d:u:1002:rw"))
            QSKIP("the temporary folder's file system keeps no ACLs, or setfacl is missing");
        {
            const Refusing refusing((unnamed ? 0u : unsigned(ShimUnnamedFile)) |
                                        (modesRefused ? unsigned(ShimChangeMode) : 0u),
                                    EPERM);
            // The modes the files are made with are known in the child
            // alone.
            QVERIFY(asUser(1001, 100, {100}, [&] {
                fileShimStartTrace();
                return writeNew(path) && (fileShimCreatedModes() & ~bornAtMost) == 0;
            }));
        }
        QCOMPARE(bytesOf(path), QByteArray("new\n"));
        const struct stat status = statusOf(path);
        QCOMPARE(uint(status.st_uid), 1001u);
        QCOMPARE(uint(status.st_gid), group);
        QCOMPARE(status.st_mode & 07777, mode);
        if (defaultAcl)
            QCOMPARE(aclEntries(path), (QStringList{"user::rw-", "group::r--", "other::---"}));
        QCOMPARE(entriesOf(dir.path()), QStringList{"ImagePositiondata"});
    }

    // Users 1001 and 1002 share a file of 1001's through its ACL: each
    // save keeps the other's entry and the file's own attributes, so they
    // can take turns. Saved by 1001 outside the file's group (2000), the
    // group's entry gives nothing and the mask still lets 1002 in.
    void aclSurvivesSaves_data() {
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<uint>("group");
        QTest::addColumn<QString>("groupEntry");
        QTest::newRow("unnamed") << true << 1001u << "group::r--";
        QTest::newRow("hidden name") << false << 1001u << "group::r--";
        QTest::newRow("group not given") << true << 2000u << "group::---";
        QTest::newRow("group not given, hidden name") << false << 2000u << "group::---";
    }
    void aclSurvivesSaves() {
        QFETCH(bool, unnamed);
        QFETCH(uint, group);
        QFETCH(QString, groupEntry);
        if (::geteuid() != 0) QSKIP("saves by other users take the superuser");
        QTemporaryDir dir;
        if (unnamed && !makesUnnamedFiles(dir.path()))
            QSKIP("the temporary folder's file system makes no unnamed files");
        changeOwner(dir.path(), 1001, 1001, 0755);
        if (!addAclEntries(dir.path(), "u:1002:rwx"))
            QSKIP("the temporary folder's file system keeps no ACLs, or setfacl is missing");
        const QString path = dir.filePath("ImagePositiondata");
        writeBytes(path, "old\n");
        changeOwner(path, 1001, group, 0640);
        QVERIFY(addAclEntries(path, "u:1002:rw"));
        QCOMPARE(::setxattr(QFile::encodeName(path).constData(), "user.folivant", "kept", 4, 0), 0);
        const Refusing refusing(unnamed ? 0u : unsigned(ShimUnnamedFile), EOPNOTSUPP);
        QVERIFY(asUser(1001, 1001, {}, [&] { return writeNew(path); }));
        QCOMPARE(bytesOf(path), QByteArray("new\n"));
        QCOMPARE(aclEntries(path), (QStringList{"user::rw-", "user:1002:rw-", groupEntry,
                                                "mask::rw-", "other::---"}));
        QCOMPARE(attributeOf(path, "user.folivant"), QByteArray("kept"));
        QVERIFY(asUser(1002, 1002, {}, [&] { return writeTextLines(path, {"1002"}); }));
        QCOMPARE(bytesOf(path), QByteArray("1002\n"));
        QVERIFY(asUser(1001, 1001, {}, [&] { return writeTextLines(path, {"1001"}); }));
        QCOMPARE(bytesOf(path), QByteArray("1001\n"));
        QVERIFY(aclEntries(path).contains("user:1002:rw-"));
        QCOMPARE(attributeOf(path, "user.folivant"), QByteArray("kept"));
        QCOMPARE(entriesOf(dir.path()), QStringList{"ImagePositiondata"});
    }

    // A file system or a user that may not set attributes still saves; the
    // file loses its ACL's entries and its group keeps only what its own
    // entry gave it (r--, where the mode's group bits were the mask, rw-).
    void attributesRefused_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("unnamed");
        for (const auto& [name, error] :
             {std::pair{"EPERM", EPERM}, std::pair{"ENOTSUP", ENOTSUP}}) {
            QTest::newRow(name) << error << true;
            QTest::newRow(qPrintable(QString(name) + ", hidden name")) << error << false;
        }
    }
    void attributesRefused() {
        QFETCH(int, error);
        QFETCH(bool, unnamed);
        QTemporaryDir dir;
        if (unnamed && !makesUnnamedFiles(dir.path()))
            QSKIP("the temporary folder's file system makes no unnamed files");
        const QString path = dir.filePath("ImagePositiondata");
        writeBytes(path, "old\n");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        if (!addAclEntries(path, "u:1002:rw"))
            QSKIP("the temporary folder's file system keeps no ACLs, or setfacl is missing");
        QCOMPARE(modeOf(path), 0660u);
        {
            const Refusing refusing(ShimSetAttribute | (unnamed ? 0u : unsigned(ShimUnnamedFile)),
                                    error);
            QVERIFY(writeNew(path));
        }
        QCOMPARE(bytesOf(path), QByteArray("new\n"));
        QCOMPARE(modeOf(path), 0640u);
        QVERIFY(!aclEntries(path).contains("user:1002:rw-"));
        QCOMPARE(entriesOf(dir.path()), QStringList{"ImagePositiondata"});
    }

    // A folder's default ACL gives a new file entries of its own; the file
    // that replaces one without them gets none, from its first moment on:
    // one with a name is made without group bits, which would be the mask
    // that lets the entries in, though it is born in the old file's group.
    void folderAclGivesNothing_data() {
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<uint>("bornAtMost");
        QTest::newRow("unnamed") << true << 0640u;
        QTest::newRow("hidden name") << false << 0600u;
    }
    void folderAclGivesNothing() {
        QFETCH(bool, unnamed);
        QFETCH(uint, bornAtMost);
        const Umask umask(022);
        QTemporaryDir dir;
        if (unnamed && !makesUnnamedFiles(dir.path()))
            QSKIP("the temporary folder's file system makes no unnamed files");
        const QString path = dir.filePath("ImagePositiondata");
        writeBytes(path, "old\n");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        if (!addAclEntries(dir.path(), "d:u:1003:rw"))
            QSKIP("the temporary folder's file system keeps no ACLs, or setfacl is missing");
        const Refusing refusing(unnamed ? 0u : unsigned(ShimUnnamedFile), EOPNOTSUPP);
        fileShimStartTrace();
        QVERIFY(writeNew(path));
        QCOMPARE(fileShimCreatedModes() & ~bornAtMost, 0u);
        QCOMPARE(bytesOf(path), QByteArray("new\n"));
        QCOMPARE(aclEntries(path), (QStringList{"user::rw-", "group::r--", "other::---"}));
        QCOMPARE(modeOf(path), 0640u);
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
