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
        QCOMPARE(runScriptFile(dir.filePath("s.scpt"), params), result);
    }

    void scriptRunnerMissingOrHungGivesEmptyText() {
        QTemporaryDir dir;
        QCOMPARE(runScriptFile(dir.filePath("none.scpt"), {}), QString());
        QVERIFY(writeTextLines(dir.filePath("hang.scpt"), {"echo early", "sleep 30"}));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(runScriptFile(dir.filePath("hang.scpt"), {}), QString());
        QVERIFY(clock.elapsed() < 5000);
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
