// The application object and composition root: owns the settings, the settings file connection,
// the sound, the window registry and placement and the single instance, builds the main windows'
// shell and the menu commands and hands each the few services it uses; runs the launch and the
// quit in their fixed order, and turns any exception that escapes an event handler into the
// error report while the application runs on.
#pragma once

#include "app/AppNotices.h"
#include "app/SingleInstance.h"
#include "app/WindowPlaces.h"
#include "app/WindowRegistry.h"
#include "mainwindow/AppShellServices.h"
#include "platform/Texts.h"
#include "practice/PracticeServices.h"
#include "prefs/PrefCycle.h"
#include "settings/DB.h"
#include "settings/Prefs.h"
#include "update/UpdateCommands.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class AppShell;
namespace hv {
class EndWithin;
}
class CircleView;
class FirstMidiNoteManager;
class QMessageBox;
class QUrl;
class SoundServices;

class App : public QApplication {
    Q_OBJECT
public:
    // Builds the first main window (hidden); App places, sizes and shows it.
    using MainWindowFactory = std::function<QWidget*(App&)>;

    App(int& argc, char** argv);
    ~App() override;

    // Start-up problems that are reported and then passed over.
    static QString kDeletePrefFailed()
    {
        return ::hv::Texts::get("App.kDeletePrefFailed", "The preference file could not be deleted:");
    }
    // After kDeletePrefFailed, the path and the reason: the launch ends there.
    static QString kRemoveByHand()
    {
        return ::hv::Texts::get("App.kRemoveByHand",
                                "Move or remove it by hand (in a file manager, for example), then start "
                                "Harmovia again.");
    }
    static QString kFavoriteFolderFailed()
    {
        return ::hv::Texts::get("App.kFavoriteFolderFailed", "The favorites folder could not be created:");
    }

    // "major.minor", or "major.minor.fix" when the fix number is not 0 (hv::AppVersion).
    static QString GetAppVersion();
    static QString VersionText(int major, int minor, int fix);

    // Before the application object exists: begins preparing the settings file's key on a
    // thread of its own, which the launch's opening of the file then takes.
    static void PrepareSettingsKey();
    // Before the application object exists: where there is no session bus to find (no address
    // given, none in the runtime folder), says so to the D-Bus library, which would otherwise
    // fork a bus launcher from a thread of this process on the first call to the bus.
    static void NoSessionBusLaunch();

    // The composition of the application: the main windows' shell and the menu commands (the
    // update commands with the build's update site root), each handed the services it uses.
    // Before Run.
    void BuildWindowsAndCommands(const QUrl& updateSiteRoot);
    // What each window or command is handed (also for tests that build one alone).
    AppShellServices ForShell();
    PracticeServices ForPractice();
    PrefCycle::AppServices ForPreferences();
    UpdateCommands::Services ForUpdates();

    void SetMainWindowFactory(MainWindowFactory factory);
    // Runs at the end of a launch that opened the first main window (the automatic update
    // check starts there).
    void SetLaunchFinished(std::function<void()> hook);

    // Launches (Open) and runs the event loop; returns the process's exit status. When another
    // instance runs on the same settings, hands it the request for a new main window and
    // returns 0 at once; when that instance does not answer, says so and returns non-zero.
    int Run();

    // Hands the request to an instance already running on these settings (true: this process
    // should end), or becomes the instance that later launches hand theirs to.
    bool HandOverToRunningInstance();

    // A new main window, sized from the settings, staggered below the front main window (or
    // at its stored place when there is none), shown and brought to the front: File > New,
    // and the request of a later launch. Before the launch has finished, a request waits.
    void OpenNewMainWindow();

    // The launch: AppInit then AppInit2. Returns false when a fatal settings-file error ended
    // it; the exit status is then in ExitStatus() and nothing after the failing step ran.
    bool Open();

    // The quit: closes the windows (each stores what it owns into App and its place into the
    // file), saves the settings, closes the settings file. Runs once; later calls do nothing.
    void Close();

    int ExitStatus() const { return exitStatus_; }

    // Settings between launch and quit.
    Prefs& prefs() { return prefs_; }
    const Prefs& prefs() const { return prefs_; }

