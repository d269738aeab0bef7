#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

// The six files delivered beside the program in its resources folder, each
// reached through the accessor named after it.

// "Resources" beside the folder of the program's executable, or where the
// program was installed, its data folder's "folivant/Resources"; located anew
// at every call; empty when neither exists.
QString ResourcesFolder();

// The scripts run anew at every call. Nothing when the resources folder is
// not there; otherwise the script's output (empty when it failed).
std::optional<QString> GetLoaclUserName(const QStringList& params);
std::optional<QString> JeditX_ReturnParPos(const QStringList& params);

// The HTML parts of the notes page; a first miss stays for the whole run.
QString htmlhead();
QString htmlfoot();

// The pictures; a miss is tried again at the next call.
QImage Tamsel_Logo_VerySmall();
QImage CorvaneICN();
