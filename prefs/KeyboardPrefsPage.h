// The keyboard display page of the preferences dialog: note marker (font, size, selection
// colour, shape, with a preview of a sharp and a flat marker), key labels (font, size, note
// names, key numbers), keyboard background, first keys of the piano and mallet layouts, the
// mallet key surface (wood texture or colour), MIDI at start-up and the default layout.
//
// The first-key popups write their settings at once (the dialog's opener puts them back when
// the dialog is not confirmed); the shape and selection colour go to the dialog's working
// copies; everything else is read by the opener after OK.
// Formerly NeckContainer.
#pragma once

#include "prefs/PrefServices.h"

#include <QWidget>

class ColorCanvas;
class DrawnControl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class WPref;
class WoodSelector;

class KeyboardPrefsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 850;
    static constexpr int kHeight = 504;

    KeyboardPrefsPage(WPref& owner, const PrefServices& services, QWidget* parent = nullptr);

    // The nine text sizes both size popups offer.
    static const QStringList& FontSizes();

    QComboBox* FontPM() const { return fontPM_; }
    QComboBox* FontSizePM() const { return fontSizePM_; }
    QRadioButton* RBR() const { return rbr_; }
    QRadioButton* RBC() const { return rbc_; }
    ColorCanvas* BSelectionColor2() const { return bSelectionColor2_; }
    QComboBox* HVFontPM() const { return hvFontPM_; }
    QComboBox* HVFontSizePM() const { return hvFontSizePM_; }
    QCheckBox* CBShowNote() const { return cbShowNote_; }
    QCheckBox* CBShowNumber() const { return cbShowNumber_; }
    ColorCanvas* BBackGroundColor() const { return bBackGroundColor_; }
    WoodSelector* TheWoodSelector() const { return theWoodSelector_; }
    ColorCanvas* BKeyColor() const { return bKeyColor_; }
    QRadioButton* RBHVw() const { return rbHVw_; }
    QRadioButton* RBHVc() const { return rbHVc_; }
    QCheckBox* CBShowMidi() const { return cbShowMidi_; }
    QRadioButton* RBDisMallet() const { return rbDisMallet_; }
    QRadioButton* RBDisPiano() const { return rbDisPiano_; }

    // Handlers.
    void RBR_Action();
    void RBC_Action();
    void FontPM_Change();
    void FontSizePM_Change();
    void BSelectionColor2_MouseDown();
    void PMFirstNote_Change();
    void PMFirstNoteMallet_Change();

    // Both previews redraw (shape, font, size or colour changed).
    void InvalidatePreviews();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateMarkerGroup();
    void CreateKeyLabelGroup();
    void CreateFirstKeyGroups();
    void CreateMidiAndLayoutGroups();
    void Event_Open();

    WPref& owner_;
    const PrefServices& services_;
    bool woodScrolled_ = false;

    QComboBox* fontPM_ = nullptr;
    QComboBox* fontSizePM_ = nullptr;
    QRadioButton* rbr_ = nullptr;
    QRadioButton* rbc_ = nullptr;
    DrawnControl* testC1_ = nullptr;
    DrawnControl* testC2_ = nullptr;
    ColorCanvas* bSelectionColor2_ = nullptr;
    QComboBox* hvFontPM_ = nullptr;
    QComboBox* hvFontSizePM_ = nullptr;
    QCheckBox* cbShowNote_ = nullptr;
    QCheckBox* cbShowNumber_ = nullptr;
    ColorCanvas* bBackGroundColor_ = nullptr;
    QComboBox* pmFirstNote_ = nullptr;
    QComboBox* pmFirstNoteMallet_ = nullptr;
    WoodSelector* theWoodSelector_ = nullptr;
    ColorCanvas* bKeyColor_ = nullptr;
    QRadioButton* rbHVw_ = nullptr;
    QRadioButton* rbHVc_ = nullptr;
    QCheckBox* cbShowMidi_ = nullptr;
    QRadioButton* rbDisMallet_ = nullptr;
    QRadioButton* rbDisPiano_ = nullptr;
};