    // The settings file, open from the launch's database steps until the quit's save.
    SettingsDatabase& ZQDB();
    // The first-key tables; null until the launch has made them.
    FirstMidiNoteManager* TheFirstMidiNoteManager() const;
    // The synthesiser, the metronome voice and MIDI input; null until the launch has made them.
    SoundServices* Sound() const;

    // The settings are written at quit only while this is true.
    bool WritePrefWhenQuitting = true;
    // Absolute path of the favourites folder (it may be missing if it could not be made).
    QString FavoritesFolder;

    // Windows in activation order with their kinds, and the questions asked of them. Each
    // window registers its kind (main windows as they are made, the practice and circle
    // windows themselves).
    WindowRegistry& Windows() { return registry_; }
    // Window places and sizes, and the places kept in the settings file.
    hv::WindowPlaces& Places() { return places_; }
    // What every open window is told at once (new settings applied, sounds to stop).
    hv::AppNotices& Notices() { return notices_; }
    // WindowRegistry::ShowInFront.
    void BringToFront(QWidget* w);
    QWidget* GetFrontWindow() const;
    // Main windows open in the registry; one that is closing counts until its close is accepted.
    int MainWindowCount() const;
    // The open practice / circle-of-fifths window; null while it is closed.
    QWidget* GetToolsWindow() const;
    QWidget* GetCircleWindow() const;
    // The practice and circle-of-fifths windows are owned by a main window, which the window
    // manager keeps them above: tool (one of them) by the front main window when owner is null.
    void OwnToolWindow(QWidget* tool, QWidget* owner = nullptr);
    void UT_CloseAllWindows();

    // Writes the rings of the circle-of-fifths view from the front main window's key; does
    // nothing while the view does not follow the key or no main window is open.
    void CircleDraw(CircleView& circle);
    // The rings of the open circle-of-fifths window follow the new key, spelling or marker text
    // mode of the main window that changed (a registered main window).
    void RedrawCircle(const QWidget* changedMainWindow);

    // Window places of the main, practice and circle-of-fifths windows (hv::WindowPlaces).
    void SetWindowPosition(QWidget* w);
    void WriteWindowPosition(QWidget* w);
    void SetWindowSize(QWidget* w);
    // The screens that placement tests against (the desktop's by default).
    void SetScreenLayout(std::unique_ptr<hv::ScreenLayout> screens);
    QList<hv::ScreenArea> ScreenAreas() const;
    // Where the launch reads the state of Shift (the keyboard's current state by default).
    void SetModifierSource(std::function<Qt::KeyboardModifiers()> source);

    // Shows an exception that escaped a handler in the error report; the application runs on.
    void ReportException(std::exception_ptr exception);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* e) override;

private:
    SingleInstance::Role ClaimInstance();
    void AppInit();
    void AppInit2();
    void OverRidePref();
    void CheckFavoritesFolder();
    // The sound start is still under way: a JACK server that has not answered, or the
    // soundfont's load, which cannot be stopped.
    bool SoundStillStarting() const;
    // Saves and closes everything (Close), then ends the process without waiting for the sound
    // start or destroying the windows.
    [[noreturn]] void EndWithoutWaiting(int status);
    void Activate();
    void UnhandledException(const QString& type, const QStringList& frames);
    void ShowMessage(const QString& text);
    bool CheckDb(const DbResult& result);
    void StartSound();
    QMessageBox* ShowSilentNotice(const QString& reason);
    void ShowServerNotice(const QString& text);
    QWidget* CreateMainWindow();

    struct Impl;
    std::unique_ptr<Impl> d_;
    Prefs prefs_;
    WindowRegistry registry_;
    hv::SettingsWrites writes_;
    hv::WindowPlaces places_;
    hv::AppNotices notices_;
    // Made by BuildWindowsAndCommands.
    std::unique_ptr<AppShell> shell_;
    // Run's quit, once saved and closed: the rest of the end (the windows, the sound) within a bound.
    std::unique_ptr<hv::EndWithin> endBound_;
    MainWindowFactory mainWindowFactory_;
    std::function<void()> launchFinished_;
    int exitStatus_ = 0;
    bool opened_ = false;
    bool closed_ = false;
    bool launchFailed_ = false;
    bool launched_ = false;
    // Run's event loop is running: a quit there may end the process (never in a test that only
    // opens the application).
    bool running_ = false;
    int waitingRequests_ = 0;
};
