// Recording positions into the verse list, the list's checks, and the
// corrections of the lower part of the tool window.

#include "app/App.h"
#include "edition/CanvasWin.h"
#include "edition/PositionEdit.h"
#include "edition/ToolWindow.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"

namespace {
// Page names match without regard to case, as they do in the popup lookups here, where Qt's
// MatchFixedString also ignores case by default.
bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Anything but an explicit OK counts as a refusal, so callers can simply return and leave the list
// as it is.
bool confirmed(QWidget* parent, const QString& text) {
    return Platform::current().message(parent, text, Platform::Buttons::OkCancel,
                                       Platform::Icon::Caution) == Platform::Answer::Ok;
}

bool answeredYes(QWidget* parent, const QString& text) {
    return Platform::current().message(parent, text, Platform::Buttons::YesNo,
                                       Platform::Icon::Caution) == Platform::Answer::Yes;
}
} // namespace

// Records a click for the selected verse, the page in column 1 and the position in column 2. The
// questions that can stop it come before either cell is written, so a refused click leaves both
// cells as they were, though the selection may already have moved to the first verse or, with Alt,
// to the verse above.
void ToolWindow::mWritePositionInfo(int x, int y) {
    if (LB->selectedRow() < 0) {
        if (LB->rowCount() == 0) {
            Platform::current().message(
                this, QStringLiteral("Il faut faire un nouvel index ou ouvrir un index que vous "
                                     "voulez éditer."));
            return;
        }
        // A filled list with nothing selected starts recording at its first verse.
        LB->setSelectedRow(0);
    }

    // The page the click was measured on: none, or one of no row of this
    // folder, gives the verse no position.
    const QString page = pageDrawn();
    if (page.isEmpty()) {
        Platform::current().message(this, noPageShownText(QStringLiteral("the click")));
        return;
    }

    const Qt::KeyboardModifiers modifiers = Platform::current().modifiers();
    int row = LB->selectedRow();
    if (modifiers & Qt::ShiftModifier) {
        // Shift skips the overwrite question, and the flag also makes LB_Change skip its
        // comparison of heights on the same page.
        relocation = true;
    } else if (!LB->cell(row, 1).isEmpty() || !LB->cell(row, 2).isEmpty()) {
        if (!confirmed(this, QStringLiteral("BE CAREFUL\nLe poistionnement de ce vers est déjà "
                                            "faite. Souhaitez-vous le modifier ? \n\nPour "
                                            "empêcher cette fêtre d'appraître, cliquez sur "
                                            "l'image, en appuyant sur la touche SHIFT.")))
            return;
    }

    // Option redoes the verse just recorded.
    if (modifiers & Qt::AltModifier) LB->setSelectedRow(std::max(0, row - 1));

    // Read again because Alt may have moved the selection: from row 5 it is now 4, while row 0
    // stays 0.
    row = LB->selectedRow();
    if (row > 0) {
        const QString above = LB->cell(row - 1, 2);
        // Only the coordinates are compared, so the same point on a different page asks too.
        if (positionX(above) == x && positionY(above) == y &&
            !confirmed(this, QStringLiteral("BE CAREFUL\nCe vers a le même emplacement que le "
                                            "vers précédent. Souhaitez-vous le modifier ? ")))
            return;
    }

    LB->setCell(row, 1, page);
    LB->setCell(row, 2, positionText(x, y));
    // Moving on lets successive clicks fill successive verses; the last verse stays selected.
    if (row + 1 < LB->rowCount()) LB->setSelectedRow(row + 1);
}

// Sets the correction controls by whether a verse is selected, then compares a positioned verse
// with the one above it. A change of page leads to the skipped-page question, the same page to the
// forgotten-page question.
void ToolWindow::LB_Change(int row) {
    const bool selected = row >= 0;
    for (int i = 0; i < 2; ++i) {
        ShiftBV[i]->setEnabled(selected);
        PosPU[i]->setEnabled(selected);
    }
    if (!selected) return;

    // Sent before the early returns below, so the first verse and verses without a page are
    // reported as well.
    if (App::ImplicitInstance()->pFillListWinShown) emit fillListRowChosen(row);

    // The first verse has nothing above it to compare with, and a verse without a page has nothing
    // to check yet.
    if (row == 0 || LB->cell(row, 1).isEmpty()) return;
    const QString above = LB->cell(row - 1, 1);
    const QString here = LB->cell(row, 1);

    if (!sameText(above, here)) {
        // A page of the verse above that is not among this folder's pages
        // has no page after it to compare with: nothing to ask.
        const int abovePage = ImagePU->findText(above, Qt::MatchFixedString);
        if (abovePage < 0) return;
        // The clamp keeps the index valid when the verse above is on the last page: with 10 pages,
        // row 9 gives 9 again, not 10.
        const QString following = ImagePU->itemText(std::min(abovePage + 1, ImagePU->count() - 1));
        if (sameText(following, here)) return;
        if (!answeredYes(this, QStringLiteral("N'avez-vous pas sauté l'image ") + following +
                                   QStringLiteral("+?\nSi vous souhaitez choisir l'image "
                                                  "appropriée, appuyez sur le bouton'OUI'")))
            return;
        choosePageForVerse(abovePage, row);
        return;
    }

    // Further down a page the height must not decrease: 900 above and 120 here suggests the page
    // was not turned. Equal heights pass, as two verses may share a line.
    if (relocation || positionY(LB->cell(row, 2)) >= positionY(LB->cell(row - 1, 2))) return;
    if (!answeredYes(this, QStringLiteral("N'avez-vous pas oublié de choisir l'image prochaine?\n"
                                          "Si vous souhaitez choisir l'image prochaine, appuyez "
                                          "sur le bouton 'OUI'.")))
        return;
    // Without pages there is no next page to give the verse.
    if (ImagePU->count() == 0) return;
    // On the last page the clamp keeps that page; with no page current, index -1 becomes 0, the
    // first page.
    choosePageForVerse(std::min(ImagePU->currentIndex() + 1, ImagePU->count() - 1), row);
}

