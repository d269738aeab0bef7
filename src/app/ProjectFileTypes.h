#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The kinds of files the open dialogs may offer, named as the dialogs name
// them.
namespace ProjectFileTypes {

struct FileType {
    QString name;
    QStringList extensions; // with their leading "."
    QString macType;
    QString macCreator;
};

void Init();

// The chooser's name filters for a type name, matched ignoring case and with
// "\" read as "/": the type's files, then every file; only every file when
// no type has that name.
QString NameFilter(const QString& typeName);

} // namespace ProjectFileTypes
