// Files put on disk whole or not at all, never through a link, whatever
// stops a write part way, and a program that outlives a file-size limit.
#include "TestSupport.h"
#include "platform/PictureWriters.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <optional>
#include <sys/stat.h>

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
};

FOLIVANT_TEST_MAIN(WholeFileTest)
#include "tst_wholefile.moc"
