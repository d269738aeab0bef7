#include "canvas/SmartCanvas.h"

#include "platform/FileNames.h"
#include "platform/PageMemory.h"
#include "platform/PagePicture.h"
#include "platform/PageReadAhead.h"
#include "platform/PictureAdjust.h"
#include "platform/PictureWriters.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {
const QString kNilObject = QStringLiteral("SmartCanvas: SetPicture: NilObjectException");
const QString kNotSaved = QStringLiteral("Error: Picture is not saved.");
const QString kNoMemoryToAdjust =
    QStringLiteral("There is not enough memory to adjust the page: it is shown as it is.");

bool isJpegExtension(const QString& ext) {
    return ext == u"jpg" || ext == u"jpeg";
}

// The working picture: an opaque 32-bit picture of the given size with the
// page laid on white and scaled to fill it, so a see-through part of a page
// shows and adjusts as white paper. A page that already is one at that size
// is shared, not copied; drawing into it later detaches it.
QImage opaquePicture(const QImage& page, QSize size) {
    if (page.size() == size && page.format() == QImage::Format_RGB32) {
        QImage shared = page;
        // Pictures are drawn pixel for pixel: a reader's "@2x" guess must not
        // halve the page on the canvas.
        shared.setDevicePixelRatio(1.0);
        return shared;
    }
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull()) return picture;
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, page.size() != size);
    painter.drawImage(QRectF(picture.rect()), page, QRectF(page.rect()));
    return picture;
}

// What showing the page of this file takes beyond what the canvas holds:
// its decoding unless it is held ahead, and the working picture when that
// is a copy (a book page at twice the size, a page with transparency laid
// on white).
qint64 openingPeak(const QString& file, bool held, bool book) {
    const QImageReader reader(file);
    const QSize size = reader.size();
    if (!IsAcceptedPageSize(size)) return held ? 0 : decodingPeakBytes(file);
    const qint64 page = qint64(size.width()) * size.height() * 4;
    const bool transparent =
        QImage::toPixelFormat(reader.imageFormat()).alphaUsage() == QPixelFormat::UsesAlpha;
    const qint64 working = book ? 4 * page : (transparent ? page : 0);
    return (held ? 0 : decodingPeakBytes(file)) + working;
}
} // namespace

SmartCanvas::SmartCanvas(QWidget* parent)
    : QWidget(parent)
    , mReadAheadPages(std::make_unique<PageReadAhead>()) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Every paint fills the whole canvas first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    mSurfaceFont = font();
    Event_Open();
}

SmartCanvas::~SmartCanvas() = default;

void SmartCanvas::Event_Open() {
    LensPointerArea = {300, 100};
    LensPointerPower = 2;
    Ratio = 1.0;
    pExtraText_BGColor = QColor(255, 255, 255);
    pExtraText_Color = QColor(0, 0, 0);
    pExtraText_Width = 400;
    pExtraText_FontName = QStringLiteral("System");
    pExtraText_FontSize = 14;
    pExtraText_Step = {5, 5};
    UseMouseWheel = true;
    pTiffWithoutAntiAlias = false;
}

bool SmartCanvas::SetPicture(const QImage& pic) {
    if (pic.isNull()) {
        pImageBackup = QImage();
        return false;
    }
    // The working picture taken again keeps its labels, and the backup stays
    // the page as loaded: an adjustment never starts from labels or from an
    // earlier adjustment. Any other picture is a page of its own.
    if (pic.cacheKey() != Image.cacheKey() || pImageBackup.isNull())
        takePage(opaquePicture(pic, pic.size()));
    Refresh();
    ScrollPosition = {0, 0};
    FinalScrollPosition = {0, 0};
    mWheelRest[0] = mWheelRest[1] = 0.0;
    return true;
}

void SmartCanvas::takePage(const QImage& page) {
    // The buffer of an adjusted page is written over by the next page's
    // first adjustment when the sizes agree, rather than a fresh page of
    // memory being touched for it.
    if (!Image.isNull() && Image.constBits() != pImageBackup.constBits())
        mSpareBuffer = std::move(Image);
    if (mSpareBuffer.size() != page.size()) mSpareBuffer = QImage();
    mLabels.clear();
    mAdjustmentRefusalSaid = false;
    pImageBackup = page;
    Image = page;
}

