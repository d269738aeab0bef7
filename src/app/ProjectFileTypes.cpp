#include "app/ProjectFileTypes.h"

namespace ProjectFileTypes {

namespace {
QList<FileType>& typeList() {
    static QList<FileType> types;
    return types;
}
} // namespace

void Init() {
    typeList() = {
        {QStringLiteral("AcceptAll"), {}, QStringLiteral("????"), QStringLiteral("???")},
        {QStringLiteral("text/plain"),
         QStringLiteral(".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;"
                        ".text;.txt")
             .split(u';'),
         QStringLiteral("TEXT"), QStringLiteral("????")},
    };
}

QString NameFilter(const QString& typeName) {
    QString wanted = typeName;
    wanted.replace(u'\\', u'/');
    for (const FileType& type : typeList()) {
        if (type.name.compare(wanted, Qt::CaseInsensitive) != 0 || type.extensions.isEmpty())
            continue;
        QStringList patterns;
        for (const QString& ext : type.extensions)
            patterns << u'*' + ext;
        // A text saved without one of the listed endings (none, ".tsv",
        // ".md") must still be choosable.
        return QStringLiteral("%1 (%2);;* (*)").arg(type.name, patterns.join(u' '));
    }
    return QStringLiteral("* (*)");
}

} // namespace ProjectFileTypes
