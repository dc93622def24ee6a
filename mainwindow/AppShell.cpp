#include "mainwindow/AppShell.h"

#include "app/AppVersion.h"
#include "app/CircleDraw.h"
#include "app/WindowPlaces.h"
#include "app/WindowRegistry.h"
#include "app/wAbout.h"
#include "degrees/PrintPage.h"
#include "degrees/PrintSession.h"
#include "mainwindow/wMain.h"
#include "mididevices/MidiCCWithDevice.h"
#include "sound/Midi_Framework.h"
#include "sound/SoundEngine.h"
#include "sound/SoundServices.h"

#include <QCoreApplication>

AppShell::AppShell(Services services)
    : services_(std::move(services)), printSession_(std::make_unique<hv::PrintSession>())
{
}

AppShell::~AppShell()
{
    for (const QPointer<wMain>& w : std::as_const(windows_))
        delete w.data();
}

wMain* AppShell::NewMainWindow()
{
    // The window places its MIDI device bar while it opens, so MIDI input is known first.
    SoundServices* sound = services_.sound();
    if (!midi_ && sound)
        midi_ = &sound->Midi();
    auto* w = new wMain(*this);
    if (midi_) {
        Midi_Framework* midi = midi_;
        QObject::connect(w, &wMain::InstrumentChanged, w, [midi] { midi->SyncEchoInstrument(); });
    }
    // A main window, and the key the circle of fifths is written from.
    WindowRegistry& windows = services_.windows;
    windows.RegisterMain(w, w);
    // An open circle of fifths follows the key, spelling and marker mode of the main window
    // that changed.
    QObject::connect(w, &wMain::NoteNamesChanged, &windows, [&windows, w] { hv::RedrawCircle(windows, w); });
    windows_.append(w);
    return w;
}

Prefs& AppShell::prefs()
{
    return services_.prefs;
}

SoundEngine* AppShell::soundEngine()
{
    // One synthesiser a process: the application's once it has launched; before that (or
    // without a launch, as in tests) one made on the first note.
    if (SoundServices* sound = services_.sound())
        return &sound->Engine();
    if (!engine_)
        engine_ = std::make_unique<SoundEngine>();
    return engine_.get();
}

void AppShell::SetWritePrefWhenQuitting(bool value)
{
    services_.writePrefWhenQuitting(value);
}

int AppShell::OpenMainWindowCount() const
{
    return static_cast<int>(services_.windows.WindowsOf(hv::WindowKind::Main).size());
}

void AppShell::WriteWindowPosition(QWidget* window)
{
    services_.places.WriteWindowPosition(window);
}

void AppShell::OpenNewMainWindow()
{
    services_.openNewMainWindow();
}

void AppShell::Quit()
{
    // The last window's close may itself come from the quit: ask only once.
    if (quitRequested_)
        return;
    quitRequested_ = true;
    QCoreApplication::quit();
}

void AppShell::ShowMidiDeviceBar(QWidget* window, MidiNoteSink* keyboard, std::function<int()> instrument)
{
    if (midi_)
        MidiCCWithDevice::ShowIn(*midi_, window, keyboard, std::move(instrument));
}

hv::PrintSession& AppShell::ThePrintSession()
{
    return *printSession_;
}

QString AppShell::ProductLine() const
{
    return hv::ProductLine(hv::AppVersion(), wAbout::HomePage());
}
