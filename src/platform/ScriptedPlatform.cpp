/*
 * Answers the program's requests from a queue prepared beforehand, so that code which asks the
 * user can run without one. The expect methods append to mExpected in the order the calls should
 * come; each dialog method goes through take, which logs the call and removes the first
 * expectation if it matches. A call that does not match is noted in failures and answered like a
 * dismissed dialog, and problems() adds what is left in the queue. Screens, opening and scripts
 * bypass the queue and follow the object's fields. The object is the installed platform from its
 * construction until its end.
 */
#include "platform/ScriptedPlatform.h"

#include "platform/DesktopOpener.h"
#include "platform/ScreenBox.h"
#include "platform/ScriptRunner.h"

#include <QDialog>
#include <QUrl>
#include <QtDebug>

namespace {
const char* kindName(ScriptedPlatform::Kind kind) {
    switch (kind) {
    case ScriptedPlatform::Kind::Message:
        return "message";
    case ScriptedPlatform::Kind::ChooseFolder:
        return "chooseFolder";
    case ScriptedPlatform::Kind::ChooseOpenFile:
        return "chooseOpenFile";
    case ScriptedPlatform::Kind::ChooseSaveFile:
        return "chooseSaveFile";
    case ScriptedPlatform::Kind::PickColor:
        return "pickColor";
    case ScriptedPlatform::Kind::RunModal:
        return "runModal";
    }
    return "?";
}
} // namespace

// current() is asked before install, so mBefore is the platform in force until now.
ScriptedPlatform::ScriptedPlatform()
    : mBefore(&Platform::current()) {
    Platform::install(this);
}

// Nested instances must end in reverse order. If the outer one ended first, the inner one's
// destructor would install a pointer to an object already gone.
ScriptedPlatform::~ScriptedPlatform() {
    Platform::install(mBefore);
}

void ScriptedPlatform::expectMessage(const QString& text, Answer answer) {
    mExpected.append({Kind::Message, text, answer, {}, false, {}, {}});
}

// The text stays empty, so take accepts any prompt.
void ScriptedPlatform::expectFolder(const QString& answerPath) {
    mExpected.append({Kind::ChooseFolder, {}, Answer::Ok, answerPath, false, {}, {}});
}

// The file type name is what take compares; an empty one accepts any.
void ScriptedPlatform::expectOpenFile(const QString& answerPath, const QString& fileTypeName) {
    mExpected.append({Kind::ChooseOpenFile, fileTypeName, Answer::Ok, answerPath, false, {}, {}});
}

void ScriptedPlatform::expectSaveFile(const QString& answerPath, const QString& proposedName) {
    mExpected.append({Kind::ChooseSaveFile, proposedName, Answer::Ok, answerPath, false, {}, {}});
}

// With `confirmed` false the call is expected but answered as a cancel, and `picked` goes unused.
void ScriptedPlatform::expectColor(bool confirmed, const QColor& picked) {
    mExpected.append({Kind::PickColor, {}, Answer::Ok, {}, confirmed, picked, {}});
}

void ScriptedPlatform::expectModal(ModalAction action) {
    mExpected.append({Kind::RunModal, {}, Answer::Ok, {}, false, {}, std::move(action)});
}

// Meant to be asked once the work is done, as expectations still waiting count as problems. It
// fills a copy, so asking twice does not add them to failures.
QStringList ScriptedPlatform::problems() const {
    QStringList all = failures;
    for (const Expected& e : mExpected)
        all << QStringLiteral("expected but not called: %1: %2").arg(kindName(e.kind), e.text);
    return all;
}

// Only the first expectation is looked at, so order matters. On a mismatch it stays in the queue
// and `out` is unchanged: with message "A" waiting, a stray pickColor is a failure, yet a later
// message "A" still matches.
bool ScriptedPlatform::take(Kind kind, const QString& text, Expected& out) {
    log << QStringLiteral("%1: %2").arg(kindName(kind), text);
    if (mExpected.isEmpty() || mExpected.first().kind != kind ||
        (!mExpected.first().text.isEmpty() && mExpected.first().text != text)) {
        const QString next = mExpected.isEmpty()
                                 ? QStringLiteral("nothing")
                                 : QStringLiteral("%1: %2").arg(kindName(mExpected.first().kind),
                                                                mExpected.first().text);
        failures
            << QStringLiteral("unexpected %1: %2 (expected %3)").arg(kindName(kind), text, next);
        qWarning().noquote() << failures.last();
        return false;
    }
    out = mExpected.takeFirst();
    return true;
}

