// Every caption of the forms shows whole in its fixed box, whatever font
// size the desktop asks for in points.
#include "TextViewsTestSupport.h"
#include "editiondialogs/EditListWin.h"
#include "editiondialogs/FillListDlg.h"
#include "platform/Placard.h"
#include "platform/WrapCheckBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace {
// The width a control's caption has for its text.
int captionRoom(QWidget* control) {
    // An unset indent is negative in QLabel, so it counts as zero here instead of widening the
    // room. The margin is taken off both sides, the indent once.
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    // The text shares the box with the tick square and the gap after it. With a 13 pixel square
    // and a 6 pixel gap, a box 124 wide leaves 105 for the caption.
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        return box->width() - box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) -
               box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
    }
    // The style is asked for the edit field because the arrow and frame take part of the width, by
    // an amount that differs between styles.
    if (auto* popup = qobject_cast<QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(popup);
        // initFrom fills in the general widget state but not this combo box field, and a style may
        // place the text differently for an editable box.
        option.editable = popup->isEditable();
        return popup->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup)
            .width();
    }
    // Other controls lose a flat 4 pixels, so one 100 wide has room for 96.
    return control->width() - 4;
}

// What a control's caption needs, wrapped within its room where it wraps;
// empty for a control without a caption.
QRect captionNeeds(QWidget* control, QString* shown = nullptr) {
    QString text;
    bool wraps = false;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        text = label->text();
        wraps = label->wordWrap();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        text = button->text();
        // QAbstractButton has no word wrap property, so a button counts as wrapping when its
        // height depends on its width.
        wraps = control->hasHeightForWidth();
    } else if (auto* popup = qobject_cast<QComboBox*>(control)) {
        // The current row alone is measured. A caller that wants the other rows checked has to
        // select them one after another.
        text = popup->currentText();
    }
    // Blank lines at the end of a caption are room, not text.
    text = text.trimmed();
    if (shown) *shown = text;
    // The null rectangle returned here is what callers test with isEmpty to pass over a control.
    if (text.isEmpty() || control->width() <= 0) return {};
    const QFontMetrics metrics = control->fontMetrics();
    // Wrapped text is held to the room in width and is practically unbounded in height, so too
    // many lines show up as excess height and a single overlong word as excess width. Unwrapped
    // text is unbounded both ways but still breaks at its own newlines.
    return wraps ? metrics.boundingRect(QRect(0, 0, captionRoom(control), 1 << 20),
                                        Qt::TextWordWrap, text)
                 : metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, text);
}

// The control's caption when it does not fit its box, with what it needs
// against what it has; empty when it fits.
QString clippedCaption(QWidget* control) {
    QString text;
    const QRect needed = captionNeeds(control, &text);
    const int room = captionRoom(control);
    // Width is held against the caption's room but height against the whole control. Text needing
    // 130 x 15 in a room of 120 is reported even if the control is 20 high.
    if (needed.isEmpty() || (needed.width() <= room && needed.height() <= control->height()))
        return {};
    return QString("%1 \"%2\": needs %3 x %4, has %5 x %6")
        .arg(control->objectName(), text.left(30))
        .arg(needed.width())
        .arg(needed.height())
        .arg(room)
        .arg(control->height());
}

// The captions of a window that do not fit their boxes.
QStringList clippedCaptions(QWidget* window) {
    QStringList clipped;
    // The search goes through nested children too, hidden ones included, but leaves out the window
    // itself.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QString caption = clippedCaption(control);
        if (!caption.isEmpty()) clipped << caption;
    }
    return clipped;
}

// The desktop's font at that size in points, as the desktop asks for it.
void useDesktopPoints(int points) {
    // Starting from a copy of the current font keeps its family and style, so the size is what
    // varies between rows.
    QFont desktop = QApplication::font();
    desktop.setPointSize(points);
    QApplication::setFont(desktop);
}

// The windows of one part of the program, made as the program makes them.
QList<QWidget*> openWindows(const QString& part) {
    if (part == "edition") {
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        // Captions are measured as they stand, so the label gets a sample text of realistic length
        // before the windows are returned.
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
    // An unknown name gives no windows and so nothing to measure. A new part in
    // captionsFitTheirBoxes_data needs its branch above.
    return {};
}
} // namespace

