// Every caption of the forms shows whole in its fixed box, whatever font
// size the desktop asks for in points.
#include "TextViewsTestSupport.h"
#include "editiondialogs/EditListWin.h"
#include "editiondialogs/FillListDlg.h"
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

// The windows of one part of the program, made as the program makes them.
QList<QWidget*> openWindows(const QString& part) {
    if (part == "edition") {
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        canvas->VersST->setText("Fol. 12r: vers 0001 à 0040");
        return {ToolWindow::ImplicitInstance(), canvas, AskTotalLinesDlg::ImplicitInstance()};
    }
    if (part == "fill") return {FillListDlg::ImplicitInstance()};
    if (part == "list editor") return {EditListWin::ImplicitInstance()};
    if (part == "browser") return {BrowserWindow::ImplicitInstance()};
    if (part == "project panel") {
        // Shown without its marker beside the program, which other tests
        // running meanwhile would see.
        BrowserWindow* browser = BrowserWindow::ImplicitInstance();
        browser->ProjetMorvelPL->show();
        browser->resize(browser->width(), 1100);
        return {browser};
    }
    if (part == "text viewer") return {TextViewerWindow::ImplicitInstance()};
    if (part == "notes") return {NotesDialog::ImplicitInstance()};
    if (part == "verse numbers") return {LineNumListWin::ImplicitInstance()};
    if (part == "about") return {AboutDialog::ImplicitInstance()};
    return {};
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
        delete AskTotalLinesDlg::OpenInstance();
        if (FillListDlg* fill = FillListDlg::OpenInstance()) fill->Close();
        if (EditListWin* editor = EditListWin::OpenInstance()) editor->Close();
        closeEditionWindows();
        closeTextViewWindows();
        QApplication::setFont(mDesktopFont);
    }

    void captionsFitTheirBoxes_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("desktopPoints");
        for (const char* part : {"edition", "fill", "list editor", "browser", "project panel",
                                 "text viewer", "notes", "verse numbers", "about"}) {
            for (int points : {9, 11, 14})
                QTest::newRow(QByteArray(part) + ", " + QByteArray::number(points) + " points")
                    << QString(part) << points;
        }
    }
    void captionsFitTheirBoxes() {
        QFETCH(QString, part);
        QFETCH(int, desktopPoints);
        QFont desktop = QApplication::font();
        desktop.setPointSize(desktopPoints);
        QApplication::setFont(desktop);
        ScriptedPlatform sp;

        QStringList clipped;
        for (QWidget* window : openWindows(part))
            clipped += clippedCaptions(window);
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
