// The application seen from its main windows: the settings, the window registry and places,
// the quit, plus what the main windows share for the run (the synthesiser, the page setup of
// printing). It also makes main windows, for the launch and for File > New; the application
// hands it what it uses when it is made.
#pragma once

#include "mainwindow/AppShellServices.h"
#include "mainwindow/MainWindowShell.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class Midi_Framework;
class wMain;

class AppShell : public MainWindowShell {
public:
    using Services = AppShellServices;

    explicit AppShell(Services services);
    // Windows still open go before the sound engine and the settings they use.
    ~AppShell() override;

    // A new main window, opened (its Open ran) but not yet sized, placed or shown.
    wMain* NewMainWindow();

    WindowRegistry& Windows() { return services_.windows; }
    void OpenNewMainWindow();

    Prefs& prefs() override;
    SoundEngine* soundEngine() override;
    void SetWritePrefWhenQuitting(bool value) override;
    int OpenMainWindowCount() const override;
    void WriteWindowPosition(QWidget* window) override;
    void Quit() override;
    void ShowMidiDeviceBar(QWidget* window, MidiNoteSink* keyboard, std::function<int()> instrument) override;
    // The application's MIDI input, when it runs one; device bars come from it.
    void SetMidi(Midi_Framework* midi) { midi_ = midi; }
    hv::PrintSession& ThePrintSession() override;
    QString ProductLine() const override;

private:
    Services services_;
    std::unique_ptr<SoundEngine> engine_;
    std::unique_ptr<hv::PrintSession> printSession_;
    Midi_Framework* midi_ = nullptr;
    QList<QPointer<wMain>> windows_;
    bool quitRequested_ = false;
};
