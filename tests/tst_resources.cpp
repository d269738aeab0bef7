#include "TestSupport.h"
#include "app/ResourceFiles.h"
#include "app/mFiMod.h"
#include "platform/ScriptRunner.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

// This program has a resources folder of its own (see CMakeLists.txt), so it
// may take files away and put them back.
class ResourcesTest : public QObject {
    Q_OBJECT

    static QString res(const QString& name) { return QDir(ResourcesFolder()).filePath(name); }

private slots:
    void resourcesFolderBesideTheProgram() {
        QVERIFY(!ResourcesFolder().isEmpty());
        QCOMPARE(QFileInfo(ResourcesFolder()).fileName(), QString("Resources"));
        QCOMPARE(QFileInfo(ResourcesFolder()).absolutePath(),
                 QFileInfo(QCoreApplication::applicationDirPath()).absolutePath());
    }

    // Folders made under a temporary root; "build" is the build tree, whose
    // program folders "bin" and "restest/bin" are named to the lookup
    // through the link "link" to it. The program lies in programFolder;
    // installed, its resources lie at installedFromProgram from there.
    void resourcesFolderOf_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("installedFromProgram");
        QTest::addColumn<QString>("found");
        const QString installed = "../share/folivant/Resources";
        QTest::newRow("build tree") << QStringList{"build/bin", "build/Resources"} << "build/bin"
                                    << installed << "build/Resources";
        QTest::newRow("a test's own folder in the build tree")
            << QStringList{"build/restest/bin", "build/restest/Resources", "build/Resources"}
            << "build/restest/bin" << installed << "build/restest/Resources";
        QTest::newRow("build tree reached through a link")
            << QStringList{"build/bin", "build/Resources"} << "link/bin" << installed
            << "link/Resources";
        QTest::newRow("build tree without its resources: nothing else looked at")
            << QStringList{"build/bin", "build/share/folivant/Resources"} << "build/bin"
            << installed << "";
        QTest::newRow("installed") << QStringList{"usr/bin", "usr/share/folivant/Resources"}
                                   << "usr/bin" << installed << "usr/share/folivant/Resources";
        QTest::newRow("installed, a stray Resources beside the program's folder")
            << QStringList{"usr/bin", "usr/Resources", "usr/share/folivant/Resources"} << "usr/bin"
            << installed << "usr/share/folivant/Resources";
        QTest::newRow("a stray Resources alone")
            << QStringList{"usr/bin", "usr/Resources"} << "usr/bin" << installed << "";
        QTest::newRow("installed, staged inside the build tree")
            << QStringList{"build/bin", "build/Resources", "build/stage/usr/bin",
                           "build/stage/usr/share/folivant/Resources"}
            << "build/stage/usr/bin" << installed << "build/stage/usr/share/folivant/Resources";
        QTest::newRow("staged inside the build tree, no resources installed: not the build's")
            << QStringList{"build/bin", "build/Resources", "build/stage/bin",
                           "build/stage/Resources"}
            << "build/stage/bin" << installed << "";
        QTest::newRow("installed in a folder whose name starts as the build tree's")
            << QStringList{"build-old/bin", "build-old/Resources"} << "build-old/bin" << installed
            << "";
        QTest::newRow("data folder outside the prefix")
            << QStringList{"usr/local/bin", "usr/local/share/folivant/Resources",
                           "usr/share/folivant/Resources"}
            << "usr/local/bin"
            << "../../share/folivant/Resources"
            << "usr/share/folivant/Resources";
    }
    void resourcesFolderOf() {
        QFETCH(QStringList, folders);
        QFETCH(QString, programFolder);
        QFETCH(QString, installedFromProgram);
        QFETCH(QString, found);
        QTemporaryDir root;
        for (const QString& folder : folders)
            QVERIFY(QDir(root.path()).mkpath(folder));
        QVERIFY(QFile::link(root.filePath("build"), root.filePath("link")));
        const QStringList buildProgramFolders{root.filePath("link/bin"),
                                              root.filePath("link/restest/bin")};
        QCOMPARE(ResourcesFolderOf(root.filePath(programFolder), buildProgramFolders,
                                   installedFromProgram),
                 found.isEmpty() ? found : root.filePath(found));
    }

    void htmlPartsDeclareUtf8AndStyleParagraphs() {
        const QString head = htmlhead();
        QVERIFY(head.contains("charset=\"UTF-8\""));
        QVERIFY(head.contains("p.p1"));
        QVERIFY(head.trimmed().endsWith("<body>"));
    }

    void textMissOnFirstCallStaysForTheRun() {
        QVERIFY(QFile::rename(res("htmlfoot.txt"), res("htmlfoot.away")));
        QCOMPARE(htmlfoot(), QString());
        QVERIFY(QFile::rename(res("htmlfoot.away"), res("htmlfoot.txt")));
        QCOMPARE(htmlfoot(), QString());
    }

    void pictureMissIsTriedAgain() {
        QVERIFY(QFile::rename(res("CorvaneICN.png"), res("CorvaneICN.away")));
        QVERIFY(CorvaneICN().isNull());
        QVERIFY(QFile::rename(res("CorvaneICN.away"), res("CorvaneICN.png")));
        QVERIFY(!CorvaneICN().isNull());
        QVERIFY(!Tamsel_Logo_VerySmall().isNull());
    }

    void userNameScriptPrintsLoginName() {
        const std::optional<QString> name = GetLoaclUserName({});
        QVERIFY(name.has_value());
        QVERIFY(!name->isEmpty());
        QVERIFY(!name->contains('\n'));
    }

    void editorScriptRunsAnewAtEveryCall() {
        QTemporaryDir dir;
        const QString counter = dir.filePath("count");
        const QString script = res("JeditX_ReturnParPos.scpt");
        QVERIFY(QFile::rename(script, script + ".away"));
        QVERIFY(writeTextLines(script, {QString("echo x >> '%1'").arg(counter), "echo 12"}));
        QCOMPARE(JeditX_ReturnParPos({}), QString("12"));
        QCOMPARE(JeditX_ReturnParPos({}), QString("12"));
        QVERIFY(QFile::remove(script));
        QVERIFY(QFile::rename(script + ".away", script));
        QCOMPARE(readTextLines(counter).value_or(QStringList()).size(), 2);
    }

    void editorScriptWithoutEditorPrintsNothing() { QCOMPARE(JeditX_ReturnParPos({}), QString()); }

    void scriptRunner_data() {
        QTest::addColumn<QStringList>("body");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::newRow("output without final line end")
            << QStringList{"printf 'a\\nb\\n'"} << QStringList{} << std::optional<QString>("a\nb");
        QTest::newRow("parameters as arguments")
            << QStringList{"printf '%s|' \"$@\""} << QStringList{"a b", "$(echo no)", ";x"}
            << std::optional<QString>("a b|$(echo no)|;x|");
        QTest::newRow("utf-8") << QStringList{"printf 'été\\n'"} << QStringList{}
                               << std::optional<QString>("été");
        QTest::newRow("empty answer")
            << QStringList{"true"} << QStringList{} << std::optional<QString>("");
        QTest::newRow("failure") << QStringList{"echo partial", "exit 3"} << QStringList{}
                                 << std::optional<QString>();
        QTest::newRow("ended by a signal") << QStringList{"echo partial", "kill -KILL $$"}
                                           << QStringList{} << std::optional<QString>();
    }
    void scriptRunner() {
        QFETCH(QStringList, body);
        QFETCH(QStringList, params);
        QFETCH(std::optional<QString>, result);
        QTemporaryDir dir;
        QVERIFY(writeTextLines(dir.filePath("s.scpt"), body));
        // All the time a busy machine may take.
        QCOMPARE(runScriptFile(dir.filePath("s.scpt"), params, 20000), result);
    }

    void scriptRunnerMissingOrHungAnswersNothing() {
        QTemporaryDir dir;
        QCOMPARE(runScriptFile(dir.filePath("none.scpt"), {}, 300), std::nullopt);
        QVERIFY(writeTextLines(dir.filePath("hang.scpt"), {"echo early", "sleep 30"}));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(runScriptFile(dir.filePath("hang.scpt"), {}, 300), std::nullopt);
        // Ended at its time-out, well before its own end.
        QVERIFY(clock.elapsed() < 20000);
    }

    // A first start for a user whose name comes from an `id` put first on
    // the PATH, USER being empty so the script has no other source. A name
    // slow to come, as on a busy machine, is waited for and written; a
    // script that answers no name, is ended by a signal or never ends is
    // the step's failure, reported, and no name is written.
    void firstStartWritesTheNameOrReports_data() {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<bool>("named");
        const QByteArray systemId = QFile::encodeName(QStandardPaths::findExecutable("id"));
        QTest::newRow("slow to answer") << "sleep 1.5\nexec '" + systemId + "' \"$@\"\n" << true;
        QTest::newRow("no name") << QByteArray("exit 1\n") << false;
        QTest::newRow("script ended by a signal") << QByteArray("kill -KILL $PPID\n") << false;
        QTest::newRow("never answers") << QByteArray("exec sleep 600\n") << false;
    }
    void firstStartWritesTheNameOrReports() {
        QFETCH(QByteArray, id);
        QFETCH(bool, named);
        QProcess systemId;
        systemId.start("id", {"-un"});
        QVERIFY(systemId.waitForFinished(60000));
        const QString user = QString::fromUtf8(systemId.readAllStandardOutput()).trimmed();
        QVERIFY(!user.isEmpty());
        QTemporaryDir bin;
        writeExecutable(bin.filePath("id"), "#!/bin/sh\n" + id);
        const PathOf path(bin.path(), true);
        const std::optional<QByteArray> userBefore =
            qEnvironmentVariableIsSet("USER") ? std::optional(qgetenv("USER")) : std::nullopt;
        const auto restoreUser = qScopeGuard([&userBefore] {
            if (userBefore)
                qputenv("USER", *userBefore);
            else
                qunsetenv("USER");
        });
        qputenv("USER", "");
        const QString softWare =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            "/Tamsel_SoftWare";
        QVERIFY(QDir(softWare).removeRecursively());
        {
            ScriptedPlatform platform;
            if (!named) platform.expectMessage("Error: mFiMod_OpenThisModule ");
            mFiMod::OpenThisModule();
            VERIFY_PLATFORM(platform);
        }
        // The folder is kept either way: a later start does not ask again.
        QVERIFY(QFileInfo(softWare).isDir());
        const QString written = softWare + "/LocalUserName";
        if (named)
            QCOMPARE(readTextLines(written).value_or(QStringList{"no file"}), QStringList{user});
        else
            QVERIFY(!QFile::exists(written));
        QVERIFY(QDir(softWare).removeRecursively());
    }

    // Last: it takes the whole resources folder away.
    void firstRunWithoutResourcesReportsAndGoesOn() {
        const QString folder = ResourcesFolder();
        QVERIFY(QDir().rename(folder, folder + ".away"));
        QCOMPARE(GetLoaclUserName({}), std::nullopt);
        {
            ScriptedPlatform platform;
            platform.expectMessage("Error: mFiMod_OpenThisModule ");
            mFiMod::OpenThisModule();
            VERIFY_PLATFORM(platform);
        }
        QVERIFY(QDir().rename(folder + ".away", folder));
        QVERIFY(QFileInfo(mFiMod::pSoftWareFol).isDir());
        QVERIFY(!QFile::exists(mFiMod::pSoftWareFol + "/LocalUserName"));
        // The page extensions are there all the same.
        QVERIFY(mFiMod::IsImageExtension("JPG"));
    }
};

FOLIVANT_TEST_MAIN(ResourcesTest)
#include "tst_resources.moc"
