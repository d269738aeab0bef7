#include "edition/PageExport.h"

#include "edition/PageDrawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <algorithm>

namespace {
constexpr int kMaxPagesAtOnce = 4;
} // namespace

int defaultPagesAtOnce() {
    return std::clamp(QThread::idealThreadCount(), 1, kMaxPagesAtOnce);
}

QList<PositionEntry> exportRows(const QList<PositionEntry>& rows, bool currentOnly, int selected) {
    if (!currentOnly) return rows;
    const QString page =
        selected >= 0 && selected < rows.size() ? rows.at(selected).page : QString();
    QList<PositionEntry> run;
    for (const PositionEntry& row : rows) {
        if (row.page.compare(page, Qt::CaseInsensitive) == 0)
            run.append(row);
        else if (!run.isEmpty())
            break;
    }
    return run;
}

QList<ExportGroup> exportGroups(const QList<PositionEntry>& rows) {
    QList<ExportGroup> groups;
    QHash<QString, qsizetype> byPage;
    for (const PositionEntry& row : rows) {
        const QString key = row.page.toCaseFolded();
        auto found = byPage.constFind(key);
        if (found == byPage.constEnd()) {
            found = byPage.insert(key, groups.size());
            groups.append({row.page, {}});
        }
        groups[*found].entries.append(row.verse + u'=' + row.position);
    }
    return groups;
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
