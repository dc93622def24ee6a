// A main window's application for tests: factory settings, a window count, and a record of
// what the window asked of the application.
#pragma once

#include "degrees/PrintSession.h"
#include "mainwindow/MainWindowShell.h"
#include "settings/Prefs.h"

#include <QString>
#include <QStringList>

class FakeShell : public MainWindowShell {
public:
    FakeShell() { hv::ResetDisplayAndSoundSettings(settings); }

    Prefs settings;
    int count = 0;
    bool writePref = false;
    QStringList calls;
    hv::PrintSession printSession;

    Prefs& prefs() override { return settings; }
    SoundEngine* soundEngine() override { return nullptr; }
    void SetWritePrefWhenQuitting(bool value) override { writePref = value; }
    int OpenMainWindowCount() const override { return count; }
    void WriteWindowPosition(QWidget*) override { calls << "WriteWindowPosition"; }
    void Quit() override { calls << "Quit"; }
    void ShowMidiDeviceBar(QWidget*, MidiNoteSink*, std::function<int()>) override
    {
        calls << "ShowMidiDeviceBar";
    }
    hv::PrintSession& ThePrintSession() override { return printSession; }
    QString ProductLine() const override { return "Harmovia 1.0"; }
};
