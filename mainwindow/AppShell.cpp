#include "mainwindow/AppShell.h"

#include "app/App.h"
#include "app/wAbout.h"
#include "degrees/PrintPage.h"
#include "degrees/PrintSession.h"
#include "mainwindow/wMain.h"
#include "sound/Midi_Framework.h"
#include "sound/SoundEngine.h"
#include "sound/SoundServices.h"

AppShell::AppShell(App& app) : m_app(app), m_printSession(std::make_unique<hv::PrintSession>()) {}

AppShell::~AppShell()
{
    for (const QPointer<wMain>& w : std::as_const(m_windows))
        delete w.data();
}

wMain* AppShell::NewMainWindow()
{
    // The window places its MIDI device bar while it opens, so MIDI input is known first.
    SoundServices* sound = m_app.Sound();
    if (!m_midi && sound)
        m_midi = &sound->Midi();
    auto* w = new wMain(*this);
    if (m_midi) {
        Midi_Framework* midi = m_midi;
        QObject::connect(w, &wMain::InstrumentChanged, w, [midi] { midi->SyncEchoInstrument(); });
    }
    m_windows.append(w);
    return w;
}

Prefs& AppShell::prefs()
{
    return m_app.prefs();
}

SoundEngine* AppShell::soundEngine()
{
    // One synthesiser a process: the application's once it has launched; before that (or
    // without a launch, as in tests) one made on the first note.
    if (SoundServices* sound = m_app.Sound())
        return &sound->Engine();
    if (!m_engine)
        m_engine = std::make_unique<SoundEngine>();
    return m_engine.get();
}

void AppShell::SetWritePrefWhenQuitting(bool value)
{
    m_app.WritePrefWhenQuitting = value;
}

int& AppShell::MyWindowCount()
{
    return m_app.MyWindowCount;
}

void AppShell::WriteWindowPosition(QWidget* window)
{
    m_app.WriteWindowPosition(window);
}

void AppShell::Quit()
{
    // The last window's close may itself come from the quit: ask only once.
    if (m_quitRequested)
        return;
    m_quitRequested = true;
    QCoreApplication::quit();
}

void AppShell::ShowMidiDeviceBar(QWidget* window, MidiNoteSink* keyboard, std::function<int()> instrument)
{
    if (m_midi)
        m_midi->MD_ShowMidiContainer(window, keyboard, std::move(instrument));
}

hv::PrintSession& AppShell::ThePrintSession()
{
    return *m_printSession;
}

QString AppShell::ProductLine() const
{
    return hv::ProductLine(App::GetAppVersion(), wAbout::HomePage());
}
