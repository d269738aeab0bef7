#include "app/ResourceFiles.h"

#include "platform/Platform.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
struct TextCache {
    bool loaded = false;
    QString text;
};

std::optional<QString> runResourceScript(const QString& fileName, const QStringList& params) {
    const QString folder = ResourcesFolder();
    if (folder.isEmpty()) return std::nullopt;
    return Platform::current().runScript(QDir(folder).filePath(fileName), params);
}

QString cachedText(TextCache& cache, const QString& fileName) {
    if (cache.loaded) return cache.text;
    cache.loaded = true;
    const QString folder = ResourcesFolder();
    if (!folder.isEmpty())
        cache.text = readTextWhole(QDir(folder).filePath(fileName)).value_or(QString());
    return cache.text;
}

QImage cachedPicture(QImage& cache, const QString& fileName) {
    if (!cache.isNull()) return cache;
    const QString folder = ResourcesFolder();
    if (!folder.isEmpty()) cache = QImage(QDir(folder).filePath(fileName));
    return cache;
}
} // namespace

QString ResourcesFolder() {
    // Beside the program's folder where it was built; in the data folder
    // where it was installed.
    for (const QString& fromProgram :
         {QStringLiteral("../Resources"), QStringLiteral(FOLIVANT_RESOURCES_FROM_PROGRAM)}) {
        const QString folder =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + fromProgram);
        if (QFileInfo(folder).isDir()) return folder;
    }
    return QString();
}

std::optional<QString> GetLoaclUserName(const QStringList& params) {
    return runResourceScript(QStringLiteral("GetLoaclUserName.scpt"), params);
}

std::optional<QString> JeditX_ReturnParPos(const QStringList& params) {
    return runResourceScript(QStringLiteral("JeditX_ReturnParPos.scpt"), params);
}

QString htmlhead() {
    static TextCache cache;
    return cachedText(cache, QStringLiteral("htmlhead.txt"));
}

QString htmlfoot() {
    static TextCache cache;
    return cachedText(cache, QStringLiteral("htmlfoot.txt"));
}

QImage Tamsel_Logo_VerySmall() {
    static QImage cache;
    return cachedPicture(cache, QStringLiteral("Tamsel_Logo_VerySmall.png"));
}

QImage CorvaneICN() {
    static QImage cache;
    return cachedPicture(cache, QStringLiteral("CorvaneICN.png"));
}
