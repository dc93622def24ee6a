// The General, Update and Metronome pages of the preferences dialog and their handlers.
#include "platform/Strings.h"
#include "prefs/PrefControls.h"
#include "prefs/WPref.h"
#include "settings/Prefs.h"
#include "sound/DrumKitMidi.h"
#include "widgets/ColorCanvas.h"
#include "widgets/Graphics.h"
#include "widgets/ProjectPictures.h"
#include "widgets/ReadableIconButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace hv::prefs;

namespace {

constexpr int kPreviewVelocity = 60;

// Only the look and the place are set here. The caller connects each button to its own handler,
// since the two buttons play the choices of different menus. Both carry the same object name, so a
// lookup by that name alone cannot tell them apart.
QToolButton* PreviewButton(QWidget* parent, const QRect& place)
{
    auto* b = new QToolButton(parent);
    b->setGeometry(place);
    b->setObjectName(QStringLiteral("previewButton"));
    PicUtility::SetReadableIcon(b, ProjectPictures::hp());
    b->setToolTip(Strings::kPlayNote());
    return b;
}

} // namespace

// The page is made without a parent; CreateControls adds it to the stacked panel, which takes
// ownership. The controls are given the page, not the group, as parent, so their rectangles (x, y,
// width, height) count from the page's corner. Event_Open writes to the check boxes, so the page
// must exist before it runs.
QWidget* WPref::CreateGeneralPage()
{
    auto* page = new QWidget;
    Group(page, Strings::GBInterface(), {20, 14, 810, 107});
    cbWinColorOn_ = Check(page, Strings::CBWithWindowBackgroundColor(), {47, 44, 198, 20});
    winColor2_ = Well(page, {270, 42, 60, 22});
    cbListColorOn_ = Check(page, Strings::CBWithListAlternateColor(), {47, 78, 198, 20});
    listColor2_ = Well(page, {270, 80, 60, 22});
    bevelButton1_ = Button(page, Strings::BDefault(), {376, 63, 110, 22});
    connect(bevelButton1_, &QPushButton::clicked, this, &WPref::BevelButton1_Action);
    return page;
}

QWidget* WPref::CreateUpdatePage()
{
    auto* page = new QWidget;
    Group(page, Strings::TBUpdate(), {20, 14, 810, 150});
    checkBox1_ = Check(page, Strings::CBCheckForUpdateAutomatically(), {47, 44, 408, 20});
    pushButton1_ = Button(page, Strings::BCheckForUpdateNow(), {335, 84, 180, 20});
    // The bare caption remains when no valid date of a check is stored; Event_Open appends the
    // date otherwise. Label and button share the middle of the 850-wide dialog: 201 + 448 / 2 and
    // 335 + 180 / 2 are both 425.
    staticText1_ = Label(page, Strings::SLastCheck(), {201, 124, 448, 20});
    staticText1_->setObjectName(QStringLiteral("lastCheck"));
    staticText1_->setAlignment(Qt::AlignCenter);
    connect(pushButton1_, &QPushButton::clicked, this, &WPref::PushButton1_Action);
    return page;
}

