#include "app/App.h"

#include "app/AfterFirstFrame.h"
#include "app/AppVersion.h"
#include "app/BuildingOptions.h"
#include "app/CircleDraw.h"
#include "app/DatabaseMessage.h"
#include "app/EndWithin.h"
#include "app/ErrorReport.h"
#include "app/MainWindowStandIn.h"
#include "app/SingleInstance.h"
#include "app/StackCleaner.h"
#include "app/ToolWindowOwner.h"
#include "mainwindow/AppShell.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/wMain.h"
#include "platform/Exception.h"
#include "platform/GeneralUtilities.h"
#include "platform/HVStrings.h"
#include "platform/HeldKeys.h"
#include "platform/Strings.h"
#include "practice/PracticeCommands.h"
#include "settings/DatabaseTexts.h"
#include "settings/FirstMidiNoteManager.h"
#include "settings/PrefsStore.h"
#include "settings/SettingsKey.h"
#include "settings/WindowPositions.h"
#include "sound/SoundFontHeadStart.h"
#include "sound/SoundServices.h"
#include "widgets/FocusRing.h"
#include "widgets/ProjectPictures.h"
#include "widgets/WoodLoader.h"
#include "widgets/wVoid.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <optional>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcQuit, "harmovia.quit", QtInfoMsg)

constexpr int kFatalStartUpStatus = 1;
constexpr int kSettingsNotSavedStatus = 1;
constexpr int kInstanceNotAnsweringStatus = 2;
// A window that shows no frame by then (a busy machine) does not hold the soundfont back longer.
constexpr std::chrono::milliseconds kLongestFirstFrame{500};
// What is left of a quit once everything is saved and closed: the windows and the sound let go,
// 0.1 s on a quiet machine. A JACK server that does not answer would hold it for ever.
constexpr std::chrono::seconds kLongestEnd{5};

} // namespace

struct App::Impl {
    SettingsDatabase ZQDB;
    std::unique_ptr<FirstMidiNoteManager> firstMidiNoteManager;
    std::unique_ptr<SoundServices> sound;
    std::unique_ptr<SingleInstance> instance;
    QPointer<ErrWin> errWin;
    // The one "server stopped" notice, while it is shown or waits for the first window.
    QPointer<QMessageBox> serverNotice;
    QString serverNoticeText;
    QStringList pendingNotices;
    std::function<Qt::KeyboardModifiers()> modifiers
        = [] { return QGuiApplication::queryKeyboardModifiers(); };
};

App::App(int& argc, char** argv)
    : QApplication(argc, argv), d_(std::make_unique<Impl>()), places_(d_->ZQDB, prefs_, registry_, writes_)
{
    setApplicationName(QStringLiteral("Harmovia"));
    setApplicationVersion(GetAppVersion());
    // Every window shows the application's icon; the desktop finds the entry by this name.
    setWindowIcon(ProjectPictures::AppIcon());
    setDesktopFileName(QStringLiteral(HV_APP_ID));
    // A held key acts once in every window, the dialogs Qt draws included.
    new hv::HeldKeys(this);
}

App::~App()
{
    Close();
    // Main windows still open go before the sound engine and the settings they use.
    shell_.reset();
    // Windows closed by the quit are deleted later, by an event loop that no longer runs.
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A launch that ended early may leave the wood textures' read running into the lists it
    // fills, which go with the process.
    WoodLoader::WaitForBackgroundRead();
    // What the launch made goes while the registry is still here: its objects' last events
    // (a watcher's children leaving it) still pass through notify().
    d_.reset();
    endBound_.reset();
}

QString App::VersionText(int major, int minor, int fix)
{
    return hv::VersionText(major, minor, fix);
}

QString App::GetAppVersion()
{
    return hv::AppVersion();
}

void App::PrepareSettingsKey()
{
    hv::PrepareKeyInBackground(DB_HV::DBPath(), DB::GetBDDOpen());
}

