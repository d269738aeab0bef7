#include "edition/PageExport.h"

#include "edition/PageDrawing.h"
#include "platform/FolderProbe.h"
#include "platform/PagePicture.h"
#include "platform/PictureWriters.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <functional>
#include <utility>

namespace {
constexpr int kMaxPagesAtOnce = 4;
// How many names a message lists before it only counts the others.
constexpr qsizetype kNamesListed = 10;

// The pages rows name, each name looked up once. A name is the item the
// image folder lists under it, else the first it lists under a name that
// differs only by case: a folder on a case-insensitive disk answers for any
// spelling but lists only the one it holds.
class PageItems {
public:
    explicit PageItems(const QString& imageFolder) {
        if (imageFolder.isEmpty()) return;
        const QDir folder(imageFolder);
        for (const QString& item : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot)) {
            const QString path = folder.filePath(item);
            mListed.insert(item, path);
            if (!mByFoldedName.contains(item.toCaseFolded()))
                mByFoldedName.insert(item.toCaseFolded(), path);
        }
    }

    QString source(const QString& page) const {
        const QString exact = mListed.value(page);
        return exact.isEmpty() ? mByFoldedName.value(page.toCaseFolded()) : exact;
    }

    // What tells the page of one row from another's: the file its item
    // reaches, links followed; a row whose page is missing keeps its name.
    QString key(const QString& page) {
        auto found = mKeys.constFind(page);
        if (found == mKeys.constEnd()) found = mKeys.insert(page, keyOf(page));
        return *found;
    }

private:
    QString keyOf(const QString& page) const {
        const QString item = source(page);
        if (item.isEmpty()) return u'\n' + page;
        const std::optional<EntryId> file = reachedEntryOf(item);
        return file ? QStringLiteral("%1:%2").arg(file->device).arg(file->inode) : u'\n' + item;
    }

    QHash<QString, QString> mListed;
    QHash<QString, QString> mByFoldedName;
    QHash<QString, QString> mKeys;
};

// The names quoted and joined: "a", "a" and "b", "a", "b" and "c"; past
// the first few, the count of the others and of all.
QString listedNames(const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names.first(std::min(names.size(), kNamesListed)))
        quoted.append(u'"' + name + u'"');
    if (names.size() > kNamesListed)
        return QStringLiteral("%1 and %2 more (%3 in all)")
            .arg(quoted.join(QStringLiteral(", ")))
            .arg(names.size() - kNamesListed)
            .arg(names.size());
    const QString last = quoted.takeLast();
    return quoted.isEmpty() ? last
                            : quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}
} // namespace

int defaultPagesAtOnce() {
    return std::clamp(QThread::idealThreadCount(), 1, kMaxPagesAtOnce);
}

qint64 exportMemory(const MemoryRoom& room, int threads) {
    // The system's stack of 8 MiB and a heap of the C library's, which
    // reserves 64 MiB of address space for each thread it serves apart.
    constexpr qint64 perThread = qint64(72) << 20;
    MemoryRoom beside = room;
    if (beside.addressSpace >= 0)
        beside.addressSpace = std::max<qint64>(0, beside.addressSpace - threads * perThread);
    return beside.least();
}

int pagesAtOnceIn(const MemoryRoom& room, const QList<qint64>& peaks, int most, int otherThreads) {
    QList<qint64> largestFirst = peaks;
    std::sort(largestFirst.begin(), largestFirst.end(), std::greater<>());
    int fit = 0;
    qint64 taken = 0;
    for (int n = 1; n <= std::min<qsizetype>(most, largestFirst.size()); ++n) {
        taken += largestFirst.at(n - 1);
        const qint64 beside = exportMemory(room, n + otherThreads);
        if (beside >= 0 && taken > beside) break;
        fit = n;
    }
    return std::max(1, fit);
}

