// A window stand-in for the keyboard: its selection, handed to the board with its plan on every
// change, and the note names of its key.
#pragma once

#include "keyboard/KeyBoard.h"
#include "keyboard/KeyTexts.h"
#include "keyboard/Selection.h"

#include <QStringList>

// Holds a SelectionModel and passes its selection and marker plan to a KeyBoard, once at
// construction and again whenever the model reports a change. The short setters all go through
// Change, so the board is updated along the same path whichever value a test edits. The board is
// held by reference and must outlive this object.
class TestSelection {
public:
    explicit TestSelection(KeyBoard& board) : board_(board)
    {
        // Changed reports later edits, not the state the model starts with, so the constructor
        // also hands that over itself below.
        QObject::connect(
            &model, &hv::SelectionModel::Changed, &model,
            [this](const hv::Selection& s, const hv::MarkerPlan& p) { board_.ShowSelection(s, p); });
        board_.ShowSelection(model.Current(), model.Plan());
    }

    template <typename Edit>
    void Change(Edit&& edit)
    {
        model.Change(std::forward<Edit>(edit));
    }
    void Degrees(const QString& text)
    {
        Change([&](hv::Selection& s) { s.degrees = hv::DegreesFromText(text); });
    }
    void VoicingSource(const QString& text)
    {
        Change([&](hv::Selection& s) { s.voicingSource = hv::DegreesFromText(text); });
    }
    void Key(int key, bool flats = false)
    {
        // Twelve names starting at the key's own note: key 0 asks for notes 1 to 12, key 7 for 8
        // to 19.
        QStringList names;
        for (int i = 0; i < 12; ++i)
            names.append(hv::KeyNoteName(key + i + 1, flats));
        // Set before the key changes, so the board already has the new names when the change
        // reaches it.
        board_.SetNoteNames(names, flats);
        Change([&](hv::Selection& s) { s.key = key; });
    }
    void CloseVoicing(bool on)
    {
        Change([&](hv::Selection& s) { s.closeVoicing = on; });
    }
    void Octave(int octave)
    {
        Change([&](hv::Selection& s) { s.octave = octave; });
    }
    void Octaves(int count)
    {
        Change([&](hv::Selection& s) { s.octaveCount = count; });
    }
    void Layout(int layout)
    {
        Change([&](hv::Selection& s) { s.layout = layout; });
    }
    void PianoOrder(bool pianoOrder)
    {
        Change([&](hv::Selection& s) { s.malletPianoOrder = pianoOrder; });
    }
    void Blink(int note)
    {
        Change([&](hv::Selection& s) { s.blinkingNote = note; });
    }
    void Mode(int mode)
    {
        Change([&](hv::Selection& s) { s.markerMode = mode; });
    }

    const hv::MarkerPlan& Plan() const { return model.Plan(); }
    // The plan's marked keys as text, which a test can compare with a plain string.
    QString MarkedKeys() const { return hv::DegreesText(model.Plan().TabNoteToShow); }

    hv::SelectionModel model;

private:
    KeyBoard& board_;
};