bool SmartCanvas::SetPicture(const QString& file) {
    if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
    const QString ext = fileExtension(QFileInfo(file).fileName()).toLower();
    const bool book = pJpegBook && isJpegExtension(ext);
    // The page as the canvas shows it (in book mode at twice the width and
    // height of the JPEG page) is made inside the opening, so that wanting
    // memory for it lets go of the page shown too.
    QImage page;
    // A page refused ahead for want of room, or changed since, is decoded
    // now, and must fit as any page decoded now.
    const bool held = mReadAheadPages->holdsDecoded(file);
    const OpenedPicture opened = OpenPageMakingRoom(
        openingPeak(file, held, book),
        [&] {
            OpenedPicture got = mReadAheadPages->open(file);
            if (got.outcome != OpenedPicture::Outcome::Opened) return got;
            page = opaquePicture(got.image, book ? got.image.size() * 2 : got.image.size());
            if (page.isNull()) got.outcome = OpenedPicture::Outcome::NoMemory;
            return got;
        },
        {[this, held] {
             // The page wanted, held ahead, is what is to be shown: it stays.
             mSpareBuffer = QImage();
             if (!held) mReadAheadPages->releaseAll();
         },
         [this] { letGoOfPages(); }});
    if (opened.outcome == OpenedPicture::Outcome::NoMemory) {
        noMemoryFor(file);
        return false;
    }
    if (opened.outcome == OpenedPicture::Outcome::NoResult ||
        (book && opened.outcome != OpenedPicture::Outcome::Opened)) {
        // A refused file: the user is told, and the page shown before stays
        // where making room for this one did not let it go.
        Platform::current().message(this, kNilObject);
        return false;
    }
    if (opened.outcome != OpenedPicture::Outcome::Opened) {
        // An unreadable page: the canvas shows none, and no backup of the
        // page before is kept to be adjusted under this page's name.
        Image = QImage();
        pImageBackup = QImage();
        Refresh();
        return false;
    }
    takePage(page);
    // Labels drawn over this page are smoothed or not as the switch says now;
    // changing it later takes effect with the next page opened.
    mImageAntiAlias = !pTiffWithoutAntiAlias;
    return SetPicture(Image);
}

void SmartCanvas::letGoOfPages() {
    Image = QImage();
    pImageBackup = QImage();
    mSpareBuffer = QImage();
    mLabels.clear();
    mReadAheadPages->releaseAll();
}

void SmartCanvas::noMemoryFor(const QString& file) {
    // The file may be sound: the user is told it wanted memory, and nothing
    // is kept that would leave less for the next page.
    letGoOfPages();
    Refresh();
    Platform::current().message(this, NoMemoryForPageText(file));
}

void SmartCanvas::mReadAhead(const QStringList& files) {
    mReadAheadPages->keep(files);
}

void SmartCanvas::mDropReadAhead() {
    mReadAheadPages->clear();
}

void SmartCanvas::mManipulatePicture(double brightnessRed, double brightnessGreen,
                                     double brightnessBlue, double contrastRed,
                                     double contrastGreen, double contrastBlue, double saturation) {
    // Without a backup there is nothing to start again from: the page stays.
    if (Image.isNull() || pImageBackup.isNull()) return;
    PictureAdjustment adjustment;
    adjustment.brightness[0] = brightnessRed;
    adjustment.brightness[1] = brightnessGreen;
    adjustment.brightness[2] = brightnessBlue;
    adjustment.contrast[0] = contrastRed;
    adjustment.contrast[1] = contrastGreen;
    adjustment.contrast[2] = contrastBlue;
    adjustment.saturation = whole(saturation);
    // The old working picture is dropped anyway: its memory is reused when
    // nothing else holds it (the page as loaded does when nothing was
    // adjusted yet), which spares a fresh page of memory per step.
    const bool shared = Image.constBits() == pImageBackup.constBits();
    if (!adjustment.isIdentity() && (shared ? mSpareBuffer : Image).size() != pImageBackup.size() &&
        !roomToAdjust())
        return;
    QImage buffer = shared ? std::move(mSpareBuffer) : std::move(Image);
    Image = AdjustPicture(pImageBackup, adjustment, std::move(buffer));
    if (Image.isNull()) {
        // The adjusted page could not have its memory (an address-space
        // limit): the page stays as loaded.
        Image = pImageBackup;
        adjustmentWantsMemory();
    }
    // Values that change nothing give back the page as loaded: keep the
    // buffer for the next step.
    if (!buffer.isNull() && Image.constBits() == pImageBackup.constBits())
        mSpareBuffer = std::move(buffer);
    // The labels lie over the picture, not in it: the page changes under
    // them and they stay.
    Refresh();
}

bool SmartCanvas::roomToAdjust() {
    // Where running short kills, a new page of memory is taken only where it
    // fits, once what is read ahead is let go.
    const qint64 bytes = pImageBackup.sizeInBytes();
    if (fitsBeforeKilled(bytes)) return true;
    mReadAheadPages->releaseAll();
    if (fitsBeforeKilled(bytes)) return true;
    adjustmentWantsMemory();
    return false;
}

void SmartCanvas::adjustmentWantsMemory() {
    // Said once a page: the sliders ask again at every step.
    if (mAdjustmentRefusalSaid) return;
    mAdjustmentRefusalSaid = true;
    Platform::current().message(this, kNoMemoryToAdjust);
}

bool SmartCanvas::SavePicture(const QImage& pic, const QString& file) {
    if (pic.isNull()) return false;
    const QString ext = fileExtension(QFileInfo(file).fileName()).toLower();
    bool saved = false;
    if (ext == u"tif" || ext == u"tiff")
        saved = SavePictureAsBlackAndWhiteTiff(pic, file);
    else if (isJpegExtension(ext))
        saved = SavePictureAsJpeg(pic, file, 100);
    else if (ext == u"png")
        saved = SavePictureAsPng(pic, file);
    else
        return SavePictureByExtension(pic, file);
    if (!saved) Platform::current().message(this, kNotSaved);
    return saved;
}
