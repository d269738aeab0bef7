// The browser's state, its opening and closing, image folders with the
// remembered folders, and the settings files.

#include "app/App.h"
#include "app/mDataMod.h"
#include "app/mFiMod.h"
#include "browser/BrowserPrefs.h"
#include "browser/BrowserWindow.h"
#include "browser/PositionData.h"
#include "canvas/SmartCanvas.h"
#include "platform/BevelButton.h"
#include "platform/ColorSwatch.h"
#include "platform/Placard.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/WindowBox.h"
#include "textviews/TextViewerWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace {
// The result is plain text compared with == in mOpenImageFolder, so one folder needs one spelling:
// "/scans/a/../b/" and "/scans/b" both become "/scans/b". Symbolic links are not resolved.
QString absoluteFolder(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

void BrowserWindow::Event_Open() {
    // The controls' open steps come first, as the window exists by now: a
    // remembered folder that opens here may already reach the window
    // through its accessor.
    OpenControls();
    const QString prefFol = App::ImplicitInstance()->pPrefFol;
    // Without a settings folder the path stays empty, and mReadPref then returns at once.
    pPrefFi = prefFol.isEmpty() ? QString()
                                : QDir(prefFol).filePath(QStringLiteral("BrowserWinPosition.txt"));
    mReadPref();
    CV->pStopLensPointer = true;
    // activated is raised by the reader's choice and not by setCurrentIndex, so restoring a
    // folder's settings keeps the text held in mKeptRows, while a choice made by hand drops it.
    for (QComboBox* pu : {FontCB(0), SizeCB(0), FontCB(1), SizeCB(1)})
        connect(pu, &QComboBox::activated, this, [this, pu] { mKeptRows.remove(pu); });
}

// The folder's settings are gathered from the live controls, so this has to run while they still
// hold the open folder's values.
void BrowserWindow::Event_Close() {
    if (!pImageFolder.isEmpty()) mWriteImageFolderPref();
    if (TextViewerWindow* viewer = TextViewerWindow::OpenInstance()) viewer->Close();
    mWritePref();
    SelFolPU_Close();
}

// Puts the controls back to their defaults and empties the folder's data. pImageFolder is left
// alone because mOpenImageFolder has already set it to the new folder. It has to run before
// mReadmageFolderPref, whose values it would otherwise wipe.
void BrowserWindow::InitializeMe() {
    CV->Image = QImage();
    CV->pImageBackup = QImage();
    // The pages read ahead belong to the folder left.
    CV->mDropReadAhead();
    mReadingWay = ReadingWay();
    pNoteFi.clear();
    pPositionDic_FilenameKey.clear();
    pPositionDic_VersKey.clear();
    pSearchCurrentPosition = 0;
    pSearchTextArray.clear();
    pTextArray.clear();
    pTextFi.clear();
    mKeptTextFi.clear();
    // A row text kept from the folder left would otherwise be written into the next folder's
    // settings by mWriteImageFolderPref.
    mKeptRows.clear();
    SelPagePU->clear();
    VerseTF->setText(QString());
    // Emptied before the offsets below change: their textChanged runs mDrawTextLine, which returns
    // at once when the current row is -1.
    TextPU->clear();
    FontCB(0)->setCurrentIndex(0);
    SizeCB(0)->setCurrentIndex(5);
    TextColorRect(0)->setColor(QColor(0, 0, 0));
    BackColorRect->setColor(QColor(255, 255, 255));
    for (int i = 0; i < 3; ++i)
        PosTF(i)->setText(QStringLiteral("0"));
    SearchDefCB->setChecked(false);
    SearchTF->setText(QString());
    // The display mode goes back with its menu, so a folder without settings
    // is shown in the mode the menu reads.
    ImageSizeBV->SetMenuValue(0);
    CV->Mode = 0;
    LineNumberCB->setChecked(true);
    FontCB(1)->setCurrentIndex(0);
    SizeCB(1)->setCurrentIndex(5);
    TextColorRect(1)->setColor(QColor(0, 0, 255));
    TextColorRect(2)->setColor(QColor(255, 0, 0));
    // A slider that was not at 0 raises its value change here; the canvas images are already null
    // by then, so the old page is not adjusted again.
    BrightnessSL->setValue(0);
    ContrastSL->setValue(0);
    SaturationSL->setValue(0);
}

// Returns true once the folder's pages are listed. A path that is no folder is refused before
// anything is reset and leaves pImageFolder as it was; a missing or unreadable index is refused
// after the reset and clears it. The callers therefore clear pImageFolder themselves on false.
bool BrowserWindow::mOpenImageFolder() {
    if (pImageFolder.isEmpty() || !QFileInfo(pImageFolder).isDir()) return false;
    pImageFolder = absoluteFolder(pImageFolder);
    InitializeMe();
    // Read before a page is selected, so the first page is shown with this folder's mode, fonts
    // and colours.
    mReadmageFolderPref();

    // The row changes below would otherwise run SelFolPU_Change, which would open a folder again
    // from inside this call.
    pProtectSelFolPU = true;
    QStringList paths;
    int selected = -1;
    for (int row = 0; row < SelFolPU->count(); ++row) {
        const QString path = SelFolPU->itemData(row).toString();
        paths << path;
        if (path == pImageFolder) selected = row;
    }
    if (selected >= 0) {
        SelFolPU->setCurrentIndex(selected);
    } else {
        paths << pImageFolder;
        // Sorted by full path although the rows show just the last name: "/a/Z" comes before
        // "/b/A", so the popup reads Z, A.
        paths.sort();
        SelFolPU->clear();
        for (const QString& path : std::as_const(paths))
            SelFolPU->addItem(QFileInfo(path).fileName(), path);
        SelFolPU->setCurrentIndex(int(paths.lastIndexOf(pImageFolder)));
    }
    pProtectSelFolPU = false;

    // An existing index is used as it is; one is made when none is found, then looked up again to
    // get its path.
    QString index = mFiMod::ChildItem(pImageFolder, QStringLiteral("ImageIndex"));
    if (index.isEmpty() && mFiMod::MakeImageIndex(pImageFolder))
        index = mFiMod::ChildItem(pImageFolder, QStringLiteral("ImageIndex"));
    const std::optional<QStringList> pages = index.isEmpty() ? std::nullopt : readTextLines(index);
    // A folder without pages and a folder that cannot take the index (a
    // read-only folder of scans) are refused alike.
    if (!pages) {
        Platform::current().message(
            this, QStringLiteral("Vous ne pouvez pas choisir ce dossier.\nIl n'est pas éditable. "
                                 "Peut–être il se trouve dans un disque non éditable, ou bien "
                                 "verrouillé."));
        pImageFolder.clear();
        return false;
    }
    {
        // Adding rows to an empty popup selects row 0 by itself. Blocking that and going back to
        // -1 makes the later setCurrentIndex(0) a real change, raised after the positions have
        // been read.
        const QSignalBlocker blocker(SelPagePU);
        SelPagePU->clear();
        // The first line of the index is not a page: four lines give three rows, row 0 being the
        // second line. An empty index gives no rows, and the folder still opens.
        SelPagePU->addItems(pages->mid(1));
        SelPagePU->setCurrentIndex(-1);
    }
    mReadImagePositiondata();
    if (SelPagePU->count() > 0) SelPagePU->setCurrentIndex(0);
    return true;
}

void BrowserWindow::SelFolBT_Action() {
    if (!pImageFolder.isEmpty()) mWriteImageFolderPref();
    const QString chosen = Platform::current().chooseFolder(this);
    // A refusal leaves the folder shown open.
    if (chosen.isEmpty()) return;
    pImageFolder = chosen;
    if (mOpenImageFolder())
        PL->setEnabled(true);
    else
        pImageFolder.clear();
}

void BrowserWindow::SelFolPU_Change() {
    if (pProtectSelFolPU) return;
    // The popup already shows the new row, but pImageFolder still names the folder being left, so
    // its settings go to the right place.
    if (!pImageFolder.isEmpty()) mWriteImageFolderPref();
    const int row = SelFolPU->currentIndex();
    if (row < 0) return;
    pImageFolder = SelFolPU->itemData(row).toString();
    if (mOpenImageFolder()) {
        PL->setEnabled(true);
        return;
    }
    // The folder that failed is forgotten before its row goes, so the change
    // the removal raises writes no settings into it.
    pImageFolder.clear();
    // Removing the current row makes the popup select a neighbour, and without the guard that
    // folder would be opened.
    pProtectSelFolPU = true;
    SelFolPU->removeItem(row);
    SelFolPU->setCurrentIndex(-1);
    pProtectSelFolPU = false;
}

QString BrowserWindow::selFolPUFile() const {
    const QString prefFol = App::ImplicitInstance()->pPrefFol;
    return prefFol.isEmpty() ? QString() : QDir(prefFol).filePath(QStringLiteral("SelFolPU.txt"));
}

void BrowserWindow::SelFolPU_Open() {
    const std::optional<QStringList> lines = readTextLines(selFolPUFile());
    if (!lines) return;
    const RememberedFolders folders =
        ReadSelFolPU(*lines, [](const QString& path) { return QFileInfo(path).isDir(); });
    MemorizeCB->setChecked(folders.memorize);
    {
        // Filling the list must not open the first folder, which becomes current as soon as it is
        // added.
        const QSignalBlocker blocker(SelFolPU);
        for (const QString& path : folders.paths)
            SelFolPU->addItem(QFileInfo(path).fileName(), absoluteFolder(path));
        SelFolPU->setCurrentIndex(-1);
    }
    // Done outside the blocker so that the change is raised and the remembered folder opens. The
    // index counts in folders.paths, whose order the rows follow.
    if (folders.selected >= 0) SelFolPU->setCurrentIndex(folders.selected);
    if (!folders.missing.isEmpty())
        Platform::current().message(
            this, QStringLiteral("Following items are not found: may be you movoed the picutre "
                                 "folder.\n") +
                      folders.missing.join(u'\n'));
}

void BrowserWindow::SelFolPU_Close() {
    QStringList paths;
    // The full path is in the item data; the row's text is just the folder's last name.
    for (int row = 0; row < SelFolPU->count(); ++row)
        paths << SelFolPU->itemData(row).toString();
    writeTextLines(selFolPUFile(),
                   SelFolPULines(MemorizeCB->isChecked(), paths, SelFolPU->currentIndex()));
}

void BrowserWindow::mWriteImageFolderPref() {
    if (pImageFolder.isEmpty()) return;
    ImagePrefs p;
    // The text in use comes first, then the one that could not be reached. A text on an unmounted
    // disk leaves pTextFi empty, and its path is written back unchanged.
    p.textFile = pTextFi.isEmpty() ? mKeptTextFi : QFileInfo(pTextFi).absoluteFilePath();
    // A kept text wins over the row shown: if the file named a font with no row here, the popup
    // still shows its first row, but the file's font is written.
    const auto rowText = [this](QComboBox* pu) { return mKeptRows.value(pu, pu->currentText()); };
    p.boxFont = rowText(FontCB(0));
    p.boxSize = rowText(SizeCB(0));
    p.boxTextColor = TextColorRect(0)->color();
    p.boxBackColor = BackColorRect->color();
    p.boxX = PosTF(0)->text();
    p.boxY = PosTF(1)->text();
    p.boxWidth = PosTF(2)->text();
    p.regEx = RegExCB->isChecked();
    p.ignoreSymbols = EdElCB->isChecked();
    for (const QString& note : std::as_const(pNoteFi))
        p.noteFiles << QFileInfo(note).absoluteFilePath();
    p.displaySize = ImageSizeBV->MenuValue();
    p.lineNumbers = LineNumberCB->isChecked();
    p.numberFont = rowText(FontCB(1));
    p.numberSize = rowText(SizeCB(1));
    p.numberColor = TextColorRect(1)->color();
    p.currentColor = TextColorRect(2)->color();
    // Settings that cannot be written (a locked folder) are simply not kept.
    writeTextLines(QDir(pImageFolder).filePath(QStringLiteral("ImagePreferences")),
                   ImagePrefsLines(p));
}

void BrowserWindow::mReadmageFolderPref() {
    if (pImageFolder.isEmpty()) return;
    const QString file = mFiMod::ChildItem(pImageFolder, QStringLiteral("ImagePreferences"));
    const std::optional<QStringList> lines = file.isEmpty() ? std::nullopt : readTextLines(file);
    // Without settings the defaults set by InitializeMe stay.
    if (!lines || lines->isEmpty()) return;
    const ImagePrefs p = ParseImagePrefs(*lines);
    if (!p.textFile.isEmpty()) pTextFi = p.textFile;
    setPUKeepingText(FontCB(0), p.boxFont);
    setPUKeepingText(SizeCB(0), p.boxSize);
    TextColorRect(0)->setColor(p.boxTextColor);
    BackColorRect->setColor(p.boxBackColor);
    PosTF(0)->setText(p.boxX);
    PosTF(1)->setText(p.boxY);
    PosTF(2)->setText(p.boxWidth);
    RegExCB->setChecked(p.regEx);
    EdElCB->setChecked(p.ignoreSymbols);
    ImageSizeBV->SetMenuValue(p.displaySize);
    LineNumberCB->setChecked(p.lineNumbers);
    setPUKeepingText(FontCB(1), p.numberFont);
    setPUKeepingText(SizeCB(1), p.numberSize);
    TextColorRect(1)->setColor(p.numberColor);
    TextColorRect(2)->setColor(p.currentColor);
    pNoteFi = p.noteFiles;
    mLoadText();
    // A text that cannot be reached now (a disk not mounted) is still the
    // folder's text.
    if (pTextFi.isEmpty()) mKeptTextFi = p.textFile;
    // No repaint is needed here: no page is loaded yet, and mOpenImageFolder selects the first one
    // later.
    CV->Mode = DisplayModeOf(ImageSizeBV->MenuValue());
}

void BrowserWindow::setPUKeepingText(QComboBox* pu, const QString& text) {
    SetPUFromText(pu, text);
    // Compares after the attempt, since SetPUFromText does not report a miss. With "13" asked for
    // and no such row, the popup keeps its row and "13" goes into mKeptRows; an empty text is not
    // kept.
    if (!text.isEmpty() && pu->currentText().compare(text, Qt::CaseInsensitive) != 0)
        mKeptRows.insert(pu, text);
}

// The first row equal but for case is taken, so "serif" finds "Serif". Without a match the current
// row stays.
void BrowserWindow::SetPUFromText(QComboBox* pu, const QString& text) {
    for (int row = 0; row < pu->count(); ++row) {
        if (pu->itemText(row).compare(text, Qt::CaseInsensitive) == 0) {
            pu->setCurrentIndex(row);
            return;
        }
    }
}

void BrowserWindow::mReadPref() {
    if (pPrefFi.isEmpty()) return;
    const std::optional<QStringList> lines = readTextLines(pPrefFi);
    if (!lines) return;
    // Lines that give no box leave the window where it is.
    if (const std::optional<QRect> box = ParseWinPosition(*lines)) setFormBox(*this, *box);
}

void BrowserWindow::mWritePref() {
    writeTextLines(pPrefFi, WinPositionLines(formBoxOf(*this)));
}
