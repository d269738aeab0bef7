// The browser's electronic text on a generated text of 40,000 verses: the
// first search from a cold start (reading the file, building the searchable
// copy, finding a word), and the same word counted by a whole process of its
// own (this program started again to open the text and count the verses that
// hold the word) against `grep -ci` over the same file, which counts lines
// the same way; then warm medians of each step and of full scans that find
// known words.

#include "BenchSupport.h"
#include "app/mStrMod.h"
#include "browser/ElectronicText.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

namespace {
constexpr int kVerses = 40000;
// Only in the last verse: the first search reads the whole copy.
const QString kLastWord = QStringLiteral("tourterelle");
// In every 5000th verse, written in small letters.
const QString kAccented = QStringLiteral("aubépine");
constexpr int kAccentedEvery = 5000;

QStringList generatedText() {
    static const QStringList words{
        "rose",          "printemps", "rossignol",   "bergère", "prairie", "cœur",    "été",
        "chante",        "fleurie",   "douce",       "amour",   "jour",    "lumière", "Écoutez",
        "[(vermeille)]", "(gratté)",  "court|parmi", "fane\\",  "Ô",       "Œuvre"};
    QStringList lines;
    lines.reserve(kVerses);
    quint32 seed = 12345;
    for (int k = 1; k <= kVerses; ++k) {
        QStringList verse;
        for (int w = 0; w < 8; ++w) {
            seed = seed * 1664525u + 1013904223u;
            verse << words.at(int((seed >> 8) % words.size()));
        }
        if (k % kAccentedEvery == 0) verse << kAccented;
        if (k == kVerses) verse << kLastWord;
        lines << QStringLiteral("%1\tA\tf. %2\t%3").arg(k).arg(k / 30 + 1).arg(verse.join(u' '));
    }
    return lines;
}

// Every hit of a walk from the start, as the search button gives them.
QList<int> allHits(const QStringList& copy, const QString& key, bool regEx) {
    QList<int> hits;
    for (int from = 0;;) {
        const int hit = SearchCopy(copy, from, key, regEx).hit;
        if (hit < 0) return hits;
        hits << hit;
        from = hit + 1;
    }
}

// The whole search of a process started for it: the text read and its copy
// built as the browser builds them, then every verse holding the word found
// as the search button finds them; prints how many.
int searchWholeProcess(const QString& word, const QString& path) {
    const std::optional<QStringList> text = ReadElectronicText(path);
    if (!text) return 2;
    QTextStream(stdout) << allHits(SearchableCopy(*text, false), word, false).size() << '\n';
    return 0;
}

// A program run to its end: its time in milliseconds and the number it
// printed.
struct ProcessRun {
    double ms = 0.0;
    int count = -1;
};
ProcessRun runCounting(const QString& program, const QStringList& arguments) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const QByteArray out = process.readAllStandardOutput().trimmed();
    bool number = false;
    const int count = out.toInt(&number);
    return {ms, process.exitCode() == 0 && number ? count : -1};
}

