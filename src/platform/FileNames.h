#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The text after the last "." of a file name, case kept; empty without one.
QString fileExtension(const QString& name);

// A kind of file the open dialogs may offer, named as the dialogs name it.
struct FileType {
    QString name;
    QStringList extensions; // with their leading "."
};

// The kinds of file the open dialogs know from now on.
void setFileTypes(const QList<FileType>& types);

// The chooser's name filters for a type name, matched ignoring case and with
// "\" read as "/": the type's files, then every file; only every file when
// no type has that name.
QString fileTypeNameFilter(const QString& typeName);
