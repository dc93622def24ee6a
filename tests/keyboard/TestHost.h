// A window stand-in for the keyboard and its panel: answers with fixed names and counts every
// call the keyboard makes up into its window.
#pragma once

#include "keyboard/KeyTexts.h"
#include "keyboard/KeyboardHost.h"

#include <QMap>
#include <QString>

#include <stdexcept>

class TestHost : public KeyboardHost {
public:
    bool flats = false;
    int tonalite = 0;
    bool chordsPage = false;
    bool throwOnNames = false;
    bool lastCloseVoicing = false;
    bool lastCopyAboveOctave = false;
    QMap<QString, int> calls;

    QString SpelledNoteName(int i) const override
    {
        if (throwOnNames)
            throw std::runtime_error("names unavailable");
        return hv::KeyNoteName(tonalite + i + 1, flats);
    }
    bool SpellsWithFlats() const override { return flats; }
    void VoicingStateChanged(bool closeVoicing, bool copyAbove) override
    {
        lastCloseVoicing = closeVoicing;
        lastCopyAboveOctave = copyAbove;
        ++calls["VoicingStateChanged"];
    }
    void RestartHeldNote() override { ++calls["RestartHeldNote"]; }
    void PlayIt() override { ++calls["PlayIt"]; }
    void StopPlaying() override { ++calls["StopPlaying"]; }
    bool ChordsPageShown() const override { return chordsPage; }
    void GetStringToShow() override { ++calls["GetStringToShow"]; }
    void RedrawDegreePanel() override { ++calls["RedrawDegreePanel"]; }
    void ResetDegreePanelHighlight() override { ++calls["ResetDegreePanelHighlight"]; }
    void RefreshCircleOfFifths() override { ++calls["RefreshCircleOfFifths"]; }
    void KeyboardInstrumentChanged() override { ++calls["KeyboardInstrumentChanged"]; }
};