qint64 exportPeakBytes(const QString& source, const QString& target) {
    const qint64 decoding = decodingPeakBytes(source);
    if (decoding < 0) return -1;
    const QImageReader reader(source);
    const QSize size = reader.size();
    const bool transparent =
        QImage::toPixelFormat(reader.imageFormat()).alphaUsage() == QPixelFormat::UsesAlpha;
    return std::max(decoding, qint64(size.width()) * size.height() * 4 +
                                  writingBytes(size, transparent, target));
}

QList<PositionEntry> exportRows(const QList<PositionEntry>& rows, bool currentOnly, int selected,
                                const QString& imageFolder) {
    if (!currentOnly) return rows;
    PageItems items(imageFolder);
    const QString page =
        items.key(selected >= 0 && selected < rows.size() ? rows.at(selected).page : QString());
    QList<PositionEntry> run;
    for (const PositionEntry& row : rows) {
        if (items.key(row.page) == page)
            run.append(row);
        else if (!run.isEmpty())
            break;
    }
    return run;
}

QList<ExportGroup> exportGroups(const QList<PositionEntry>& rows, const QString& imageFolder) {
    PageItems items(imageFolder);
    QList<ExportGroup> groups;
    QHash<QString, qsizetype> byPage;
    for (const PositionEntry& row : rows) {
        const QString key = items.key(row.page);
        auto found = byPage.constFind(key);
        if (found == byPage.constEnd()) {
            found = byPage.insert(key, groups.size());
            groups.append({row.page, items.source(row.page), {}});
        }
        groups[*found].entries.append(row.verse + u'=' + row.position);
    }
    return groups;
}

QString pagesLeftOutMessage(const QString& folder, const QList<LeftOutPage>& pages) {
    const std::pair<LeftOut, QString> reasons[] = {
        {LeftOut::Missing, QStringLiteral("Not in the image folder: %1.")},
        {LeftOut::Unread, QStringLiteral("Could not be read: %1.")},
        {LeftOut::NoMemory, QStringLiteral("Not enough memory to open: %1.")},
        {LeftOut::NoMemoryToWrite, QStringLiteral("Not enough memory to write: %1.")},
        {LeftOut::NotWritten, QStringLiteral("Could not be written there: %1.")},
        {LeftOut::NameTaken,
         QStringLiteral("Name taken there by a page image or by another exported image: %1.")},
        {LeftOut::Undone, QStringLiteral("Left undone when the export was stopped: %1.")}};
    QStringList lines{pages.size() == 1
                          ? QStringLiteral("1 page was not exported to \"%1\".").arg(folder)
                          : QStringLiteral("%1 pages were not exported to \"%2\".")
                                .arg(QString::number(pages.size()), folder)};
    for (const auto& [why, line] : reasons) {
        QStringList names;
        for (const LeftOutPage& page : pages) {
            if (page.why == why) names.append(page.name);
        }
        if (!names.isEmpty()) lines.append(line.arg(listedNames(names)));
    }
    return lines.join(u'\n');
}

QString exportLabel(const QString& verse) {
    return verse + QStringLiteral("►");
}

QPoint exportLabelOrigin(const QFontMetrics& metrics, const QString& label, int x, int y) {
    const QSize size = pageLabelSize(metrics, label);
    return QPoint(std::max(x - size.width(), 0), y + size.height() / 2);
}

void drawExportLabels(QImage& page, const QStringList& entries, const ExportLabelStyle& style) {
    if (page.isNull()) return;
    QFont font;
    font.setPixelSize(std::max(style.size, 1));
    const QFontMetrics metrics(font);
    QPainter painter(&page);
    painter.setFont(font);
    painter.setPen(style.color);
    for (const QString& entry : entries) {
        // Everything after the verse text is the position "X=Y".
        const QString position = entry.section(u'=', 1);
        if (!position.contains(u'=')) continue;
        const QString label = exportLabel(entry.section(u'=', 0, 0));
        painter.drawText(
            exportLabelOrigin(metrics, label, positionX(position), positionY(position)), label);
    }
}
