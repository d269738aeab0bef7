// Pages and their verse positions, the verse numbers drawn on a page, and
// going to a verse, a page or a screenful.

#include "app/mCntMod.h"
#include "app/mFiMod.h"
#include "browser/BrowserWindow.h"
#include "browser/PositionData.h"
#include "canvas/SmartCanvas.h"
#include "platform/ColorSwatch.h"
#include "platform/PageReadAhead.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <utility>

// Keeps the page list, the picture on the canvas and the verse list in step. Going anywhere means
// moving the row of SelPagePU; SelPagePU_Change then loads the page of the current row, draws its
// verse numbers and fills TextPU. Two dictionaries from the folder's position file serve both
// directions: verse to page and point for jumps, page to verses for drawing and listing. The verse
// field is shared state: its number decides which verse is highlighted and which row of TextPU is
// selected.
void BrowserWindow::mReadImagePositiondata() {
    pPositionDic_VersKey.clear();
    pPositionDic_FilenameKey.clear();
    const QString file = mFiMod::ChildItem(pImageFolder, QStringLiteral("ImagePositiondata"));
    if (file.isEmpty()) {
        LineNumberCB->setEnabled(false);
        return;
    }
    LineNumberCB->setEnabled(true);
    // A file that cannot be read counts as an empty list: both dictionaries end up empty, though
    // the checkbox stays enabled.
    const PositionDics dics =
        PositionDicsOf(readPositionData(file).value_or(QList<PositionEntry>()));
    pPositionDic_VersKey = dics.versKey;
    pPositionDic_FilenameKey = dics.filenameKey;
}

void BrowserWindow::resetSlidersQuietly() {
    // setValue signals at once when the value differs, so the flag must be up before the first
    // call and come down only after the last.
    pResetImage = true;
    BrightnessSL->setValue(0);
    SaturationSL->setValue(0);
    ContrastSL->setValue(0);
    pResetImage = false;
    // A move not yet applied belongs to the page shown before.
    mAdjustPending = false;
}

void BrowserWindow::reshowPage() {
    const int row = SelPagePU->currentIndex();
    // A combo box gives no change signal when set to the row it already has, so the row goes
    // through -1 to make one. It is saved first because -1 would lose it.
    SelPagePU->setCurrentIndex(-1);
    SelPagePU->setCurrentIndex(row);
}

void BrowserWindow::selectPage(int row) {
    if (row == SelPagePU->currentIndex())
        reshowPage();
    else
        SelPagePU->setCurrentIndex(row);
}

void BrowserWindow::SelPagePU_Change() {
    const QString page = SelPagePU->currentText();
    CV->hide();
    resetSlidersQuietly();
    // With no folder open the rows left from the last folder name no page.
    if (SelPagePU->currentIndex() >= 0 && !pImageFolder.isEmpty()) {
        // The picture goes first, since mDrawLineNum works on the image now held by the canvas.
        if (!CV->SetPicture(mFiMod::ChildItem(pImageFolder, page))) {
            showNoPage();
            Platform::current().message(this,
                                        QStringLiteral("Error: SelPagePU, cv.SetPicture = False"));
        } else {
            if (LineNumberCB->isChecked()) mDrawLineNum(leadingNumber(VerseTF->text()));
            fillTextPU(page);
        }
        // Runs after a failed page too, so its neighbours are still read ahead.
        readAheadAround(SelPagePU->currentIndex());
    }
    CV->show();
}

void BrowserWindow::showNoPage() {
    // Nothing of the page shown before (its pixels, its numbers, its verses)
    // may be read under the name of a page that did not open.
    CV->Image = QImage();
    CV->pImageBackup = QImage();
    CV->mExtraText_SetText(QString());
    CV->Refresh();
    TextPU->clear();
}

void BrowserWindow::readAheadAround(int row) {
    // The same page shown again (a font changed) keeps the way the reader
    // was going.
    mReadingWay.shown(row);
    QStringList neighbours;
    for (const int next : mReadingWay.rowsAround(SelPagePU->count()))
        neighbours << mFiMod::ChildItem(pImageFolder, SelPagePU->itemText(next));
    // Names for which ChildItem gave an empty path are dropped here.
    neighbours.removeAll(QString());
    CV->mReadAhead(neighbours);
}

