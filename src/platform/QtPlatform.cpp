/*
 * Answers the program's requests to the desktop with real Qt dialogs and helper functions. Callers
 * come through Platform::current(), which gives the installed platform or, with none installed,
 * one QtPlatform shared by the whole program. The dialog methods block in a nested event loop
 * until the user answers, and a dismissed choice comes back as an empty path or false. Opening and
 * scripts are handed on to openWithDesktop and runScriptFile.
 */
#include "platform/QtPlatform.h"

#include "platform/DesktopOpener.h"
#include "platform/FileNames.h"
#include "platform/ScreenBox.h"
#include "platform/ScriptRunner.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

namespace {
// Not owned: whoever installs a platform keeps it alive until another pointer, or null, takes its
// place.
Platform* gInstalled = nullptr;
}

// The static is built on the first call, even while another platform is installed. A reference
// kept across an install still names the earlier platform.
Platform& Platform::current() {
    static QtPlatform qtPlatform;
    return gInstalled ? *gInstalled : qtPlatform;
}

void Platform::install(Platform* platform) {
    gInstalled = platform;
}

Platform::Answer QtPlatform::message(QWidget* parent, const QString& text, Buttons buttons,
                                     Icon icon) {
    QMessageBox box(parent);
    box.setText(text);
    switch (icon) {
    case Icon::Note:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Caution:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // The questions name their buttons in French ("appuyez sur le bouton
    // 'OUI'"), whatever language the desktop speaks.
    const auto caption = [&box](QMessageBox::StandardButton button, const QString& text) {
        // The box has a button to give only once setStandardButtons has made it, so captions come
        // after that call.
        box.button(button)->setText(text);
    };
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        caption(QMessageBox::Ok, QStringLiteral("OK"));
        // The result is not looked at: with one button, Escape or closing the box also counts as
        // Ok.
        box.exec();
        return Answer::Ok;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        caption(QMessageBox::Ok, QStringLiteral("OK"));
        caption(QMessageBox::Cancel, QStringLiteral("Annuler"));
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    case Buttons::YesNo:
        // A Yes here changes or discards the editor's work: Return presses
        // nothing, only a deliberate click answers (Escape still says No).
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        caption(QMessageBox::Yes, QStringLiteral("Oui"));
        caption(QMessageBox::No, QStringLiteral("Non"));
        // Push buttons in a dialog start out auto-default, and the dialog would make one of them
        // the button Return presses. The loop must follow setStandardButtons, which creates them.
        for (QAbstractButton* button : box.buttons()) {
            if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
        }
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    return Answer::Cancel;
}

QString QtPlatform::chooseFolder(QWidget* parent, const QString& prompt) {
    return QFileDialog::getExistingDirectory(
        parent, prompt, QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

QString QtPlatform::chooseOpenFile(QWidget* parent, const QString& fileTypeName,
                                   const QString& startFolder) {
    return QFileDialog::getOpenFileName(parent, QString(), startFolder,
                                        fileTypeNameFilter(fileTypeName), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString QtPlatform::chooseSaveFile(QWidget* parent, const QString& proposedName) {
    // The dialog opens in the folder part and fills in the last part as the file name. It asks by
    // itself before an existing file is accepted.
    const QString start =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" + proposedName;
    return QFileDialog::getSaveFileName(parent, QString(), start, QString(), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

// `color` is the dialog's starting colour as well as the result; a cancel, which Qt reports as an
// invalid colour, leaves it untouched.
bool QtPlatform::pickColor(QWidget* parent, const QString& prompt, QColor& color) {
    const QColor picked =
        QColorDialog::getColor(color, parent, prompt, QColorDialog::DontUseNativeDialog);
    if (!picked.isValid()) return false;
    color = picked;
    return true;
}

int QtPlatform::runModal(QDialog& dialog) {
    return dialog.exec();
}

Qt::KeyboardModifiers QtPlatform::modifiers() {
    // Asks the window system for the keys held now; keyboardModifiers() would tell only the state
    // at the last event received.
    return QGuiApplication::queryKeyboardModifiers();
}

QRect QtPlatform::availableScreenGeometry(const QRect& near) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> boxes;
    for (const QScreen* screen : screens)
        boxes.append(screen->geometry());
    // `boxes` keeps the order of `screens`, so the index fits both. Whole screens are compared,
    // but the answer leaves out panels and docks. A box on no screen gets the primary one, and the
    // fixed size serves where there is no screen at all.
    const qsizetype held = screenHolding(near, boxes);
    const QScreen* screen = held >= 0 ? screens.at(held) : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

void QtPlatform::openWithDefaultApp(const QString& path, std::function<void()> failed) {
    openWithDesktop(path, std::move(failed));
}

void QtPlatform::openUrl(const QUrl& url, std::function<void()> failed) {
    // Percent-encoding is kept, so a space in the address goes out as %20.
    openWithDesktop(url.toString(QUrl::FullyEncoded), std::move(failed));
}

std::optional<QString> QtPlatform::runScript(const QString& path, const QStringList& params,
                                             int timeoutMs) {
    return runScriptFile(path, params, timeoutMs);
}