QWidget* WPref::CreateMetronomePage()
{
    auto* page = new QWidget;
    Group(page, Strings::kMetroSound(), {20, 14, 810, 181});
    rbUseStandardMetro_ = Radio(page, Strings::kDefault(), {51, 39, 164, 20});
    rbUseStandardMetro_->setObjectName(QStringLiteral("standardClick"));
    rbUseDrumKit_ = Radio(page, Strings::kUseDrumKit(), {51, 77, 164, 20});
    Exclusive(this, rbUseStandardMetro_, rbUseDrumKit_);
    Label(page, Strings::kFirstBeat(), {115, 116, 100, 20});
    bsoundChord_ = PreviewButton(page, {250, 116, 22, 22});
    popupMenu1_ = Popup(page, {308, 117, 243, 20});
    Label(page, Strings::kMetroOtherBeat(), {115, 156, 100, 20});
    bsoundChord1_ = PreviewButton(page, {250, 156, 22, 22});
    popupMenu2_ = Popup(page, {308, 157, 243, 20});
    // Qt sends clicked for a user's click but not for setChecked, so filling in the page does not
    // run these two handlers.
    connect(rbUseStandardMetro_, &QRadioButton::clicked, this, &WPref::RBUseStandardMetro_Action);
    connect(rbUseDrumKit_, &QRadioButton::clicked, this, &WPref::RBUseDrumKit_Action);
    connect(bsoundChord_, &QToolButton::clicked, this, &WPref::BsoundChord_Action);
    connect(bsoundChord1_, &QToolButton::clicked, this, &WPref::BsoundChord1_Action);
    return page;
}

// Rows are appended, so a second call on the same dialog would list each name twice. The rows must
// be in place before an index is set, because an empty menu has nothing to select.
void WPref::FillMetronomePage()
{
    // Row r names General MIDI percussion key r + 35.
    popupMenu1_->addItems(DrumKitMidi::PercussionNames());
    popupMenu2_->addItems(DrumKitMidi::PercussionNames());
    // Not yet activated: setting the buttons switches no voice.
    rbUseStandardMetro_->setChecked(!services_.prefs.Pref_UseDrumKit);
    // Both buttons take their state from the one setting, so exactly one of them is told to be
    // checked.
    rbUseDrumKit_->setChecked(services_.prefs.Pref_UseDrumKit);
    popupMenu1_->setCurrentIndex(services_.prefs.Pref_FirstBeatSound);
    popupMenu2_->setCurrentIndex(services_.prefs.Pref_OtherBeatSound);
}

void WPref::BevelButton1_Action()
{
    // "Revert to defaults": the factory interface colours.
    const Prefs& factory = hv::FactorySettings();
    // The settings change at once rather than on OK, and BtnCancel_Action does not put them back.
    // The two check boxes keep their state.
    services_.prefs.Pref_Interface_Window_Background_Color = factory.Pref_Interface_Window_Background_Color;
    services_.prefs.Pref_Interface_List_Alternate_Color = factory.Pref_Interface_List_Alternate_Color;
    winColor2_->MyColor = hv::RgbValue(factory.Pref_Interface_Window_Background_Color);
    listColor2_->MyColor = hv::RgbValue(factory.Pref_Interface_List_Alternate_Color);
    winColor2_->Invalidate(true);
    listColor2_->Invalidate(true);
}

void WPref::PushButton1_Action()
{
    // The opener treats this as Cancel and starts the check once the dialog is gone.
    checkForUpdateAsked_ = true;
    // The request is recorded before closing, so that it is already there when the opener gets
    // control back. ButtonPushed keeps its 0, since BtnOK_Action has not run.
    close();
}

void WPref::PreviewSound(const QComboBox* menu)
{
    // The index is -1 when nothing is selected; then, or without a metronome, no sound is played.
    // Row 0 plays the first percussion key and row 3 the key three above it.
    const int row = menu->currentIndex();
    if (row >= 0 && services_.metronome)
        services_.metronome->PlayPreview(row + DrumKitMidi::kFirstPercussionKey, kPreviewVelocity);
}

void WPref::BsoundChord_Action()
{
    PreviewSound(popupMenu1_);
}

void WPref::BsoundChord1_Action()
{
    PreviewSound(popupMenu2_);
}

void WPref::RBUseStandardMetro_Action()
{
    // The voice is switched as soon as the button is clicked, without waiting for OK, and the
    // setting itself is not written here.
    if (UpdateControls && services_.metronome)
        services_.metronome->InitStandardMetro();
}

void WPref::RBUseDrumKit_Action()
{
    if (UpdateControls && services_.metronome)
        services_.metronome->InitMacDrumKit();
}