namespace {
// Whether a box with these buttons can give that answer at all.
bool offers(Platform::Buttons buttons, Platform::Answer answer) {
    switch (buttons) {
    case Platform::Buttons::Ok:
        return answer == Platform::Answer::Ok;
    case Platform::Buttons::OkCancel:
        return answer == Platform::Answer::Ok || answer == Platform::Answer::Cancel;
    case Platform::Buttons::YesNo:
        return answer == Platform::Answer::Yes || answer == Platform::Answer::No;
    }
    return false;
}
} // namespace

Platform::Answer ScriptedPlatform::message(QWidget*, const QString& text, Buttons buttons, Icon) {
    Expected e;
    if (take(Kind::Message, text, e)) {
        // The expectation is used up by now, even if this box has no button for its answer.
        if (offers(buttons, e.answer)) return e.answer;
        failures << QStringLiteral("message without the expected answer's button: %1").arg(text);
    }
    // The same answers a real box gives when closed with Escape.
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    }
    return Answer::Cancel;
}

QString ScriptedPlatform::chooseFolder(QWidget*, const QString& prompt) {
    Expected e;
    return take(Kind::ChooseFolder, prompt, e) ? e.path : QString();
}

QString ScriptedPlatform::chooseOpenFile(QWidget*, const QString& fileTypeName,
                                         const QString& startFolder) {
    // Noted whether or not the call was expected; the start folder takes no part in the match.
    openFileFolders << startFolder;
    Expected e;
    return take(Kind::ChooseOpenFile, fileTypeName, e) ? e.path : QString();
}

QString ScriptedPlatform::chooseSaveFile(QWidget*, const QString& proposedName) {
    Expected e;
    return take(Kind::ChooseSaveFile, proposedName, e) ? e.path : QString();
}

bool ScriptedPlatform::pickColor(QWidget*, const QString& prompt, QColor& color) {
    Expected e;
    // take comes first, so that an expected cancel also leaves the queue. `color` changes only
    // when true is returned.
    if (!take(Kind::PickColor, prompt, e) || !e.confirmed) return false;
    color = e.color;
    return true;
}

int ScriptedPlatform::runModal(QDialog& dialog) {
    Expected e;
    // Dialogs are matched by window title. Without a match or an action the dialog is rejected, so
    // whatever is connected to its rejection still runs.
    if (!take(Kind::RunModal, dialog.windowTitle(), e) || !e.action) {
        dialog.reject();
        return QDialog::Rejected;
    }
    // show() returns at once, unlike exec(): the action works the dialog itself, and its return
    // value is the result, whatever the dialog's own result says.
    dialog.show();
    const int result = e.action(dialog);
    dialog.hide();
    return result;
}

QRect ScriptedPlatform::availableScreenGeometry(const QRect& near) {
    // `screen` stands first, so it wins an equal share, and it is also the answer for a box on no
    // screen.
    const QList<QRect> screens = QList<QRect>{screen} + otherScreens;
    const qsizetype held = screenHolding(near, screens);
    return held >= 0 ? screens.at(held) : screen;
}

void ScriptedPlatform::openWithDefaultApp(const QString& path, std::function<void()> failed) {
    opened << path;
    answerOpening(path, std::move(failed));
}

void ScriptedPlatform::openUrl(const QUrl& url, std::function<void()> failed) {
    // The list keeps the readable form, while the opening gets the encoded one, as in QtPlatform.
    openedUrls << url.toString();
    answerOpening(url.toString(QUrl::FullyEncoded), std::move(failed));
}

// Three outcomes: desktopOpens passes the target to the real desktop; else a true openAnswer does
// nothing more, and a false one calls `failed`, if there is one, before this returns.
void ScriptedPlatform::answerOpening(const QString& target, std::function<void()> failed) {
    if (desktopOpens)
        openWithDesktop(target, std::move(failed));
    else if (!openAnswer && failed)
        failed();
}

std::optional<QString> ScriptedPlatform::runScript(const QString& path, const QStringList& params,
                                                   int timeoutMs) {
    // A scriptAnswer takes the place of the run and is not told the time limit; without one the
    // script really runs.
    if (scriptAnswer) return scriptAnswer(path, params);
    return runScriptFile(path, params, timeoutMs);
}
