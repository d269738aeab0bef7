/*
 * Declares the Platform that asks the real user through Qt's dialogs. It adds no fields, so
 * nothing is remembered here between calls.
 */
#pragma once

#include "platform/Platform.h"

class QtPlatform : public Platform {
public:
    Answer message(QWidget* parent, const QString& text, Buttons buttons, Icon icon) override;
    QString chooseFolder(QWidget* parent, const QString& prompt) override;
    /* A default argument follows the type a call is written against: a call through Platform takes
       what Platform declares, not this one. */
    QString chooseOpenFile(QWidget* parent, const QString& fileTypeName,
                           const QString& startFolder = {}) override;
    QString chooseSaveFile(QWidget* parent, const QString& proposedName) override;
    bool pickColor(QWidget* parent, const QString& prompt, QColor& color) override;
    int runModal(QDialog& dialog) override;
    Qt::KeyboardModifiers modifiers() override;
    QRect availableScreenGeometry(const QRect& near) override;
    void openWithDefaultApp(const QString& path, std::function<void()> failed) override;
    void openUrl(const QUrl& url, std::function<void()> failed) override;
    std::optional<QString> runScript(const QString& path, const QStringList& params,
                                     int timeoutMs) override;
};
