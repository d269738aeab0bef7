#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What the program knows about files and folders in general.
namespace mFiMod {

// The per-user preferences folder "Tamsel_SoftWare"; empty until found.
extern QString pSoftWareFol;

// The page image extensions, in their order; always there, whatever
// OpenThisModule met, so a folder can always be indexed.
const QStringList& ImageExtensions();
bool IsImageExtension(const QString& extension);

// Finds (and on the first run creates) the preferences folder, writing
// "LocalUserName" once; reports a failure in a box and goes on.
void OpenThisModule();

// The image items of a folder in page order: as a file manager shows them,
// ignoring case and comparing runs of digits as numbers. Names holding a line
// break are left out, since they cannot stand on a line of a file.
QStringList ImageItemsInPageOrder(const QString& folder);

// Writes "ImageIndex" into the folder; false (and nothing written) when no
// folder is given, the folder holds no image item or the file cannot be
// written.
bool MakeImageIndex(const QString& folder);

// The path of the item `name` in `folder`: the exact name first, then a
// match ignoring case. Empty when there is none, or when the name is not a
// single plain path component (a name read from a file never leaves its
// folder).
QString ChildItem(const QString& folder, const QString& name);

// A folder and a name inside it joined as text: a name is never read as a
// path of its own (one starting with ":" is a file, not a built-in
// resource).
QString JoinedPath(const QString& folder, const QString& name);

// Shows a page or a folder with the application the desktop has for it;
// when the desktop cannot (no opener installed, no application for the
// kind), a box says so, whenever the desktop tells.
void OpenWithDefaultApp(QWidget* parent, const QString& path);

} // namespace mFiMod
