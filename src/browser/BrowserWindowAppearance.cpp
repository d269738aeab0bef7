// The look of the page: the verse text box, the fonts, sizes, colours and
// offsets of the box and of the verse numbers, the picture adjustment
// sliders and the display size.

#include "browser/BrowserPrefs.h"
#include "browser/BrowserWindow.h"
#include "browser/PositionData.h"
#include "browser/VerseTextBox.h"
#include "canvas/SmartCanvas.h"
#include "platform/BevelButton.h"
#include "platform/ColorSwatch.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <array>
#include <utility>

void BrowserWindow::BindAppearanceHandlers() {
    for (QLineEdit* member : std::as_const(mPosTF))
        connect(member, &QLineEdit::textChanged, this, &BrowserWindow::PosTF_TextChange);
    connect(BackColorRect, &ColorSwatch::pressed, this, &BrowserWindow::BackColorRect_MouseDown);
    connect(BackColorRect, &ColorSwatch::released, this, &BrowserWindow::BackColorRect_MouseUp);
    for (ColorSwatch* member : std::as_const(mTextColorRect)) {
        connect(member, &ColorSwatch::pressed, this,
                [this, member] { TextColorRect_MouseDown(member); });
        connect(member, &ColorSwatch::released, this,
                [this, member] { TextColorRect_MouseUp(member); });
    }
    connect(TextCB, &QCheckBox::toggled, this, &BrowserWindow::TextCB_Action);
    connect(TextPU, &QComboBox::currentIndexChanged, this, &BrowserWindow::TextPU_Change);
    for (QSlider* slider : {BrightnessSL, ContrastSL, SaturationSL}) {
        // Raised by the reader's moves alone, before the value changes.
        connect(slider, &QSlider::actionTriggered, this, [this, slider] {
            if (slider->sliderPosition() != slider->value()) mSliderMovedByUser = true;
        });
    }
    connect(BrightnessSL, &QSlider::valueChanged, this, &BrowserWindow::BrightnessSL_ValueChanged);
    connect(ContrastSL, &QSlider::valueChanged, this, &BrowserWindow::ContrastSL_ValueChanged);
    connect(SaturationSL, &QSlider::valueChanged, this, &BrowserWindow::SaturationSL_ValueChanged);
    connect(ResetBV, &BevelButton::action, this, &BrowserWindow::ResetBV_Action);
    connect(ImageSizeBV, &BevelButton::action, this, &BrowserWindow::ImageSizeBV_Action);
}

void BrowserWindow::mDrawTextLine() {
    const int row = TextPU->currentIndex();
    if (row < 0) return;
    // A verse whose line of the text is empty has nothing to show; the box
    // of the verse chosen before would stand on this verse's line.
    if (TextPU->itemText(row).isEmpty()) {
        CV->mExtraText_SetText(QString());
        CV->Refresh();
        return;
    }
    if (!TextCB->isChecked()) {
        CV->pExtraText_Apply = false;
        CV->Refresh();
        return;
    }
    // Without a page there is no line to place the box on.
    if (CV->Image.isNull()) return;
    const int verse = TextPU->itemData(row).toInt();
    const QPoint position = PositionOfEntry(pPositionDic_VersKey.value(verse));
    const QPoint offset(VerseBoxFigure(PosTF(0)->text()), VerseBoxFigure(PosTF(1)->text()));
    const std::optional<int> scrollY =
        VerseBoxScroll(CV->Ratio, position.y(), offset.y(), CV->height(),
                       CV->AccessiblOrNot_Vertical(position.y()));
    if (scrollY) {
        std::array<int, 4> scroll{};
        CV->GetScrollPosition(scroll);
        CV->SetScrollPosition(scroll[2], *scrollY);
    }
    const int width = VerseBoxFigure(PosTF(2)->text());
    CV->mExtraTextSettings(FontCB(0)->currentText(), leadingNumber(SizeCB(0)->currentText()), false,
                           false, width, TextColorRect(0)->color(), BackColorRect->color(), true);
    // Laid on the page at the verse's line: however the page is scaled or
    // scrolled afterwards, the box stays on it.
    CV->mExtraTextAnchor(position, offset, width);
    CV->pExtraText_Text = VerseBoxText(TextPU->itemText(row), DontCleanse->isChecked());
    CV->pExtraText_Apply = true;
    // One repaint shows the scrolled page and the box over it.
    CV->Refresh();
}

void BrowserWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (std::exchange(mShownOnce, true) || CV->Image.isNull()) return;
    // A remembered folder opened before the window took its saved box: the
    // text box is placed again on the canvas as it is now shown.
    CV->Refresh();
    mDrawTextLine();
}

void BrowserWindow::PosTF_TextChange() {
    mDrawTextLine();
}

bool BrowserWindow::BackColorRect_MouseDown() {
    return true;
}

void BrowserWindow::BackColorRect_MouseUp() {
    pickColorInto(BackColorRect);
}

bool BrowserWindow::TextColorRect_MouseDown(ColorSwatch*) {
    return true;
}

void BrowserWindow::TextColorRect_MouseUp(ColorSwatch* member) {
    pickColorInto(member);
}

void BrowserWindow::pickColorInto(ColorSwatch* swatch) {
    // A cancelled picker leaves the starting colour in place.
    QColor colour = swatch->color();
    Platform::current().pickColor(this, QString(), colour);
    swatch->setColor(colour);
    // The labels first: drawing them takes the view back to the current
    // verse, and the box is then placed on the page as it is shown.
    mDrawLineNum(leadingNumber(VerseTF->text()));
    mDrawTextLine();
}

void BrowserWindow::TextCB_Action() {
    CV->pExtraText_Apply = TextCB->isChecked();
    // Ticked, the box shows the verse chosen on the page shown now, at its
    // line, not what it held when it was last drawn; unticked, it goes at
    // once.
    if (TextCB->isChecked())
        mDrawTextLine();
    else
        CV->Refresh();
}

void BrowserWindow::TextPU_Change() {
    mDrawTextLine();
}

void BrowserWindow::mModifyPicture() {
    mAdjustPending = false;
    const double b = BrightnessSL->value();
    const double c = ContrastSL->value() / 100.0;
    CV->mManipulatePicture(b, b, b, c, c, c, double(SaturationSL->value()));
}

void BrowserWindow::sliderValueChanged() {
    const bool byUser = std::exchange(mSliderMovedByUser, false);
    if (pResetImage) return;
    if (!byUser) {
        mModifyPicture();
        return;
    }
    if (mAdjustPending) return;
    mAdjustPending = true;
    QMetaObject::invokeMethod(
        this, [this] { applyPendingAdjustment(); }, Qt::QueuedConnection);
}

void BrowserWindow::applyPendingAdjustment() {
    // Dropped when the sliders went back to 0 for a new page meanwhile.
    if (mAdjustPending) mModifyPicture();
}

void BrowserWindow::BrightnessSL_ValueChanged() {
    sliderValueChanged();
}

void BrowserWindow::ContrastSL_ValueChanged() {
    sliderValueChanged();
}

void BrowserWindow::SaturationSL_ValueChanged() {
    sliderValueChanged();
}

void BrowserWindow::ResetBV_Action() {
    resetSlidersQuietly();
    mModifyPicture();
}

void BrowserWindow::ImageSizeBV_Action() {
    CV->Mode = DisplayModeOf(ImageSizeBV->MenuValue());
    CV->Refresh();
}
