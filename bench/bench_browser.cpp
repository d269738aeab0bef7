// The browser's electronic text on a generated text of 40,000 verses: reading
// the file, building the searchable copy, and full scans that find nothing,
// against a bare case-insensitive contains loop over the same lines.

#include "BenchSupport.h"
#include "app/mStrMod.h"
#include "browser/ElectronicText.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace {
QStringList generatedText(int verses) {
    static const QStringList words{
        "rose",          "printemps", "rossignol",   "bergère", "prairie", "cœur",    "été",
        "chante",        "fleurie",   "douce",       "amour",   "jour",    "lumière", "Écoutez",
        "[(vermeille)]", "(gratté)",  "court|parmi", "fane\\",  "Ô",       "Œuvre"};
    QStringList lines;
    lines.reserve(verses);
    quint32 seed = 12345;
    for (int k = 1; k <= verses; ++k) {
        QStringList verse;
        for (int w = 0; w < 8; ++w) {
            seed = seed * 1664525u + 1013904223u;
            verse << words.at(int((seed >> 8) % words.size()));
        }
        lines << QStringLiteral("%1\tA\tf. %2\t%3").arg(k).arg(k / 30 + 1).arg(verse.join(u' '));
    }
    return lines;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    mStrMod::OpenThisModule();
    QTemporaryDir dir;
    const QString path = dir.filePath("text.txt");
    writeTextLines(path, generatedText(40000));
    const int runs = 9;
    const QString key = QStringLiteral("introuvable");

    QStringList text;
    const double read = medianMs(runs, [&](int) { text = *ReadElectronicText(path); });
    QStringList copy;
    const double build = medianMs(runs, [&](int) { copy = SearchableCopy(text, true); });
    const double buildPlain = medianMs(runs, [&](int) { copy = SearchableCopy(text, false); });
    int hit = 0;
    const double plain = medianMs(runs, [&](int) { hit += SearchCopy(copy, 0, key, false).hit; });
    const double regEx = medianMs(runs, [&](int) { hit += SearchCopy(copy, 0, key, true).hit; });
    const double bare = medianMs(runs, [&](int) {
        for (const QString& line : std::as_const(copy))
            hit += line.contains(key, Qt::CaseInsensitive) ? 1 : 0;
    });

    QTextStream out(stdout);
    out << "verses: " << text.size() - 1 << '\n';
    out << "read text ms: " << read << '\n';
    out << "build copy with symbols removed ms: " << build << '\n';
    out << "build copy symbols kept ms: " << buildPlain << '\n';
    out << "plain scan ms: " << plain << '\n';
    out << "regex scan ms: " << regEx << '\n';
    out << "bare contains loop ms: " << bare << '\n';
    out << "build copy with symbols removed / read text: " << build / read << '\n';
    out << "build copy symbols kept / read text: " << buildPlain / read << '\n';
    out << "plain scan / bare loop: " << plain / bare << '\n';
    out << "regex scan / bare loop: " << regEx / bare << '\n';
    out << "misses: " << hit << '\n';
    return 0;
}
