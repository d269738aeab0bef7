// The electronic text of the folder and its search.

#include "browser/BrowserWindow.h"
#include "browser/ElectronicText.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

// Loads the folder's text into pTextArray, where a line's index is its verse number, and searches
// it. The search reads pSearchTextArray, a folded copy with the same indexes, built on demand and
// emptied by mLoadText and EdElCB_Action. A hit goes to the verse field and then to
// mGetVersePostion.
void BrowserWindow::SelTextBT_Action() {
    const QString chosen =
        Platform::current().chooseOpenFile(this, QStringLiteral("text/plain"), pImageFolder);
    // A refusal keeps the folder's text.
    if (chosen.isEmpty()) return;
    pTextFi = chosen;
    mKeptTextFi.clear();
    mLoadText();
    // Only after loading, because the verse rows are filled from the new text.
    reshowPage();
}

void BrowserWindow::mLoadText() {
    if (pTextFi.isEmpty()) return;
    const std::optional<QStringList> text =
        QFileInfo(pTextFi).isFile() ? ReadElectronicText(pTextFi) : std::nullopt;
    if (!text) {
        pTextFi.clear();
        return;
    }
    pTextArray = *text;
    // A copy made from the text before would give its verse numbers.
    pSearchTextArray.clear();
    pSearchCurrentPosition = 0;
}

void BrowserWindow::EdElCB_Action() {
    pSearchTextArray.clear();
    pSearchCurrentPosition = 0;
}

void BrowserWindow::mMakeSearchTextArray() {
    pSearchTextArray = SearchableCopy(pTextArray, EdElCB->isChecked());
}

void BrowserWindow::SearchOK_Action() {
    const QString key = SearchTF->text();
    if (key.isEmpty()) return;
    if (pSearchTextArray.isEmpty()) mMakeSearchTextArray();
    const SearchOutcome outcome =
        SearchCopy(pSearchTextArray, pSearchCurrentPosition, key, RegExCB->isChecked());
    if (!outcome.patternError.isEmpty()) {
        Platform::current().message(
            this, QStringLiteral("Il y a quelques problème dans l'expression réglière:\n") +
                      outcome.patternError);
        return;
    }
    if (outcome.hit < 0) {
        // The next press searches from the top again.
        pSearchCurrentPosition = 0;
        return;
    }
    VerseTF->setText(QString::number(outcome.hit));
    // After a hit at 41 the next search starts at 42, so the same line is not found twice running.
    pSearchCurrentPosition = outcome.hit + 1;
    mGetVersePostion(outcome.hit);
}