void App::NoSessionBusLaunch()
{
    // The window system's integration asks for the session bus (accessibility, the desktop's
    // settings) on a thread of its own. With no bus, libdbus forks "dbus-launch" from that
    // thread while other threads run; the child can hang on a lock one of them held at the
    // fork (seen under the sanitizer), and the launch with it. "disabled:" is an address no
    // transport takes: the bus is simply not there, as it is not.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(runtime) + QStringLiteral("/bus")))
        return; // libdbus finds the user's bus there
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

void App::BuildWindowsAndCommands(const QUrl& updateSiteRoot)
{
    shell_ = std::make_unique<AppShell>(ForShell());
    MenuCommands::Bind(*shell_);
    PracticeCommands::Bind(ForPractice());
    PrefCycle::Bind(ForPreferences());
    SetLaunchFinished(UpdateCommands::Bind(ForUpdates(), updateSiteRoot));
    SetMainWindowFactory([this](App&) { return shell_->NewMainWindow(); });
}

AppShellServices App::ForShell()
{
    return {prefs_,
            registry_,
            places_,
            [this] { return Sound(); },
            [this](bool value) { WritePrefWhenQuitting = value; },
            [this] { OpenNewMainWindow(); }};
}

PracticeServices App::ForPractice()
{
    return {
        registry_, places_, notices_, prefs_, [this] { return Sound(); }, [this] { return FavoritesFolder; }};
}

PrefCycle::AppServices App::ForPreferences()
{
    return {prefs_, registry_, notices_, [this] { return TheFirstMidiNoteManager(); },
            [this] { return Sound(); }};
}

UpdateCommands::Services App::ForUpdates()
{
    return {prefs_, registry_, notices_};
}

void App::SetMainWindowFactory(MainWindowFactory factory)
{
    mainWindowFactory_ = std::move(factory);
}

void App::SetLaunchFinished(std::function<void()> hook)
{
    launchFinished_ = std::move(hook);
}

QList<hv::ScreenArea> App::ScreenAreas() const
{
    return places_.ScreenAreas();
}

void App::SetScreenLayout(std::unique_ptr<hv::ScreenLayout> screens)
{
    places_.SetScreenLayout(std::move(screens));
}

void App::SetModifierSource(std::function<Qt::KeyboardModifiers()> source)
{
    if (source)
        d_->modifiers = std::move(source);
}

SettingsDatabase& App::ZQDB()
{
    return d_->ZQDB;
}

FirstMidiNoteManager* App::TheFirstMidiNoteManager() const
{
    return d_->firstMidiNoteManager.get();
}

SoundServices* App::Sound() const
{
    return d_->sound.get();
}

bool App::HandOverToRunningInstance()
{
    return ClaimInstance() == SingleInstance::Role::HandedOver;
}

SingleInstance::Role App::ClaimInstance()
{
    if (!d_->instance) {
        d_->instance = std::make_unique<SingleInstance>(hv::InstanceSocketPath(DB_HV::DBFolder()));
        connect(d_->instance.get(), &SingleInstance::NewWindowRequested, this, &App::OpenNewMainWindow);
    }
    return d_->instance->Claim();
}

int App::Run()
{
    // Before the Shift question and the settings file: both belong to the running instance.
    switch (ClaimInstance()) {
    case SingleInstance::Role::HandedOver:
        return 0;
    case SingleInstance::Role::NotAnswering: {
        const qint64 pid = d_->instance->HolderPid();
        const QString text
            = pid > 0 ? Strings::kInstanceNotAnswering().arg(pid) : Strings::kInstanceNotAnsweringNoPid();
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        ShowMessage(text);
        return kInstanceNotAnsweringStatus;
    }
    case SingleInstance::Role::Running:
    case SingleInstance::Role::Alone:
        break;
    }
    bool launched = false;
    try {
        launched = Open();
    } catch (...) {
        // The launch stops at the failing step; what was set up keeps running.
        ReportException(std::current_exception());
        launched = true;
    }
    if (!launched)
        return exitStatus_;
    running_ = true;
    const int status = exec();
    running_ = false;
    if (SoundStillStarting())
        EndWithoutWaiting(status);
    Close();
    const int end = exitStatus_ != 0 ? exitStatus_ : status;
    endBound_ = std::make_unique<hv::EndWithin>(kLongestEnd, end);
    return end;
}

bool App::SoundStillStarting() const
{
    return d_->sound && (d_->sound->Engine().WaitsOnServer() || d_->sound->Engine().IsLoading());
}

// A sound server that has not answered the launch or its return yet (a JACK server waiting out a
// dead client's time-out, or libjack waiting on the abandoned close of a lost server's client) is
// not waited for, nor the soundfont's load (FluidSynth's pass over the samples cannot be stopped:
// about 100 ms for a 148 MB font).
void App::EndWithoutWaiting(int status)
{
    Close();
    // The process's end frees all its memory first, which takes a while for a large soundfont on
    // a busy machine: the moment the quit was done is told apart from it. What was still under
    // way at that moment is said too: a quit that had waited for it would find it ended.
    const SoundEngine& engine = d_->sound->Engine();
    qCDebug(lcQuit, "saved and closed%s%s; ending without waiting for the sound to start",
            engine.IsLoading() ? " while the soundfont still loads" : "",
            engine.WaitsOnServer() ? " while the sound server has not answered" : "");
    std::fflush(nullptr);
    std::_Exit(exitStatus_ != 0 ? exitStatus_ : status);
}

bool App::Open()
{
    if (opened_)
        return !launchFailed_;
    opened_ = true;
    AppInit();
    return !launchFailed_;
}

void App::AppInit()
{
    // Decoded beside the settings file's opening and the window's build; the keyboard's first
    // paint takes them.
    WoodLoader::InitInBackground();
    // Every control shows where the keyboard focus is.
    new FocusRing(this);
    setQuitOnLastWindowClosed(true);
    OverRidePref();
    if (launchFailed_)
        return;

    const DB::OpenResult opened = DB::OpenZQDataBase(d_->ZQDB);
    if (opened.state == DB::OpenState::Failed) {
        CheckDb(DbResult::Fatal(opened.result.message()));
        return;
    }
    if (opened.state == DB::OpenState::NoFile && !CheckDb(DB_HV::DefineDatabase(d_->ZQDB, prefs_)))
        return;

    CheckFavoritesFolder();

    if (!CheckDb(DB_HV::RunMigrations(d_->ZQDB)))
        return;
    if (const DbResult writable = DB::CheckWritable(d_->ZQDB); !writable.ok()) {
        writes_.readOnly = true;
        d_->pendingNotices.append(
            Strings::kSettingsReadOnly().arg(QDir::toNativeSeparators(d_->ZQDB.path()), writable.message()));
    }

    d_->firstMidiNoteManager = std::make_unique<FirstMidiNoteManager>();
    d_->firstMidiNoteManager->Init();

    AppInit2();
}

void App::AppInit2()
{
    CheckDb(PrefsStore::Load(d_->ZQDB, prefs_, *d_->firstMidiNoteManager));
    if (launchFailed_)
        return;
    StartSound();

    QWidget* window = CreateMainWindow();
    if (window->width() < window->minimumWidth())
        window->resize(window->minimumWidth(), window->height());
    SetWindowPosition(window);
    SetWindowSize(window);
    window->show();
    // The soundfont's sample data, which the launch held while the window was built, once the
    // window's first frame is painted: read beside it, the read's threads held the first paint up
    // (28 to 62 ms against 21 to 31 on a quiet machine), and a close asked meanwhile waited for it.
    hv::AfterFirstFrame(
        window, [] { hv::ReadSoundFontSamples(); }, kLongestFirstFrame);
    // Notices that came before there was a window to centre them on.
    for (const QString& notice : std::exchange(d_->pendingNotices, {})) {
        if (notice == d_->serverNoticeText)
            ShowServerNotice(notice);
        else
            ShowSilentNotice(notice);
    }
    if (launchFinished_)
        launchFinished_();

    launched_ = true;
    for (; waitingRequests_ > 0; --waitingRequests_)
        OpenNewMainWindow();
}

void App::OpenNewMainWindow()
{
    if (closed_ || launchFailed_)
        return;
    if (!launched_) {
        ++waitingRequests_;
        return;
    }
    QWidget* front = GetFrontWindow();
    QWidget* window = CreateMainWindow();
    SetWindowSize(window);
    if (front) {
        window->move(front->pos() + QPoint(22, 22));
        hv::KeepOnScreenOnceFramed(window);
    } else
        SetWindowPosition(window);
    BringToFront(window);
}

void App::BringToFront(QWidget* w)
{
    registry_.ShowInFront(w);
}

// The synthesiser, the metronome voice of the settings, and MIDI input when the settings ask
// for it. Without an audio device the application runs silent and says so once, without
// blocking anything. The soundfont loads beside the first window's build and show.
void App::StartSound()
{
    d_->sound = std::make_unique<SoundServices>(prefs_, SoundEngine::Output::Audio,
                                                Midi_Framework::BackendFactory{},
                                                SoundEngine::Loading::InBackground);
    connect(&d_->sound->Engine(), &SoundEngine::silentNotice, this,
            [this](const QString& reason) { ShowSilentNotice(reason); });
    connect(&d_->sound->Engine(), &SoundEngine::serverNotice, this,
            [this](const QString& text) { ShowServerNotice(text); });
    connect(&d_->sound->Engine(), &SoundEngine::serverBack, this, [this] {
        d_->pendingNotices.removeAll(d_->serverNoticeText);
        // Closing deletes it later: forget it now, so that the next loss shows one again.
        if (QMessageBox* notice = std::exchange(d_->serverNotice, nullptr))
            notice->close();
    });
    d_->sound->InitMetronomeVoice();
    d_->sound->StartMidiIfAsked();
}

// Centred over the front main window (a dialog with a parent window is centred on it); one
// that comes during the launch waits for the first main window.
QMessageBox* App::ShowSilentNotice(const QString& reason)
{
    QWidget* front = GetFrontWindow();
    if (!front) {
        d_->pendingNotices.append(reason);
        return nullptr;
    }
    auto* box = new QMessageBox(QMessageBox::Information, HVStrings::kMainWindowTitle(), reason,
                                QMessageBox::Ok, front);
    box->setObjectName(QStringLiteral("SoundNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

// One notice for a server that stops again and again, taken away when it runs again.
void App::ShowServerNotice(const QString& text)
{
    d_->serverNoticeText = text;
    if ((d_->serverNotice && d_->serverNotice->isVisible()) || d_->pendingNotices.contains(text))
        return;
    d_->serverNotice = ShowSilentNotice(text);
}

QWidget* App::CreateMainWindow()
{
    QWidget* window = mainWindowFactory_ ? mainWindowFactory_(*this) : nullptr;
    if (!window)
        window = new MainWindowStandIn;
    // The factory's window may have registered with its key already.
    if (registry_.KindOf(window) != hv::WindowKind::Main)
        registry_.Register(window, hv::WindowKind::Main);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

// Shows a failed settings-file step. A fatal one ends the launch: the file is closed, nothing
// after it runs, and the process ends with a non-zero status.
bool App::CheckDb(const DbResult& result)
{
    if (result.ok())
        return true;
    DB::ShowDatabaseMessage(result);
    if (!result.fatal())
        return true;
    d_->ZQDB.close();
    launchFailed_ = true;
    exitStatus_ = kFatalStartUpStatus;
    return false;
}

void App::OverRidePref()
{
    if (!(d_->modifiers() & Qt::ShiftModifier))
        return;
    auto placeholder = std::make_unique<wVoid>();
    placeholder->show();
    QApplication::beep();

    QMessageBox question(QMessageBox::Warning, HVStrings::kMainWindowTitle(), Strings::kOverRidePref(),
                         QMessageBox::NoButton, placeholder.get());
    QPushButton* deleteButton = question.addButton(Strings::kDelete(), QMessageBox::AcceptRole);
    QPushButton* cancelButton = question.addButton(Strings::MCancel(), QMessageBox::RejectRole);
    question.setDefaultButton(deleteButton);
    question.setEscapeButton(cancelButton);
    question.exec();

    // What Delete cannot remove (a folder that holds files, a file in a folder that cannot be
    // written) would lead back to the box whose way out is this Delete: say what to do instead,
    // and end the launch.
    if (question.clickedButton() == deleteButton) {
        const QString path = DB_HV::DBPath();
        if (const DbResult deleted = DB::DeleteDB(path); !deleted.ok()) {
            CheckDb(DbResult::Fatal(kDeletePrefFailed() + u'\n' + QDir::toNativeSeparators(path)
                                    + QStringLiteral("\n\n") + deleted.message() + QStringLiteral("\n\n")
                                    + kRemoveByHand()));
        }
    }
    placeholder->close();
}

void App::CheckFavoritesFolder()
{
    const QString base = BuildingOptions::IsRunningFromAppStore()
        ? DB_HV::DBFolder()
        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    FavoritesFolder = QDir(base).filePath(HVStrings::kFavoriteFolderName());
    if (QFileInfo::exists(FavoritesFolder))
        return;
    if (base.isEmpty() || !QDir().mkpath(FavoritesFolder))
        ShowMessage(kFavoriteFolderFailed() + u'\n' + QDir::toNativeSeparators(FavoritesFolder));
}

void App::Close()
{
    if (closed_)
        return;
    closed_ = true;
    if (d_->instance)
        d_->instance->StopAccepting();
    const bool writing = d_->ZQDB.isOpen() && !writes_.readOnly;
    // The windows' places and the settings go into the file together or not at all, so that a
    // failed quit leaves the file as it was.
    std::optional<hv::sql::Transaction> quit;
    if (writing) {
        quit.emplace(d_->ZQDB);
        if (!quit->begun())
            writes_.quitFailure = DB::WriteFailureReason(d_->ZQDB);
    }
    writes_.quitting = true;
    if (const std::optional<QPoint> last = places_.LastMainWindowPlace();
        writing && writes_.quitFailure.isEmpty() && last) {
        const QPoint place = *last;
        if (!DB::WriteWindowPosition(d_->ZQDB, SavedWindow::Main, place.y(), place.x()).ok())
            writes_.quitFailure = DB::WriteFailureReason(d_->ZQDB);
    }
    // Each window stores what it owns (settings, its place) while the settings file is open.
    UT_CloseAllWindows();
    // MIDI input stores the source in use before the settings are written.
    if (d_->sound)
        d_->sound->CloseMidi();
    if (writing && writes_.quitFailure.isEmpty() && WritePrefWhenQuitting) {
        if (const DbResult saved = PrefsStore::Save(d_->ZQDB, prefs_); !saved.ok())
            writes_.quitFailure = DB::WriteFailureReason(d_->ZQDB);
    }
    if (writing && writes_.quitFailure.isEmpty() && !quit->commit())
        writes_.quitFailure = DB::WriteFailureReason(d_->ZQDB);
    quit.reset();
    if (!writes_.quitFailure.isEmpty()) {
        // Said once, whichever write failed first.
        DB::ShowDatabaseMessage(DbResult::Fatal(Strings::kSettingsNotSaved().arg(
            QDir::toNativeSeparators(d_->ZQDB.path()), writes_.quitFailure)));
        exitStatus_ = kSettingsNotSavedStatus;
    }
    d_->ZQDB.close();
    if (d_->sound)
        d_->sound->CloseMetronomeVoice();
    // Launches that waited for this quit may now start on their own.
    d_->instance.reset();
}

QWidget* App::GetFrontWindow() const
{
    return registry_.FrontOf(hv::WindowKind::Main);
}

int App::MainWindowCount() const
{
    return static_cast<int>(registry_.WindowsOf(hv::WindowKind::Main).size());
}

QWidget* App::GetToolsWindow() const
{
    return registry_.FrontOf(hv::WindowKind::Practice);
}

QWidget* App::GetCircleWindow() const
{
    return registry_.FrontOf(hv::WindowKind::Circle);
}

void App::OwnToolWindow(QWidget* tool, QWidget* owner)
{
    if (tool)
        hv::SetToolOwner(tool, owner ? owner : GetFrontWindow());
}

void App::UT_CloseAllWindows()
{
    const QList<QWidget*> open = registry_.Windows();
    QList<QPointer<QWidget>> guarded(open.cbegin(), open.cend());
    for (qsizetype i = guarded.size() - 1; i >= 0; --i) {
        if (guarded[i])
            guarded[i]->close();
    }
}

void App::SetWindowPosition(QWidget* w)
{
    places_.SetWindowPosition(w);
}

void App::WriteWindowPosition(QWidget* w)
{
    places_.WriteWindowPosition(w);
}

void App::SetWindowSize(QWidget* w)
{
    places_.SetWindowSize(w);
}

void App::CircleDraw(CircleView& circle)
{
    hv::CircleDraw(registry_, circle);
}

void App::RedrawCircle(const QWidget* changedMainWindow)
{
    hv::RedrawCircle(registry_, changedMainWindow);
}

bool App::notify(QObject* receiver, QEvent* event)
{
    registry_.BeforeEvent(receiver, event);
    const QPointer<QObject> guard = event->type() == QEvent::Close ? receiver : nullptr;
    bool result = false;
    try {
        result = QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(std::current_exception());
    }
    if (guard) {
        registry_.AfterEvent(guard, event);
        // A closed main window hands its tool windows to the main window now in front.
        // (The last one quits: nothing to hand over.)
        QWidget* front = GetFrontWindow();
        if (event->isAccepted() && !closed_ && front
            && registry_.KindOf(qobject_cast<QWidget*>(guard.data())) == hv::WindowKind::Main) {
            for (QWidget* tool : {GetToolsWindow(), GetCircleWindow()}) {
                if (tool && hv::ToolOwner(tool) == guard.data())
                    OwnToolWindow(tool, front);
            }
        }
    }
    return result;
}

bool App::event(QEvent* e)
{
    if (e->type() == QEvent::ApplicationActivate)
        Activate();
    // A quit asked while the sound still starts ends here, before the event loop winds down: the
    // windows' destruction would wait for the X server to finish drawing the first frame (20 to
    // 40 ms on a cold server).
    if (e->type() == QEvent::Quit && running_ && SoundStillStarting())
        EndWithoutWaiting(0);
    return QApplication::event(e);
}

// Floating windows come back above the others when the application becomes active.
void App::Activate()
{
    if (QWidget* circle = GetCircleWindow()) {
        circle->hide();
        circle->show();
    }
    if (QWidget* tools = GetToolsWindow()) {
        tools->hide();
        tools->show();
    }
}

void App::ReportException(std::exception_ptr exception)
{
    QString type;
    QStringList frames;
    try {
        std::rethrow_exception(exception);
    } catch (const hv::Exception& e) {
        type = hv::TypeName(typeid(e));
        frames = e.Frames();
    } catch (const std::exception& e) {
        type = hv::TypeName(typeid(e));
    } catch (...) {
        const std::type_info* current = abi::__cxa_current_exception_type();
        type = current ? hv::TypeName(*current) : QStringLiteral("unknown");
    }
    UnhandledException(type, frames);
}

void App::UnhandledException(const QString& type, const QStringList& frames)
{
    const QString stack = StackCleaner::CleanStack(frames).join(u'\n');
    try {
        mErr::Display(d_->errWin, QStringLiteral("App.UnhandledException"), type, stack);
    } catch (...) {
        // The report itself failed (out of memory, most likely): say so where it can be seen.
        qCritical("Harmovia: unhandled %s", qUtf8Printable(type));
    }
}

void App::ShowMessage(const QString& text)
{
    QMessageBox::warning(GetFrontWindow(), HVStrings::kMainWindowTitle(), text);
}
