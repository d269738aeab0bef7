#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <optional>

class QDialog;
class QUrl;
class QWidget;

// Everything the program asks of the desktop around it goes through this one
// seam, so tests can answer every box and chooser without a person.
class Platform {
public:
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Icon { Note, Caution, Stop };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Platform() = default;

    // The platform the program talks to now: the one installed, else Qt's.
    static Platform& current();
    // Installs a platform the caller keeps alive; nullptr goes back to Qt's.
    static void install(Platform* platform);

    virtual Answer message(QWidget* parent, const QString& text, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::Note) = 0;
    // Each chooser answers an absolute path, or the empty text when refused.
    virtual QString chooseFolder(QWidget* parent, const QString& prompt = {}) = 0;
    // Offers the files of the type and, as a second choice, every file;
    // opens in startFolder when one is given.
    virtual QString chooseOpenFile(QWidget* parent, const QString& fileTypeName,
                                   const QString& startFolder = {}) = 0;
    virtual QString chooseSaveFile(QWidget* parent, const QString& proposedName) = 0;
    // Answers whether the user confirmed; color holds the start colour and,
    // when confirmed, the one picked.
    virtual bool pickColor(QWidget* parent, const QString& prompt, QColor& color) = 0;
    // Shows the dialog and waits until it is done; answers its result code.
    virtual int runModal(QDialog& dialog) = 0;
    // Shift, Alt (Option) and Ctrl (Command) at the moment asked.
    virtual Qt::KeyboardModifiers modifiers() = 0;
    // The available area (panels left out) of the screen holding the box,
    // the one holding most of it when it spans several; of the primary
    // screen when none holds any of it. A point is a box of one pixel.
    virtual QRect availableScreenGeometry(const QRect& near) = 0;
    // Shows a file or a folder with the application the desktop has for it.
    // `failed` runs, at once or later from the event loop, when the desktop
    // could not; the caller must not assume its windows still exist then.
    virtual void openWithDefaultApp(const QString& path, std::function<void()> failed) = 0;
    // Opens a web or mail address in the user's browser or mail program;
    // `failed` as above.
    virtual void openUrl(const QUrl& url, std::function<void()> failed) = 0;
    // Runs a script of the program's resources, waiting at most timeoutMs
    // for it; nothing when it is missing, fails or takes longer.
    virtual std::optional<QString> runScript(const QString& path, const QStringList& params,
                                             int timeoutMs) = 0;
};
