#include "TestSupport.h"
#include "platform/QtPlatform.h"
#include "platform/ScriptRunner.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>

namespace {
// The signals ignored by the process whose /proc status lines these are.
quint64 ignoredSignals(const QString& status) {
    for (const QString& line : status.split(u'\n')) {
        if (line.startsWith(u"SigIgn:")) return line.mid(7).trimmed().toULongLong(nullptr, 16);
    }
    return ~quint64(0);
}

void writeScript(const QString& path, const QByteArray& text) {
    writeExecutable(path, "#!/bin/sh\n" + text);
}
} // namespace

// The production boxes, answered by key presses and clicks as a person would.
class QtPlatformTest : public QObject {
    Q_OBJECT

    // Runs `act` on the modal dialog once it is shown, when it is a Box, and
    // then closes the dialog if it is still open: a check that fails, here or
    // inside `act`, fails the test at once instead of leaving the dialog
    // waiting for the time-out.
    template <typename Box> static void whenShownAs(std::function<void(Box*)> act) {
        QTimer::singleShot(0, [act] {
            const QPointer<QDialog> dialog =
                qobject_cast<QDialog*>(QApplication::activeModalWidget());
            const auto closeLeftOpen = qScopeGuard([&dialog] {
                if (dialog && dialog->isVisible()) dialog->reject();
            });
            auto* box = qobject_cast<Box*>(dialog.data());
            QVERIFY(box);
            act(box);
        });
    }
    static void whenShown(std::function<void(QMessageBox*)> act) {
        whenShownAs<QMessageBox>(std::move(act));
    }

private slots:
    void returnDoesNotAnswerYesNo() {
        QtPlatform platform;
        bool stillOpen = false;
        whenShown([&](QMessageBox* box) {
            QTest::keyClick(box, Qt::Key_Return);
            stillOpen = box->isVisible();
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(platform.message(nullptr, "q", Platform::Buttons::YesNo, Platform::Icon::Caution),
                 Platform::Answer::No);
        QVERIFY(stillOpen);

        whenShown([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        QCOMPARE(platform.message(nullptr, "q", Platform::Buttons::YesNo, Platform::Icon::Caution),
                 Platform::Answer::Yes);

        whenShown([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(platform.message(nullptr, "q", Platform::Buttons::YesNo, Platform::Icon::Caution),
                 Platform::Answer::No);
    }

    void returnConfirmsOkCancel() {
        QtPlatform platform;
        whenShown([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        QCOMPARE(platform.message(nullptr, "q", Platform::Buttons::OkCancel, Platform::Icon::Note),
                 Platform::Answer::Ok);
        whenShown([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(platform.message(nullptr, "q", Platform::Buttons::OkCancel, Platform::Icon::Note),
                 Platform::Answer::Cancel);
    }

    void buttonsSpeakFrench_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("OK") << int(Platform::Buttons::Ok) << QStringList{"OK"};
        QTest::newRow("OK/Cancel")
            << int(Platform::Buttons::OkCancel) << QStringList{"Annuler", "OK"};
        QTest::newRow("Yes/No") << int(Platform::Buttons::YesNo) << QStringList{"Non", "Oui"};
    }
    void buttonsSpeakFrench() {
        QFETCH(int, buttons);
        QFETCH(QStringList, captions);
        QtPlatform platform;
        QStringList shown;
        whenShown([&](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons())
                shown << button->text().remove(u'&');
            QTest::keyClick(box, Qt::Key_Escape);
        });
        platform.message(nullptr, "q", Platform::Buttons(buttons), Platform::Icon::Note);
        shown.sort();
        QCOMPARE(shown, captions);
    }

    // The test platform refuses an answer the box has no button for, so a
    // question asked with the wrong buttons cannot pass unseen.
    void scriptedAnswerNeedsItsButton() {
        ScriptedPlatform platform;
        platform.expectMessage("q", Platform::Answer::Yes);
        QCOMPARE(platform.message(nullptr, "q", Platform::Buttons::OkCancel, Platform::Icon::Note),
                 Platform::Answer::Cancel);
        QCOMPARE(platform.problems().size(), 1);
    }

    // The open chooser offers the files of the named type, the name matched
    // ignoring case and with "\\" read as "/", and always every file besides.
    void openChooserOffersTheNamedType_data() {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QStringList>("filters");
        const QString text = "text/plain (*.asc *.ascii *.bas *.c *.class *.cp *.cpp *.h *.hp "
                             "*.hpp *.i3 *.java *.m2 *.m3 *.mak *.text *.txt)";
        QTest::newRow("plain text") << "text/plain" << QStringList{text, "* (*)"};
        QTest::newRow("other case, backslash") << "Text\\Plain" << QStringList{text, "* (*)"};
        QTest::newRow("every file") << "AcceptAll" << QStringList{"* (*)"};
        QTest::newRow("unknown type") << "image/png" << QStringList{"* (*)"};
    }
    void openChooserOffersTheNamedType() {
        QFETCH(QString, typeName);
        QFETCH(QStringList, filters);
        QStringList offered;
        whenShownAs<QFileDialog>([&](QFileDialog* chooser) {
            offered = chooser->nameFilters();
            chooser->reject();
        });
        QtPlatform platform;
        QTemporaryDir start;
        QCOMPARE(platform.chooseOpenFile(nullptr, typeName, start.path()), QString());
        QCOMPARE(offered, filters);
    }

    // The program ignores the size signal; what it starts, a script or the
    // desktop's opener, gets every signal at its default.
    void childrenGetDefaultSignals_data() {
        QTest::addColumn<bool>("opener");
        QTest::newRow("script") << false;
        QTest::newRow("opener") << true;
    }
    void childrenGetDefaultSignals() {
        QFETCH(bool, opener);
        ignoreFileSizeSignal();
        QTemporaryDir dir;
        const QString status = dir.filePath("status");
        QString seen;
        if (opener) {
            writeScript(dir.filePath("xdg-open"), "cat /proc/self/status > \"$0.$$\"\n"
                                                  "mv \"$0.$$\" " +
                                                      QFile::encodeName(status) +
                                                      "\nprintf %s \"$1\" > \"$0.arg\"\n");
            const PathOf path(dir.path(), true);
            const int pipes = openPipes();
            QtPlatform().openWithDefaultApp(dir.filePath("p 1.png"), {});
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(status), 20000);
            seen = QString::fromUtf8(bytesOf(status));
            QTRY_COMPARE_WITH_TIMEOUT(bytesOf(dir.filePath("xdg-open.arg")),
                                      QFile::encodeName(dir.filePath("p 1.png")), 20000);
            // The opener's report is read before the next test counts pipes.
            QTRY_COMPARE_WITH_TIMEOUT(openPipes(), pipes, 20000);
        } else {
            writeScript(dir.filePath("script"), "cat /proc/self/status\n");
            seen = runScriptFile(dir.filePath("script"), {}, 20000).value_or(QString());
        }
        QCOMPARE(ignoredSignals(seen) & (quint64(1) << (SIGXFSZ - 1)), quint64(0));
    }

    // What waits for the opener may wait for hours: it keeps nothing of this
    // program open (its display connection, its files) but the standard
    // streams and the pipe it reports on.
    void openerWaiterHoldsOnlyItsReport() {
        QTemporaryDir dir;
        writeScript(dir.filePath("xdg-open"), "cd /proc/$PPID/fd && echo * > \"$0.$$\"\n"
                                              "mv \"$0.$$\" \"$0.fds\"\n");
        const PathOf path(dir.path(), true);
        const int pipes = openPipes();
        QtPlatform().openWithDefaultApp(dir.path(), {});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.filePath("xdg-open.fds")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(openPipes(), pipes, 20000);
        QStringList beyondStandard;
        for (const QString& fd :
             QString::fromUtf8(bytesOf(dir.filePath("xdg-open.fds"))).split(u' ')) {
            if (fd.trimmed().toInt() > 2) beyondStandard << fd.trimmed();
        }
        QCOMPARE(beyondStandard.size(), 1);
    }

    // Without an opener on the desktop, opening fails at once.
    void noOpenerFails() {
        QTemporaryDir dir;
        const QString page = dir.filePath("p1.png");
        writeBytes(page, "page");
        const PathOf path(dir.path());
        int failures = 0;
        QtPlatform().openWithDefaultApp(page, [&failures] { ++failures; });
        QtPlatform().openWithDefaultApp(dir.path(), [&failures] { ++failures; });
        QCOMPARE(failures, 2);
    }

    // The opener's verdict comes when it ends, through the event loop: one
    // that finds no application, or cannot start, fails the opening; one
    // that opens, at once or after a while, never does. Nothing is left
    // behind: no child of this program, not even ended, and no pipe.
    void openerTellsWhenItEnds_data() {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<int>("failures");
        QTest::newRow("no application") << QByteArray("#!/bin/sh\nexit 3\n") << 1;
        QTest::newRow("cannot start") << QByteArray("#!/nowhere/sh\n") << 1;
        QTest::newRow("opened") << QByteArray("#!/bin/sh\nexit 0\n") << 0;
        QTest::newRow("opened after a while") << QByteArray("#!/bin/sh\nsleep 0.3\n") << 0;
    }
    void openerTellsWhenItEnds() {
        QFETCH(QByteArray, opener);
        QFETCH(int, failures);
        QTemporaryDir dir;
        writeExecutable(dir.filePath("xdg-open"), opener);
        const PathOf path(dir.path(), true);
        const int pipes = openPipes();
        const auto failed = std::make_shared<int>(0);
        QtPlatform().openWithDefaultApp(dir.path(), [failed] { ++*failed; });
        QCOMPARE(*failed, 0);
        QCOMPARE(ownChildren(), QSet<pid_t>());
        QTRY_COMPARE_WITH_TIMEOUT(openPipes(), pipes, 20000);
        QCOMPARE(*failed, failures);
        QCOMPARE(ownChildren(), QSet<pid_t>());
    }
};

FOLIVANT_TEST_MAIN(QtPlatformTest)
#include "tst_qtplatform.moc"