// The verse rows of the page shown, with the verse of the verse field
// selected when the page holds it. A verse past the end of the text stops the
// filling with a message.
void BrowserWindow::fillTextPU(const QString& page) {
    TextPU->clear();
    // The box showed a verse of the page before: only a verse of this page
    // chosen below shows again, and a page without one shows none.
    CV->mExtraText_SetText(QString());
    const QStringList verses = PositionDics::VersesOfPage(pPositionDic_FilenameKey, page);
    // An empty pTextFi stands for no text, whatever pTextArray still holds.
    if (!pTextFi.isEmpty() && !verses.isEmpty()) {
        const int current = leadingNumber(VerseTF->text());
        // Row 0 is the choice when the verse field names no verse of this page.
        int selected = 0;
        {
            const QSignalBlocker blocker(TextPU);
            // The rows go in at once: one by one, each would have the popup
            // measure itself again.
            QList<QStandardItem*> rows;
            const auto addRows = [this, &rows] {
                if (auto* model = qobject_cast<QStandardItemModel*>(TextPU->model()))
                    model->invisibleRootItem()->appendRows(rows);
            };
            for (const QString& verse : verses) {
                const int k = leadingNumber(verse);
                // Element 0 of the text is an empty line, so verse k is element k. A text of 3
                // lines has size 4: verse 3 passes, verse 4 stops the filling.
                if (k < 0 || k >= pTextArray.size()) {
                    addRows();
                    Platform::current().message(
                        this, QStringLiteral("The number of vers of the electronique texte and "
                                             "that of the manuscript are not the same ! Please "
                                             "modify the data."));
                    // The rows before the bad verse stay listed but none is selected, and the
                    // blocker still holds, so no signal goes out.
                    TextPU->setCurrentIndex(-1);
                    return;
                }
                auto* row = new QStandardItem(pTextArray.at(k));
                // A row's place in the list is not its verse number, so the number travels with
                // the row.
                row->setData(k, Qt::UserRole);
                rows << row;
                // With verses 12, 13, 14 and 13 in the field, the list has two rows at the match,
                // so row 1 is selected.
                if (k == current) selected = int(rows.size()) - 1;
            }
            addRows();
            // A combo box selects its first row by itself when an empty one is filled. Back at -1,
            // the call after the block is a real change and signals even for row 0.
            TextPU->setCurrentIndex(-1);
        }
        TextPU->setCurrentIndex(selected);
    }
    if (TextCB->isChecked()) CV->mDrawExtraText();
}

void BrowserWindow::mReloadPicture() {
    resetSlidersQuietly();
    if (SelPagePU->currentIndex() < 0) return;
    const QString file = mFiMod::ChildItem(pImageFolder, SelPagePU->currentText());
    if (file.isEmpty()) return;
    if (!CV->SetPicture(file))
        Platform::current().message(this, QStringLiteral("mReloadPicture, Somethig wrong."));
}

void BrowserWindow::mDrawLineNum(int verse) {
    if (CV->Image.isNull()) return;
    // This handle keeps the pixels alive while SetPicture replaces what the canvas holds.
    const QImage current = CV->Image;
    CV->SetPicture(current);
    QStringList texts =
        PositionDics::VersesOfPage(pPositionDic_FilenameKey, SelPagePU->currentText());
    if (texts.isEmpty()) return;
    // The order is that of strings, "10" before "2". This does no harm, as the loop fills the
    // three lists together and they match by index.
    texts.sort();
    QList<int> xs;
    QList<int> ys;
    QStringList labels;
    bool found = false;
    QPoint at;
    for (const QString& text : std::as_const(texts)) {
        const int n = leadingNumber(text);
        const QPoint position = PositionOfEntry(pPositionDic_VersKey.value(n));
        xs << position.x();
        ys << position.y();
        labels << VerseDigits(n);
        // Verse 0 means no verse is to be marked; LineNumberCB_Action passes it.
        if (verse != 0 && n == verse) {
            found = true;
            at = position;
        }
    }
    const int size = leadingNumber(SizeCB(1)->currentText());
    const QString font = FontCB(1)->currentText();
    const QString prefix = QStringLiteral("■");
    const QString suffix = QStringLiteral("▶");
    CV->mSuperDraw(xs, ys, labels, prefix, suffix, size, font, TextColorRect(1)->color());
    if (!found) return;
    // Drawn after the others and at the same point, so the marked verse's colour lies on top.
    CV->mSuperDraw({at.x()}, {at.y()}, {VerseDigits(verse)}, prefix, suffix, size, font,
                   TextColorRect(2)->color());
    CV->SetScrollPosition(0,
                          VerseScrollPosition(CV->Ratio, at.y(), CV->Image.height(), CV->height()));
}