int failures = 0;
void check(bool right, const QString& what) {
    if (right) return;
    QTextStream(stderr) << "WRONG RESULT: " << what << '\n';
    ++failures;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    mStrMod::OpenThisModule();
    if (argc == 4 && qstrcmp(argv[1], "--search") == 0)
        return searchWholeProcess(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;
    const QString path = dir.filePath("text.txt");
    const QStringList generated = generatedText();
    writeTextLines(path, generated);
    QList<int> accentedVerses;
    for (int k = kAccentedEvery; k <= kVerses; k += kAccentedEvery)
        accentedVerses << k;

    // The first search of the process, as a reader meets it: nothing of
    // this text has been read or built before.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long faultsBefore = usage.ru_minflt;
    QElapsedTimer timer;
    timer.start();
    const QStringList firstText = *ReadElectronicText(path);
    const double firstRead = double(timer.nsecsElapsed()) / 1e6;
    const QStringList firstCopy = SearchableCopy(firstText, false);
    const double firstCopied = double(timer.nsecsElapsed()) / 1e6;
    const int firstHit = SearchCopy(firstCopy, 0, kLastWord, false).hit;
    const double firstSearch = double(timer.nsecsElapsed()) / 1e6;
    getrusage(RUSAGE_SELF, &usage);
    const long firstFaults = usage.ru_minflt - faultsBefore;
    check(firstHit == kVerses, "first search hit");

    const int runs = 9;

    // The same accented word counted by a whole process of each kind, in
    // turns so both see the same machine; the first of each is its cold run.
    std::vector<double> grepTimes;
    std::vector<double> searchTimes;
    for (int run = 0; run < runs + 1; ++run) {
        const ProcessRun grep =
            runCounting(QStringLiteral("grep"), {QStringLiteral("-ci"), kAccented, path});
        const ProcessRun search = runCounting(QCoreApplication::applicationFilePath(),
                                              {QStringLiteral("--search"), kAccented, path});
        check(grep.count == int(accentedVerses.size()), "grep count in turns");
        check(search.count == grep.count, "whole-process search count against grep's");
        grepTimes.push_back(grep.ms);
        searchTimes.push_back(search.ms);
    }
    const ColdAndWarm grepProcess = coldAndWarmOf(grepTimes);
    const ColdAndWarm searchProcess = coldAndWarmOf(searchTimes);

    QStringList text;
    const double read = medianMs(runs, [&](int) { text = *ReadElectronicText(path); });
    check(text.size() == kVerses + 1 && text.mid(1) == generated, "text as read");
    QStringList copy;
    const double build = medianMs(runs, [&](int) { copy = SearchableCopy(text, true); });
    check(copy.size() == kVerses + 1 && !copy.join(u'\n').contains(u'(') &&
              !copy.join(u'\n').contains(QStringLiteral("gratté")) &&
              copy.join(u'\n').contains(QStringLiteral("vermeille")) &&
              !copy.join(u'\n').contains(QStringLiteral("Œ")),
          "copy with symbols removed");
    const double buildPlain = medianMs(runs, [&](int) { copy = SearchableCopy(text, false); });
    check(copy.size() == kVerses + 1 && copy.join(u'\n').contains(QStringLiteral("(gratté)")),
          "copy with symbols kept");

    QList<int> hits;
    const double plain = medianMs(runs, [&](int) { hits = allHits(copy, kAccented, false); });
    check(hits == accentedVerses, "plain scan hits");
    const double capitals =
        medianMs(runs, [&](int) { hits = allHits(copy, kAccented.toUpper(), false); });
    check(hits == accentedVerses, "plain scan in capitals hits");
    const double ascii = medianMs(runs, [&](int) { hits = allHits(copy, kLastWord, false); });
    check(hits == QList<int>{kVerses}, "plain scan of the last word");
    const double regEx =
        medianMs(runs, [&](int) { hits = allHits(copy, QStringLiteral("aub.pine"), true); });
    check(hits == accentedVerses, "regex scan hits");

    QTextStream out(stdout);
    out << "verses: " << text.size() - 1 << '\n';
    out << "first search (read, copy, search), cold ms: " << firstSearch << '\n';
    out << "of which reading, cold ms: " << firstRead << '\n';
    out << "of which building the copy, cold ms: " << firstCopied - firstRead << '\n';
    out << "memory pages first touched by the first search: " << firstFaults << '\n';
    out << "read text, warm median ms: " << read << '\n';
    out << "build copy with symbols removed, warm median ms: " << build << '\n';
    out << "build copy symbols kept, warm median ms: " << buildPlain << '\n';
    out << "plain scan, accented word, warm median ms: " << plain << '\n';
    out << "plain scan, accented word in capitals, warm median ms: " << capitals << '\n';
    out << "plain scan, plain word, warm median ms: " << ascii << '\n';
    out << "regex scan, warm median ms: " << regEx << '\n';
    out << "first search, whole process, accented word ms: cold " << searchProcess.cold << ", warm "
        << searchProcess.warm << '\n';
    out << "grep -ci, whole process, accented word ms: cold " << grepProcess.cold << ", warm "
        << grepProcess.warm << '\n';
    out << "first search, whole process / grep -ci: " << searchProcess.warm / grepProcess.warm
        << '\n';
    if (failures > 0) {
        QTextStream(stderr) << failures << " wrong results: the figures above mean nothing\n";
        return 1;
    }
    return 0;
}
