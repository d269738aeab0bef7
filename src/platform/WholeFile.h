#pragma once

#include <QString>
#include <functional>

class QIODevice;

// How long a file has to last. A file the user's work depends on is on the
// disk, name and folder included, before it is reported written; a scratch
// file (made again whenever it is needed) is put in place just as whole,
// without waiting for the disk.
enum class FileUse { Kept, Scratch };

// The one way the program puts a file on disk. `write` fills the device it
// is given and answers whether it could; the file then takes its name only
// when every byte of it is written, so a failure anywhere (a full disk, a
// size limit, a writer that ignores a short write) leaves the old file as it
// was, and a crash part way leaves no half file under a name anyone uses. A
// name that is a link is replaced by the new file, never written through:
// what the link pointed to is left alone. An existing file keeps its mode,
// group, owner and extended attributes (its ACL among them) as far as the
// file system and the user allow, and one the user may not write is not
// replaced. The new file is never, at any moment, open to anyone the old one
// was not: where its group or mode cannot be kept it is less open instead.
// `write` is called again, on a new file, where a file written with no name
// cannot be given one (no /proc): it must write the same each time. False
// when the file was not written.
bool writeFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write,
                    FileUse use = FileUse::Kept);
