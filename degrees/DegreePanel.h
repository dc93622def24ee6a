// The degree panel under the mode tabs: twelve columns 34 pixels apart, each with its
// custom-note check box, the note-name label, the degree cell and the degree's colour
// swatch; the relative-key line above them and the print button at the right.
//
// It keeps no copy of the musical state: every redraw reads the window's selection and the mode
// page of the window that holds it, through DegreePanelHost.
// Formerly MyContainer.
#pragma once

#include "degrees/DegreeCells.h"
#include "degrees/PrintPage.h"
#include "platform/GeneralUtilities.h"

#include <QColor>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

class DegreePanelHost;
class DegreeSwatch;
class NoteCell;
class QCheckBox;
class QLabel;
class QToolButton;

class DegreePanel : public ContainerControl {
    Q_OBJECT

public:
    // The colour picker: the starting colour and the prompt give the chosen colour, or
    // nothing when the user cancels. QColorDialog unless replaced.
    using ColorPicker
        = std::function<std::optional<QColor>(const QColor& start, const QString& prompt, QWidget* parent)>;

    DegreePanel(DegreePanelHost& host, QWidget* parent = nullptr);
    ~DegreePanel() override;

    // For tests: the blink and highlight bookkeeping, which no user reaches.
    struct CellMarks {
        int& blinkCell;
        int& framedCell;
    };
    CellMarks Marks() { return {TheBlinkCell, TheBlackNote}; }

    // Controls; an index outside 0 to 11 (or a degree outside 1 to 12) gives null.
    QToolButton* PrintButton() const { return printButton_; }
    DegreeSwatch* RectDegre(int degree) const;
    QTimer& TimerNote() { return timerNote_; }
    NoteCell* RectNote(int index) const;
    QCheckBox* CBCustom(int index) const;

    // Rebuilds the cell texts and the note-name row from the window's selection and the page.
    void Redraw();
    // The relative-key line for the type of what is shown; hidden on the custom page.
    void SetRelativeText();
    // Repaints plain the blink cell and the framed cell, and forgets the framed cell.
    void ResetRectWhite();
    void RectNoteChangeHelpTag(const QString& text);
    // Cell i plain (GetNoteValue and RectNoteWhite), or with the highlight frame.
    void GetNoteValue(int index);
    void RectNoteWhite(int index);
    void RectNoteBlack(int index);

    // Handlers of the controls, callable as the user's actions.
    void RectNote_MouseDown(int index);
    void TimerNote_Action();
    void CBCustom_Action();
    void RectDegre_MouseDown(int degree);
    void PrintButton_Action();

    // The paint of a note cell: the cell of the note being played carries the frame.
    void RectNote_Paint(NoteCell& cell, QPainter& g);

    // The chords found for the ticked custom notes by the last tick or untick.
    const QStringList& CBChords() const { return cBChords_; }

    // The page that printing this window gives.
    hv::PrintPageContent PrintContent() const;

    void SetColorPicker(ColorPicker picker) { colorPicker_ = std::move(picker); }
    const ColorPicker& ColorPickerFn() const { return colorPicker_; }

    // The keyboard's degree colours (entries 1 to 12), which the swatches show.
    const QList<QColor>& DegreeColours() const { return degreeColours_; }
    void SetDegreeColours(const QList<QColor>& colours) { degreeColours_ = colours; }
    // A colour the user chose for a degree: kept, and told to the window.
    void TakeDegreeColour(int degree, const QColor& colour);

signals:
    // The window's playback should stop (before printing).
    void StopRequested();
    // The custom page's ticks changed: the window works its degree list out again.
    void CustomTicksChanged();
    // The custom page's "Found in" caption and the suggestion text beside it.
    void SuggestionsReady(bool visible, const QString& text);
    void DegreeColourChosen(int degree, const QColor& colour);
    // The blinking note's next phase is due on the keyboard.
    void KeyboardBlinkDue();

private:
    void CreateControls();
    void EventOpen();
    QString CellText(int index) const;
    hv::NoteTitleFn Titles() const;

    // Index of the cell to which the blinking last moved from another cell; -1 before.
    int TheBlinkCell = -1;
    // Cell last drawn with the highlight frame; -1 none.
    int TheBlackNote = -1;
    DegreePanelHost& host_;
    QToolButton* printButton_ = nullptr;
    std::array<DegreeSwatch*, 12> swatches_{};
    QTimer timerNote_;
    std::array<QLabel*, 12> textDai_{};
    QLabel* relativeText_ = nullptr;
    QLabel* textRelative_ = nullptr;
    std::array<QLabel*, 12> textNote_{};
    std::array<NoteCell*, 12> rectNote_{};
    std::array<QCheckBox*, 12> cBCustom_{};
    QStringList cBChords_;
    QList<QColor> degreeColours_;
    ColorPicker colorPicker_;
};
