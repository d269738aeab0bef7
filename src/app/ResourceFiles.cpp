#include "app/ResourceFiles.h"

#include "platform/Platform.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
// The editor link runs its script at every tick (500 ms) while the user
// works: a stuck editor is given up well before the next tick, so the
// program never freezes.
constexpr int kEditorLinkScriptMs = 300;
// The first start waits once for the user's name, before any window: a
// machine under heavy load may take seconds to start a shell and look the
// name up (in a directory service over the network too), while a script
// that never ends keeps a new user without a window no longer than this.
constexpr int kUserNameScriptMs = 10000;

struct TextCache {
    bool loaded = false;
    QString text;
};

// Nothing when the resources folder is not there or the run failed.
std::optional<QString> runResourceScript(const QString& fileName, const QStringList& params,
                                         int timeoutMs) {
    const QString folder = ResourcesFolder();
    if (folder.isEmpty()) return std::nullopt;
    return Platform::current().runScript(QDir(folder).filePath(fileName), params, timeoutMs);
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
    return runResourceScript(QStringLiteral("GetLoaclUserName.scpt"), params, kUserNameScriptMs);
}

QString JeditX_ReturnParPos(const QStringList& params) {
    return runResourceScript(QStringLiteral("JeditX_ReturnParPos.scpt"), params,
                             kEditorLinkScriptMs)
        .value_or(QString());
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
