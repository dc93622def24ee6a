// The application seen from its main windows: App's settings, window count and quit, plus
// what the main windows share for the run (the synthesiser, the page setup of printing).
// It also opens main windows, for the launch and for File > New.
#pragma once

#include "mainwindow/MainWindowShell.h"

#include <QList>
#include <QPointer>

#include <memory>

class App;
class Midi_Framework;
class wMain;

class AppShell : public MainWindowShell {
public:
    explicit AppShell(App& app);
    // Windows still open go before the sound engine and the settings they use.
    ~AppShell() override;

    // A new main window, opened (its Open ran) but not yet sized, placed or shown.
    wMain* NewMainWindow();

    App& app() { return app_; }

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
    App& app_;
    std::unique_ptr<SoundEngine> engine_;
    std::unique_ptr<hv::PrintSession> printSession_;
    Midi_Framework* midi_ = nullptr;
    QList<QPointer<wMain>> windows_;
    bool quitRequested_ = false;
};
