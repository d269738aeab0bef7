#pragma once

// A benchmark runs the program's windows as the program runs them:
// offscreen unless a display is asked for, with its preferences in a home of
// its own that goes with it, and with Qt's pool kept as the program keeps it.

#include "app/App.h"
#include "platform/PagePicture.h"
#include "platform/PoolThreads.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

// How the pool's threads start: kept at once, as the program keeps them, or
// as Qt starts them, for a benchmark that measures Qt's own pool before it
// calls keepPoolThreads() itself.
enum class PoolStart { Kept, AsQtStartsThem };

class BenchApplication {
public:
    BenchApplication(int& argc, char** argv, PoolStart pool = PoolStart::Kept)
        : mPrepared(prepare(home))
        , mApplication(argc, argv) {
        if (pool == PoolStart::Kept) keepPoolThreads();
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
