#include "TestSupport.h"
#include "app/ResourceFiles.h"
#include "app/mFiMod.h"
#include "platform/ScriptRunner.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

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
        QCOMPARE(JeditX_ReturnParPos({}).value_or("none"), QString("12"));
        QCOMPARE(JeditX_ReturnParPos({}).value_or("none"), QString("12"));
        QVERIFY(QFile::remove(script));
        QVERIFY(QFile::rename(script + ".away", script));
        QCOMPARE(readTextLines(counter).value_or(QStringList()).size(), 2);
    }

    void editorScriptWithoutEditorPrintsNothing() {
        QCOMPARE(JeditX_ReturnParPos({}).value_or("none"), QString());
    }

    void scriptRunner_data() {
        QTest::addColumn<QStringList>("body");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("result");
        QTest::newRow("output without final line end")
            << QStringList{"printf 'a\\nb\\n'"} << QStringList{} << "a\nb";
        QTest::newRow("parameters as arguments")
            << QStringList{"printf '%s|' \"$@\""} << QStringList{"a b", "$(echo no)", ";x"}
            << "a b|$(echo no)|;x|";
        QTest::newRow("utf-8") << QStringList{"printf 'été\\n'"} << QStringList{} << "été";
        QTest::newRow("failure") << QStringList{"echo partial", "exit 3"} << QStringList{} << "";
    }
    void scriptRunner() {
        QFETCH(QStringList, body);
        QFETCH(QStringList, params);
        QFETCH(QString, result);
        QTemporaryDir dir;
        QVERIFY(writeTextLines(dir.filePath("s.scpt"), body));
        // All the time a busy machine may take.
        QCOMPARE(runScriptFile(dir.filePath("s.scpt"), params, 20000), result);
    }

    void scriptRunnerMissingOrHungGivesEmptyText() {
        QTemporaryDir dir;
        QCOMPARE(runScriptFile(dir.filePath("none.scpt"), {}), QString());
        QVERIFY(writeTextLines(dir.filePath("hang.scpt"), {"echo early", "sleep 30"}));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(runScriptFile(dir.filePath("hang.scpt"), {}), QString());
        // Ended at its time-out, well before its own end.
        QVERIFY(clock.elapsed() < 20000);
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
