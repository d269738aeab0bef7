#pragma once

#include "platform/Platform.h"

#include <QList>
#include <functional>

// The platform of the tests: every box and chooser must have been expected,
// in order, with its answer. An unexpected call is recorded as a failure and
// gets the refusing answer, so no test ever waits for a person.
class ScriptedPlatform : public Platform {
public:
    enum class Kind { Message, ChooseFolder, ChooseOpenFile, ChooseSaveFile, PickColor, RunModal };
    using ModalAction = std::function<int(QDialog&)>;

    // Installs itself as the current platform for its lifetime, then puts
    // back the one it found, so a helper's own platform never leaves a test
    // to the desktop's real boxes.
    ScriptedPlatform();
    ~ScriptedPlatform() override;

    // An empty expected text accepts any text.
    void expectMessage(const QString& text, Answer answer = Answer::Ok);
    void expectFolder(const QString& answerPath);
    void expectOpenFile(const QString& answerPath, const QString& fileTypeName = {});
    void expectSaveFile(const QString& answerPath, const QString& proposedName = {});
    void expectColor(bool confirmed, const QColor& picked = {});
    // The action plays the user on the shown dialog and answers its result.
    void expectModal(ModalAction action);

    // Empty when every call was expected and every expectation met.
    QStringList problems() const;

    // Every call, as "kind: text".
    QStringList log;
    QStringList failures;
    QStringList opened;
    // Whether every opening, of a path or an address, succeeds; a failure is
    // told at once.
    bool openAnswer = true;
    // Hands every opening to the desktop's real opener instead.
    bool desktopOpens = false;
    // The folder each open-file chooser was asked to start in, in order.
    QStringList openFileFolders;
    QStringList openedUrls;
    // When set, answers every script run in place of the script.
    std::function<std::optional<QString>(const QString& path, const QStringList& params)>
        scriptAnswer;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    // The available areas of the screens: the primary's, then the others'.
    QRect screen = QRect(0, 0, 1920, 1080);
    QList<QRect> otherScreens;

    Answer message(QWidget* parent, const QString& text, Buttons buttons, Icon icon) override;
    QString chooseFolder(QWidget* parent, const QString& prompt) override;
    QString chooseOpenFile(QWidget* parent, const QString& fileTypeName,
                           const QString& startFolder = {}) override;
    QString chooseSaveFile(QWidget* parent, const QString& proposedName) override;
    bool pickColor(QWidget* parent, const QString& prompt, QColor& color) override;
    int runModal(QDialog& dialog) override;
    Qt::KeyboardModifiers modifiers() override { return mods; }
    QRect availableScreenGeometry(const QRect& near) override;
    void openWithDefaultApp(const QString& path, std::function<void()> failed) override;
    void openUrl(const QUrl& url, std::function<void()> failed) override;
    // Runs the real script (scripts are ours and local) unless scriptAnswer
    // is set.
    std::optional<QString> runScript(const QString& path, const QStringList& params,
                                     int timeoutMs) override;

private:
    struct Expected {
        Kind kind;
        QString text;
        Answer answer = Answer::Ok;
        QString path;
        bool confirmed = false;
        QColor color;
        ModalAction action;
    };
    // The next expectation when it is of this kind and text; else records a
    // failure and answers nothing.
    bool take(Kind kind, const QString& text, Expected& out);
    void answerOpening(const QString& target, std::function<void()> failed);

    QList<Expected> mExpected;
    Platform* mBefore;
};
