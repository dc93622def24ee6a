// What the preferences tests share: factory settings with filled first-key tables, a metronome
// voice that records what it is asked, and a dialog built over them.
#pragma once

#include "prefs/PrefServices.h"
#include "prefs/WPref.h"
#include "settings/FirstMidiNoteManager.h"
#include "settings/Prefs.h"
#include "support/NamedChild.h"

#include <QFontDatabase>
#include <QStringList>
#include <QWidget>

#include <memory>

using hv::test::Child;

class RecordingMetronome : public MetronomeVoice {
public:
    QStringList calls;
    void InitStandardMetro() override { calls << "woodblock"; }
    void InitMacDrumKit() override { calls << "drumkit"; }
    void ApplyAppSettings() override { calls << "apply"; }
    void PlayPreview(int key, int velocity) override
    {
        calls << QStringLiteral("preview %1 %2").arg(key).arg(velocity);
    }
};

// A window that offers what the practice window offers the Preferences command.
class SoundingWindow : public QWidget {
    Q_OBJECT
public:
    QStringList calls;
public slots:
    void StopSounds() { calls << "StopSounds"; }
    void Event_ContentsChanged() { calls << "Event_ContentsChanged"; }
};

struct PrefWorld {
    PrefWorld()
    {
        hv::ResetDisplayAndSoundSettings(prefs);
        firstNotes.Init();
    }
    PrefServices Services()
    {
        return PrefServices{prefs, firstNotes, &metronome, QFontDatabase::families(), false};
    }
    std::unique_ptr<WPref> Dialog() { return std::make_unique<WPref>(Services()); }

    Prefs prefs;
    FirstMidiNoteManager firstNotes;
    RecordingMetronome metronome;
};
