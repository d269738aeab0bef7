/*
 * Registers the named file kinds through setFileTypes: AcceptAll with an empty suffix list,
 * text/plain with suffixes split at semicolons.
 */
#include "app/ProjectFileTypes.h"

#include "platform/FileNames.h"

namespace ProjectFileTypes {

void Init() {
    setFileTypes({
        {QStringLiteral("AcceptAll"), {}},
        {QStringLiteral("text/plain"),
         QStringLiteral(".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;"
                        ".text;.txt")
             .split(u';')},
    });
}

} // namespace ProjectFileTypes
