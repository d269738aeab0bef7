#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

// The six files delivered beside the program in its resources folder, each
// reached through the accessor named after it.

// The program's resources folder, located anew at every call; empty when it
// is not there.
QString ResourcesFolder();
// The resources folder of a program whose executable lies in programFolder:
// "Resources" beside programFolder when that is one of the folders a build
// puts its own programs in (buildProgramFolders), elsewhere
// installedFromProgram (relative to programFolder), where the install put
// them: a program installed anywhere, inside a build tree too, reads what
// was installed with it. Only that one place is looked at.
QString ResourcesFolderOf(const QString& programFolder, const QStringList& buildProgramFolders,
                          const QString& installedFromProgram);

// The scripts run anew at every call.
// The user's name as the script answers it, waited for as long as a busy
// machine may take (seconds); nothing when the resources folder is not
// there or the script fails or does not end in that time.
std::optional<QString> GetLoaclUserName(const QStringList& params);
// The editor's answer, waited for well within the editor link's tick; the
// empty text when there is none (no resources folder, a script that fails
// or does not end in time), as when no editor answers.
QString JeditX_ReturnParPos(const QStringList& params);

// The HTML parts of the notes page; a first miss stays for the whole run.
QString htmlhead();
QString htmlfoot();

// The pictures; a miss is tried again at the next call.
QImage Tamsel_Logo_VerySmall();
QImage CorvaneICN();
