#include "app/mFiMod.h"

#include "app/ResourceFiles.h"
#include "platform/FileNames.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>

namespace mFiMod {

QString pSoftWareFol;

const QStringList& ImageExtensions() {
    static const QStringList extensions{"tif", "tiff", "jpg", "jpeg", "pict",
                                        "pct", "bmp",  "png", "pdf"};
    return extensions;
}

bool IsImageExtension(const QString& extension) {
    return ImageExtensions().contains(extension, Qt::CaseInsensitive);
}

namespace {
void reportFailure() {
    Platform::current().message(nullptr, QStringLiteral("Error: mFiMod_OpenThisModule "));
}

// Where "Tamsel_SoftWare" goes: the user's configuration folder, else the
// old fallbacks. Empty, after a message, when none can be had.
QString findSoftWareFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty()) return config + QStringLiteral("/Tamsel_SoftWare");
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        return QCoreApplication::applicationDirPath() + QStringLiteral("/Tamsel_SoftWare");
    const QString home = QFileInfo(desktop).absolutePath();
    if (home.isEmpty()) {
        Platform::current().message(
            nullptr,
            QStringLiteral("mFiMod_OpenThisModule::Application Dataフォルダが見つかりません。"));
        return {};
    }
    return home + QStringLiteral("/Application Data/Tamsel_SoftWare");
}
} // namespace

void OpenThisModule() {
    pSoftWareFol = findSoftWareFolder();
    if (pSoftWareFol.isEmpty() || QFileInfo::exists(pSoftWareFol)) return;
    // The first run for this user. The folder is made first and kept
    // whatever follows: a failure below is told once, not at every start,
    // and the preferences still have their folder. The file holds a name or
    // is not written: an empty answer names no one.
    QDir().mkpath(pSoftWareFol);
    const std::optional<QString> userName = GetLoaclUserName({});
    if (!userName || userName->isEmpty()) {
        reportFailure();
        return;
    }
    if (!writeTextLines(pSoftWareFol + QStringLiteral("/LocalUserName"), {*userName}))
        reportFailure();
}

QStringList ImageItemsInPageOrder(const QString& folder) {
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList names;
    for (const QString& name : entries) {
        if (name.contains(u'\n') || name.contains(u'\r')) continue;
        if (IsImageExtension(fileExtension(name))) names << name;
    }
    // A fixed locale, since Qt's C locale has no collation and the page
    // order must not change with the user's language.
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

bool MakeImageIndex(const QString& folder) {
    // Without a folder the index would land in whatever the working folder
    // happens to be.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    const QStringList names = ImageItemsInPageOrder(folder);
    if (names.isEmpty()) return false;
    QStringList lines{QString::number(names.size() - 1)};
    lines += names;
    return writeTextLines(JoinedPath(folder, QStringLiteral("ImageIndex")), lines);
}

QString ChildItem(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty() || name == u"." || name == u".." ||
        name.contains(u'/') || name.contains(QChar(0)))
        return {};
    const QString exact = JoinedPath(folder, name);
    if (QFileInfo::exists(exact)) return exact;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return JoinedPath(folder, entry);
    }
    return {};
}

QString JoinedPath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

void OpenWithDefaultApp(QWidget* parent, const QString& path) {
    const QString what =
        QFileInfo(path).isDir() ? QStringLiteral("folder") : QStringLiteral("page");
    const QString text = QStringLiteral("The %1 \"%2\" could not be opened.").arg(what, path);
    // The desktop may answer after the window that asked has closed.
    Platform::current().openWithDefaultApp(path, [window = QPointer<QWidget>(parent), text] {
        Platform::current().message(window, text);
    });
}

} // namespace mFiMod
