#pragma once

#include "app/MenuBar1.h"

#include <QList>
#include <QObject>
#include <QString>

class QAction;

// The application object: start-up, the switch between edition and
// consultation, quitting, and the few values windows of both modes share.
class App : public QObject, public MenuOwner {
    Q_OBJECT
public:
    // The one application object, made at the first call.
    static App* ImplicitInstance();

    // The per-user preferences subfolder "Corvane".
    QString pPrefFol;
    // 0 edition, 1 consultation.
    int pMode = 0;
    // True exactly while the fill dialog is open.
    bool pFillListWinShown = false;
    // The last verse interval typed in the fill dialog.
    int pFillListInverval = 0;
    // True while a quit closes the windows: no window may make another, and
    // a second quit request waits for the first.
    bool pQuitting = false;

    // The program's first event: modules, folders, the first window.
    void Event_Open();
    void Event_EnableMenuItems() override;
    // Never refuses a quit.
    bool Event_CancelClose();
    bool _FileMode_Action(int index);
    void WritePref();

    // The "FileMode" item of that index in every installed menu bar.
    QList<QAction*> FileMode(int index) const;
    void AddMenuHandlers();

    // Quits through every open window's own closing steps; stops when a
    // window refuses to close (its work could not be saved and the user
    // keeps it). Asked while a long task runs, it waits for the task's end.
    void Quit();

    // Marks a task that keeps the windows painting while it runs (an
    // export, closing steps asking questions) for as long as it lives: a quit asked meanwhile is
    // not run inside the task, whose windows it would close under it; the task sees it through
    // QuitRequested and ends early, and the quit runs from the event loop once the task is over.
    class LongTask {
    public:
        LongTask();
        ~LongTask();
        LongTask(const LongTask&) = delete;
        LongTask& operator=(const LongTask&) = delete;
    };
    // Whether a quit waits for the running task to end.
    bool QuitRequested() const { return mQuitRequested; }
    // Makes every other road out of the program go the way of Quit: the
    // quit signals run Quit; the session's commit request saves what the
    // windows' closing steps save, without ending the program inside it;
    // and the windows still open when the event loop ends close through
    // their own steps.
    void RouteQuitRequests();
    // Saves what the open windows save when they close, asking nothing.
    void SaveForSession();

signals:
    // A quit that a window refused to close for: the program goes on, and a
    // task that ended early for the quit's sake takes up what it left.
    void quitRefused();

private:
    App();
    // Closes every open window through its own steps, the tool window
    // first since only it can refuse; false when one refused.
    bool closeOpenWindows();

    int mLongTasks = 0;
    bool mQuitRequested = false;
};
