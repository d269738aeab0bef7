#pragma once

// Shared set-up of every test program: an offscreen platform, a temporary
// home so no test touches a real preferences folder, and Qt's test paths.

#include "app/ProjectFileTypes.h"
#include "platform/PagePicture.h"
#include "platform/ScriptedPlatform.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The bytes of a file; empty when it cannot be read.
inline QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes a file holding exactly these bytes.
inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Fails the test when the platform saw a call it did not expect, or an
// expected call never came.
#define VERIFY_PLATFORM(platform)                                                                  \
    QVERIFY2((platform).problems().isEmpty(), qPrintable((platform).problems().join(u'\n')))

#define FOLIVANT_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char** argv) {                                                              \
        QTemporaryDir home;                                                                        \
        qputenv("HOME", home.path().toUtf8());                                                     \
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());                           \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        QApplication app(argc, argv);                                                              \
        QApplication::setQuitOnLastWindowClosed(false);                                            \
        preparePictureReaders();                                                                   \
        ProjectFileTypes::Init();                                                                  \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
