#pragma once

// A benchmark runs the program's windows as the program runs them:
// offscreen unless a display is asked for, with its preferences in a home of
// its own that goes with it.

#include "app/App.h"
#include "platform/PagePicture.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

class BenchApplication {
public:
    BenchApplication(int& argc, char** argv)
        : mPrepared(prepare(home))
        , mApplication(argc, argv) {
        QApplication::setQuitOnLastWindowClosed(false);
        preparePictureReaders();
        App::ImplicitInstance()->pPrefFol = home.path();
    }

    QTemporaryDir home;

private:
    static bool prepare(const QTemporaryDir& home) {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        return true;
    }

    bool mPrepared;
    QApplication mApplication;
};
