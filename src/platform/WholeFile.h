#pragma once

#include <QString>
#include <functional>

class QIODevice;

// The one way the program puts a file on disk. `write` fills the device it
// is given and answers whether it could; the file then takes its name only
// when every byte of it has reached the disk, so a failure anywhere (a full
// disk, a size limit, a writer that ignores a short write) leaves the old
// file as it was. A name that is a link is replaced by the new file, never
// written through: what the link pointed to is left alone. An existing file
// keeps its permissions, and one the user may not write is not replaced.
// False when the file was not written.
bool writeFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write);

// A file-size limit (`ulimit -f`) would end the program at the first write
// past it, with whatever it had not saved; ignoring its signal makes that
// write fail as on a full disk, and the failure is reported. Call once at
// start-up.
void ignoreFileSizeSignal();