// Turns to the page first and then stores what is really drawn, so the list never takes a page
// name merely because it was asked for. If the popup did not stay on pageRow, the cell is left
// alone.
void ToolWindow::choosePageForVerse(int pageRow, int verseRow) {
    ImagePU->setCurrentIndex(pageRow);
    // A page that could not be had has said so; the verse keeps the page
    // its click was measured on.
    const QString drawn = pageDrawn();
    if (!drawn.isEmpty() && ImagePU->currentIndex() == pageRow) LB->setCell(verseRow, 1, drawn);
}

// Shifts pages and positions against the verses from the selected one on: 1 shifts down, any other
// value up. Both results are computed from a copy of the list, so writing the cells cannot disturb
// the source.
void ToolWindow::mShiftList(int direction) {
    const int from = LB->selectedRow();
    if (from < 0) return;
    const QList<PositionEntry> before = LB->entries();
    const QList<PositionEntry> after =
        direction == 1 ? shiftedDown(before, from) : shiftedUp(before, from);
    // Starts one row above the selection, since a shift up can change that row too: with row 3
    // selected, writing begins at row 2.
    for (qsizetype row = std::max(0, from - 1); row < after.size(); ++row) {
        // A result longer than the list adds rows; existing rows get only columns 1 and 2 and keep
        // the rest.
        if (row >= LB->rowCount()) {
            LB->addRow(after.at(row));
            continue;
        }
        LB->setCell(int(row), 1, after.at(row).page);
        LB->setCell(int(row), 2, after.at(row).position);
    }
    // After a shift up the selection moves up one row as well; at row 0 it stays.
    if (direction != 1 && from > 0) LB->setSelectedRow(from - 1);
}

void ToolWindow::ShiftBV_Action(int index) {
    mShiftList(index);
}

void ToolWindow::PosPU_Change(int index) {
    mModifyPosition(index);
}

// Moves the selected verse's position along one axis by the offset chosen in that axis's popup,
// then shows the result.
void ToolWindow::mModifyPosition(int axis) {
    QComboBox* offsets = PosPU[axis];
    const int row = LB->selectedRow();
    // Index -1 is also what the popup is reset to below, so a change reported for that reset ends
    // here.
    if (offsets->currentIndex() < 0 || row < 0) return;
    // Must be read before the reset, which clears the current choice.
    const int offset = leadingNumber(offsets->currentText());
    // So that the same offset can be chosen again at once.
    offsets->setCurrentIndex(-1);
    const QString position = LB->cell(row, 2);
    if (position.isEmpty()) return;
    LB->setCell(row, 2, offsetPosition(position, axis, offset));
    // Reads the position back from the list, so the cell has to be written first.
    mShowPosition();
}

void ToolWindow::mShowPosition() {
    const int row = LB->selectedRow();
    if (row < 0) {
        Platform::current().message(this, QStringLiteral("Choisissez un article dans la liste."));
        return;
    }
    const QString page = LB->cell(row, 1);
    const QString position = LB->cell(row, 2);
    // Both halves around the equals sign are needed to place a marker; a position with only one is
    // refused.
    if (page.isEmpty() || position.section(u'=', 0, 0).isEmpty() ||
        position.section(u'=', 1, 1).isEmpty()) {
        Platform::current().message(this, QStringLiteral("Something wrong 2 !"));
        return;
    }
    const int pageRow = ImagePU->findText(page, Qt::MatchFixedString);
    if (pageRow >= 0) ImagePU->setCurrentIndex(pageRow);
    // A page that could not be had leaves the page before in view: the
    // verse's marker is not drawn on it.
    if (pageRow >= 0 && ImagePU->currentIndex() != pageRow) return;
    CanvasWin::ImplicitInstance()->mDrawMarker(positionX(position), positionY(position));
}

void ToolWindow::ShowPositionBV_Action() {
    mShowPosition();
}

void ToolWindow::ShiftGridPU_Change(int index) {
    CanvasWin* canvas = CanvasWin::ImplicitInstance();
    // Set before the repaint, which draws at once and would otherwise use the old shift.
    canvas->pGridShift = gridShiftOfRow(index);
    if (index >= 0) canvas->CV->repaint();
    canvas->pPrevPositionX = 0;
}

// Changes only the hint text. The box inverts what Ctrl + click is said to do: when checked, Ctrl
// changes the horizontal position; when unchecked, Ctrl keeps it.
void ToolWindow::StablePositionXCB_Action() {
    CanvasWin::ImplicitInstance()->ST[3]->setText(
        QStringLiteral("Avec Alt + clic, vous pouvez refaire le positionnement qui vient "
                       "d'être fait.\n") +
        (StablePositionXCB->isChecked()
             ? QStringLiteral("Avec Ctrl + clic, vous pouvez modifier la position "
                              "horrizontale.")
             : QStringLiteral("Avec Ctrl + clic, vous pouvez maintenir la position "
                              "horrizontale.")));
}
