#include "TestSupport.h"
#include "platform/QtPlatform.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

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
};

FOLIVANT_TEST_MAIN(QtPlatformTest)
#include "tst_qtplatform.moc"