void BrowserWindow::LineNumberCB_Action() {
    const bool on = LineNumberCB->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(BrightnessSL), static_cast<QWidget*>(ContrastSL),
                             static_cast<QWidget*>(SaturationSL), static_cast<QWidget*>(ST(11)),
                             static_cast<QWidget*>(ST(13)), static_cast<QWidget*>(ST(15))})
        control->setEnabled(!on);
    // Starts again from the file with the sliders at zero. When the box is unchecked, this alone
    // takes the numbers off the page.
    mReloadPicture();
    if (on) mDrawLineNum(0);
}

void BrowserWindow::mGetVersePostion(int verse) {
    if (SelPagePU->count() == 0) return;
    // Selected even when the verse turns out to be unknown, so that typing replaces the number.
    VerseTF->selectAll();
    const auto entry = pPositionDic_VersKey.constFind(verse);
    if (entry == pPositionDic_VersKey.cend()) return;
    const QString page = entry->page;
    for (int row = 0; row < SelPagePU->count(); ++row) {
        if (SelPagePU->itemText(row).compare(page, Qt::CaseInsensitive) == 0) {
            // selectPage also redraws when the verse lies on the page already shown, where only
            // the marked verse changes.
            selectPage(row);
            return;
        }
    }
}

void BrowserWindow::VerseOK_Action() {
    if (!VerseTF->text().isEmpty()) mGetVersePostion(leadingNumber(VerseTF->text()));
}

bool BrowserWindow::VerseTF_KeyDown(const QString& key) {
    return mCntMod::IsNotNumberKey(key);
}

void BrowserWindow::VerseTF_TextChange() {
    VerseOK->setEnabled(!VerseTF->text().isEmpty());
}

bool BrowserWindow::_EtcPictPrevNext_Action(int index) {
    const int count = SelPagePU->count();
    const int row = SelPagePU->currentIndex();
    if (count == 0) return true;
    // With no page selected, either button goes to the first; at either end of the list the row
    // stays put.
    if (row < 0)
        SelPagePU->setCurrentIndex(0);
    else if (index == 0 && row > 0)
        SelPagePU->setCurrentIndex(row - 1);
    else if (index == 1 && row < count - 1)
        SelPagePU->setCurrentIndex(row + 1);
    return true;
}

bool BrowserWindow::_EtcDataUpDown_Action(int index) {
    const int count = TextPU->count();
    const int row = TextPU->currentIndex();
    if (count == 0) return true;
    if (index == 1) {
        // Past the last verse the next page is taken: with 3 rows, row 2 moves the page and row 1
        // goes to row 2. fillTextPU then chooses the verse shown there.
        if (row == count - 1) {
            if (SelPagePU->currentIndex() < SelPagePU->count() - 1)
                SelPagePU->setCurrentIndex(SelPagePU->currentIndex() + 1);
        } else {
            TextPU->setCurrentIndex(row < 0 ? 0 : row + 1);
        }
    } else {
        if (row == 0) {
            if (SelPagePU->currentIndex() > 0)
                SelPagePU->setCurrentIndex(SelPagePU->currentIndex() - 1);
        } else {
            TextPU->setCurrentIndex(row < 0 ? 0 : row - 1);
        }
    }
    return true;
}

bool BrowserWindow::_EtcPictUpDown_Action(int index) {
    CV->mJumpScroll_vertical(index);
    return true;
}
