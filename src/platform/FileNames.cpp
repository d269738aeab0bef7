/*
 * Keeps the known file types in one list, replaced whole by setFileTypes(), and turns the first
 * usable match for a type name into a Qt filter string.
 */
#include "platform/FileNames.h"

QString fileExtension(const QString& name) {
    // Only the last dot counts: "a.tar.gz" gives "gz", and "name." gives an empty text.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

namespace {
QList<FileType>& typeList() {
    static QList<FileType> types;
    return types;
}
} // namespace

void setFileTypes(const QList<FileType>& types) {
    typeList() = types;
}

QString fileTypeNameFilter(const QString& typeName) {
    QString wanted = typeName;
    wanted.replace(u'\\', u'/');
    for (const FileType& type : typeList()) {
        // A match without extensions is passed over, as it has no patterns to offer.
        if (type.name.compare(wanted, Qt::CaseInsensitive) != 0 || type.extensions.isEmpty())
            continue;
        // A type "Text" with ".txt" and ".csv" gives "Text (*.txt *.csv);;* (*)".
        QStringList patterns;
        for (const QString& ext : type.extensions)
            patterns << u'*' + ext;
        // A text saved without one of the listed endings (none, ".tsv",
        // ".md") must still be choosable.
        return QStringLiteral("%1 (%2);;* (*)").arg(type.name, patterns.join(u' '));
    }
    return QStringLiteral("* (*)");
}
