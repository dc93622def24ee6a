// A main window's application for tests: factory settings, a window count, and a record of
// what the window asked of the application.
#pragma once

#include "degrees/PrintSession.h"
#include "mainwindow/MainWindowShell.h"
#include "settings/Prefs.h"

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QToolButton>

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
    // Stands in for the MIDI device bar: a strip at the bottom right of the window whose Tab stops
    // (the device menu button, the echo button, the source popup) are made in another order than
    // they are read.
    void ShowMidiDeviceBar(QWidget* window, MidiNoteSink*, std::function<int()>) override
    {
        calls << "ShowMidiDeviceBar";
        auto* bar = new QWidget(window);
        bar->setGeometry(window->width() - 520, window->height() - 31, 500, 30);
        auto* source = new QComboBox(bar);
        source->setObjectName(QStringLiteral("midiSource"));
        source->setGeometry(162, 5, 150, 20);
        auto* echo = new QToolButton(bar);
        echo->setObjectName(QStringLiteral("midiEcho"));
        echo->setGeometry(134, 5, 20, 20);
        auto* menu = new QToolButton(bar);
        menu->setObjectName(QStringLiteral("midiDeviceMenu"));
        menu->setGeometry(6, 5, 120, 20);
        for (QToolButton* button : {echo, menu})
            button->setFocusPolicy(Qt::TabFocus);
        bar->show();
    }
    hv::PrintSession& ThePrintSession() override { return printSession; }
    QString ProductLine() const override { return "Harmovia 1.0"; }
};
