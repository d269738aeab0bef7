// Every caption of the forms shows whole in its fixed box, whatever font
// size the desktop asks for in points.
#include "EditionTestSupport.h"
#include "app/App.h"
#include "browser/BrowserWindow.h"
#include "platform/Placard.h"
#include "platform/WrapCheckBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
// The captions of a window that do not fit their boxes, each with its
// text and what it needs against what it has.
QStringList clippedCaptions(QWidget* window) {
    QStringList clipped;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        QString text;
        bool wraps = false;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            text = label->text();
            wraps = label->wordWrap();
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            text = button->text();
            wraps = control->hasHeightForWidth();
        }
        // Blank lines at the end of a caption are room, not text.
        text = text.trimmed();
        if (text.isEmpty() || control->width() <= 0) continue;
        const QFontMetrics metrics = control->fontMetrics();
        int room = control->width();
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
            QStyleOptionButton option;
            option.initFrom(box);
            room -= box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                    box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
        } else if (qobject_cast<QAbstractButton*>(control)) {
            room -= 4;
        }
        const QRect needed =
            wraps ? metrics.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap, text)
                  : metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, text);
        if (needed.width() > room || needed.height() > control->height())
            clipped << QString("%1 \"%2\": needs %3 x %4, has %5 x %6")
                           .arg(control->objectName(), text.left(30))
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(room)
                           .arg(control->height());
    }
    return clipped;
}
} // namespace

class FormsReadableTest : public QObject {
    Q_OBJECT
    QTemporaryDir mPrefs;
    QFont mDesktopFont;

private slots:
    void init() {
        mDesktopFont = QApplication::font();
        App::ImplicitInstance()->pPrefFol = mPrefs.path();
    }
    void cleanup() {
        closeEditionWindows();
        if (BrowserWindow* browser = BrowserWindow::OpenInstance()) browser->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setFont(mDesktopFont);
    }

    void captionsFitTheirBoxes_data() {
        QTest::addColumn<int>("desktopPoints");
        QTest::newRow("9 points") << 9;
        QTest::newRow("11 points") << 11;
        QTest::newRow("14 points") << 14;
    }
    void captionsFitTheirBoxes() {
        QFETCH(int, desktopPoints);
        QFont desktop = QApplication::font();
        desktop.setPointSize(desktopPoints);
        QApplication::setFont(desktop);
        ScriptedPlatform sp;

        QStringList clipped;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        clipped += clippedCaptions(tool);
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        canvas->VersST->setText("Fol. 12r: vers 0001 à 0040");
        clipped += clippedCaptions(canvas);
        AskTotalLinesDlg* ask = AskTotalLinesDlg::ImplicitInstance();
        clipped += clippedCaptions(ask);
        delete ask;
        BrowserWindow* browser = BrowserWindow::ImplicitInstance();
        clipped += clippedCaptions(browser);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
        VERIFY_PLATFORM(sp);
    }

    void longCheckBoxCaptionTicksAnywhere() {
        WrapCheckBox box("Retenir la séléction jusqu'à la prochaine session.");
        box.setGeometry(0, 0, 124, 37);
        box.show();
        QVERIFY(box.heightForWidth(124) > box.fontMetrics().height());
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(110, 30));
        QVERIFY(box.isChecked());
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(60, 5));
        QVERIFY(!box.isChecked());
    }
};

FOLIVANT_TEST_MAIN(FormsReadableTest)
#include "tst_forms_readable.moc"
