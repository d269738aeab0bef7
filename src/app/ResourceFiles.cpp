#include "app/ResourceFiles.h"

#include "platform/Platform.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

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
    QStringList buildProgramFolders;
    for (const QString& folder :
         QStringLiteral(FOLIVANT_BUILD_PROGRAM_FOLDERS).split(u':', Qt::SkipEmptyParts))
        buildProgramFolders << QStringLiteral(FOLIVANT_BUILD_TREE "/") + folder;
    return ResourcesFolderOf(QCoreApplication::applicationDirPath(), buildProgramFolders,
                             QStringLiteral(FOLIVANT_RESOURCES_FROM_PROGRAM));
}

QString ResourcesFolderOf(const QString& programFolder, const QStringList& buildProgramFolders,
                          const QString& installedFromProgram) {
    // Compared as the system reaches them, so a build tree named through a
    // link is still known.
    const QString program = QFileInfo(programFolder).canonicalFilePath();
    const bool builtHere = !program.isEmpty() &&
                           std::any_of(buildProgramFolders.cbegin(), buildProgramFolders.cend(),
                                       [&program](const QString& folder) {
                                           return QFileInfo(folder).canonicalFilePath() == program;
                                       });
    const QString folder = QDir::cleanPath(
        programFolder + u'/' + (builtHere ? QStringLiteral("../Resources") : installedFromProgram));
    return QFileInfo(folder).isDir() ? folder : QString();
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
