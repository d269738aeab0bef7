// Makes the example image folder examples/chansonnier: three page images
// with the verses of chansonnier.txt written on them, and the
// "ImagePositiondata" and "ImageIndex" that edition mode would leave beside
// them. Run through make-chansonnier.sh.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextStream>

namespace {
const int versesPerPage = 8;
const int firstBaseline = 230;
const int lineStep = 105;
const int textLeft = 200;
// Goes out as the first number of each written position, 15 pixels left of where the verse text
// starts.
const int labelEnd = 185;

// Replaces the file whole, and ends each line with a newline, the last one too. A file that can't
// be opened ends the program.
void writeLines(const QString& path, const QStringList& lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    for (const QString& line : lines)
        file.write(line.toUtf8() + '\n');
}

// The verse as a scribe would have written it: the editor's symbols are ours.
QString asWritten(QString verse) {
    verse.replace(u'|', u' ');
    // The two-character marks come before the single brackets: with "(" removed first, "[(" would
    // leave its "[" behind. So "a[(b)]c|d" ends as "abc d".
    for (const char* mark : {"[(", ")]", "(", ")", "\\"})
        verse.remove(QString::fromLatin1(mark));
    return verse.simplified();
}

QImage page(const QString& title, const QStringList& verses) {
    QImage image(820, 1120, QImage::Format_RGB32);
    image.fill(QColor(238, 226, 196));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A fixed seed repeats the same stains at every run. It is the title's length, 5 for each of
    // the three titles, so the pages share one pattern.
    QRandomGenerator stains(title.size());
    for (int i = 0; i < 40; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(214, 196, 160, 40));
        painter.drawEllipse(QPointF(stains.bounded(820), stains.bounded(1120)),
                            20 + stains.bounded(60), 20 + stains.bounded(60));
    }
    painter.setPen(QPen(QColor(150, 60, 40), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(30, 30, 760, 1060);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setItalic(true);
    font.setPixelSize(34);
    painter.setFont(font);
    painter.drawText(textLeft, 120, title);
    font.setItalic(false);
    font.setPixelSize(27);
    painter.setFont(font);
    painter.setPen(QColor(40, 30, 25));
    // Eight verses put the last baseline at 230 + 7 * 105 = 965, inside the frame, whose bottom
    // edge is at 1090.
    for (int i = 0; i < verses.size(); ++i)
        painter.drawText(textLeft, firstBaseline + i * lineStep, asWritten(verses.at(i)));
    return image;
}
} // namespace

int main(int argc, char** argv) {
    // Must be set before the application object is made, which picks its platform then; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) qFatal("usage: make-chansonnier FOLDER");
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QFile textFile(folder.filePath(QStringLiteral("chansonnier.txt")));
    if (!textFile.open(QIODevice::ReadOnly)) qFatal("chansonnier.txt is missing");
    const QStringList lines =
        QString::fromUtf8(textFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList pages{QStringLiteral("folio-01.jpg"), QStringLiteral("folio-02.jpg"),
                            QStringLiteral("folio-03.png")};
    const QStringList titles{QStringLiteral("f. 1r"), QStringLiteral("f. 1v"),
                             QStringLiteral("f. 2r")};
    QStringList positions;
    for (int p = 0; p < pages.size(); ++p) {
        QStringList verses;
        for (int i = 0; i < versesPerPage; ++i) {
            // The verse's place in the whole text: page 1, row 2 gives 10, which is written as
            // number 11.
            const int k = p * versesPerPage + i;
            // A short text leaves the later pages with fewer verses or none, but their images are
            // still saved.
            if (k >= lines.size()) break;
            // The verse is the fourth tab-separated field; a line with fewer fields gives an empty
            // string.
            verses << lines.at(k).section(u'\t', 3, 3);
            const QString number = QStringLiteral("%1").arg(k + 1, 2, 10, QChar(u'0'));
            // The last verse is left without a position, as edition mode
            // leaves a verse not yet clicked.
            if (k == lines.size() - 1)
                positions << number + QStringLiteral("\t\t");
            else
                positions << QStringLiteral("%1\t%2\t%3=%4")
                                 .arg(number, pages.at(p))
                                 .arg(labelEnd)
                                 .arg(firstBaseline + i * lineStep);
        }
        const QImage image = page(titles.at(p), verses);
        // PNG is lossless, so its quality number affects compression alone, while 80 for JPEG
        // gives up some detail.
        if (!image.save(folder.filePath(pages.at(p)), nullptr,
                        pages.at(p).endsWith(u"png") ? 0 : 80))
            qFatal("cannot save %s", qPrintable(pages.at(p)));
    }
    // The first line holds the last index, not the count: 24 verses give 23. The size is read
    // before the line is added.
    positions.prepend(QString::number(positions.size() - 1));
    writeLines(folder.filePath(QStringLiteral("ImagePositiondata")), positions);
    QStringList index{QString::number(pages.size() - 1)};
    index += pages;
    writeLines(folder.filePath(QStringLiteral("ImageIndex")), index);
    return 0;
}