// The application font and the open windows are shared by the whole process, so init and cleanup
// bracket each data row to keep one row's size from reaching the next.
class FormsReadableTest : public QObject {
    Q_OBJECT
    QTemporaryDir mPrefs;
    QFont mDesktopFont;

private slots:
    void init() {
        mDesktopFont = QApplication::font();
        // The temporary folder lives as long as the test object, so all rows share it.
        App::ImplicitInstance()->pPrefFol = mPrefs.path();
    }
    void cleanup() {
        // Deleting a null pointer does nothing, so this needs no guard, unlike the Close calls
        // below. Cleanup also runs when a QVERIFY has left the test early.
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
        // Nine parts at three sizes make 27 rows, named like "edition, 9 points".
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
        // The size is set before the windows are made, so they are built under the font being
        // tested.
        useDesktopPoints(desktopPoints);
        ScriptedPlatform sp;

        // Clipped captions are gathered from all the windows before the check, so one failure
        // lists them together.
        QStringList clipped;
        for (QWidget* window : openWindows(part))
            clipped += clippedCaptions(window);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
        VERIFY_PLATFORM(sp);
    }

    void fontPopupsShowEveryNameWhole_data() {
        QTest::addColumn<int>("desktopPoints");
        QTest::newRow("9 points") << 9;
        QTest::newRow("14 points") << 14;
    }
    void fontPopupsShowEveryNameWhole() {
        QFETCH(int, desktopPoints);
        useDesktopPoints(desktopPoints);
        ScriptedPlatform sp;
        BrowserWindow* browser = BrowserWindow::ImplicitInstance();
        QStringList clipped;
        for (int member : {0, 1}) {
            QComboBox* popup = browser->FontCB(member);
            // Without this, an empty popup would skip the loop below and pass unmeasured.
            QVERIFY(popup->count() > 1);
            for (int row = 0; row < popup->count(); ++row) {
                // clippedCaption reads the current text, so each name is selected before it is
                // measured.
                popup->setCurrentIndex(row);
                const QString caption = clippedCaption(popup);
                if (!caption.isEmpty()) clipped << caption;
            }
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
        VERIFY_PLATFORM(sp);
    }

    void aboutBoxTextsStandWithinItsFrame_data() {
        QTest::addColumn<int>("desktopPoints");
        for (int points : {9, 11, 14})
            QTest::newRow(qPrintable(QString("%1 points").arg(points))) << points;
    }
    void aboutBoxTextsStandWithinItsFrame() {
        QFETCH(int, desktopPoints);
        useDesktopPoints(desktopPoints);
        ScriptedPlatform sp;
        AboutDialog* about = AboutDialog::ImplicitInstance();
        // The backdrop draws a frame a few pixels inside the box's edges.
        const QRect inside = about->rect().adjusted(4, 4, -4, -4);
        for (QLabel* label : {about->Label1, about->Label3}) {
            const QRect needs = captionNeeds(label);
            // A label without text would have no extent to place, so it fails here.
            QVERIFY(!needs.isEmpty());
            // This is the text's top left corner in the dialog's coordinates. With contents at
            // (20, 30), a margin of 2 and an indent of 5, it is (27, 32).
            const QPoint start =
                label->mapTo(about, label->contentsRect().topLeft()) +
                QPoint(label->margin() + std::max(0, label->indent()), label->margin());
            // The rectangle has the size the text needs, not the label's, so text that outgrows
            // its label is still caught where it crosses the frame.
            const QRect text(start, needs.size());
            QVERIFY2(inside.contains(text), qPrintable(QString("\"%1\" at %2, %3, %4 x %5")
                                                           .arg(label->text().left(20))
                                                           .arg(text.x())
                                                           .arg(text.y())
                                                           .arg(text.width())
                                                           .arg(text.height())));
        }
        VERIFY_PLATFORM(sp);
    }

    void longCheckBoxCaptionTicksAnywhere() {
        WrapCheckBox box("Retenir la séléction jusqu'à la prochaine session.");
        box.setGeometry(0, 0, 124, 37);
        box.show();
        // The caption must need more than one line's height at this width, or the click low in the
        // box would not be testing wrapped text.
        QVERIFY(box.heightForWidth(124) > box.fontMetrics().height());
        // This point is near the lower right corner of the 124 x 37 box, far from the tick square
        // at the left.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(110, 30));
        QVERIFY(box.isChecked());
        // A second click, near the top, has to untick the box again, which shows that each click
        // toggles it once.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(60, 5));
        QVERIFY(!box.isChecked());
    }
};

FOLIVANT_TEST_MAIN(FormsReadableTest)
#include "tst_forms_readable.moc"
