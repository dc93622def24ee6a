/*
 * Builds the strip of controls above the keyboard and turns what the user does there into signals.
 * The panel does not change the octave, octave count, layout or marker mode itself: it emits the
 * choice, and the octave and its count come back through ShowSelection, which updates shown_, the
 * keyboard and the arrow buttons. The instrument, velocity and held note are kept here as well.
 * CreateControls must run before Event_Open, which fills the lists and sets the opening values.
 */
#include "keyboard/KeyboardPanel.h"

#include "keyboard/Instruments.h"
#include "keyboard/KeyBoard.h"
#include "keyboard/KeyTexts.h"
#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "settings/Prefs.h"
#include "theory/Numbers.h"
#include "widgets/CustomSlider.h"
#include "widgets/ProjectPictures.h"
#include "widgets/ReadableIconButton.h"
#include "widgets/SliderContainer.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// The size at which the controls are laid out; resizeEvent measures the marker buttons' distance
// from the right edge against this width.
constexpr int kDesignWidth = 810;
constexpr int kDesignHeight = 240;
constexpr int kStripHeight = 40;
constexpr int kOpeningVelocity = 80;
const QString kMidiPrefix = QStringLiteral("Midi : ");

QFont SizedFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

QToolButton* IconButton(QWidget* parent, const Picture& icon, const QString& help, QRect place)
{
    auto* button = new QToolButton(parent);
    button->setGeometry(place);
    button->setAutoRaise(true);
    PicUtility::SetReadableIcon(button, icon);
    button->setToolTip(help);
    return button;
}

QRadioButton* MarkerRadio(QWidget* parent, const QString& caption, const QString& help, int left)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setGeometry(left, 4, 35, 20);
    radio->setFont(SizedFont(11));
    radio->setToolTip(help);
    // Reached with Tab (arrows then move between N, D and O); a click leaves the focus alone.
    radio->setFocusPolicy(Qt::TabFocus);
    return radio;
}

} // namespace

KeyboardPanel::KeyboardPanel(Prefs& prefs, QWidget* parent) : ContainerControl(parent), prefs_(prefs)
{
    // The children do not exist yet, but Qt holds back the resize event of a hidden widget until
    // it is shown, so resizeEvent finds them by then.
    resize(kDesignWidth, kDesignHeight);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    CreateControls();
    Event_Open();
}

void KeyboardPanel::ShowSelection(const hv::Selection& selection, const hv::MarkerPlan& plan)
{
    // Stored first, because OctaveButton below reads it.
    shown_ = selection;
    keyBoard_->ShowSelection(selection, plan);
    // Set here, not when the keyboard is painted: a label changed by a paint asks for another
    // paint, and the window's first frame came twice.
    lOctaveSelected_->setText(QString::number(selection.octave));
    OctaveButton();
}

void KeyboardPanel::SetVelocity(int velocity)
{
    // Set directly, so that the stored velocity does not depend on the slider reporting the
    // change.
    velocity_ = velocity;
    sliderContainer1_->TheSlider()->SetValue(velocity);
}

void KeyboardPanel::CreateControls()
{
    keyBoard_ = new KeyBoard(prefs_, this);
    keyBoard_->setGeometry(0, kStripHeight, kDesignWidth, kDesignHeight - kStripHeight);
    connect(keyBoard_, &KeyBoard::KeyPressed, this, &KeyboardPanel::TheKeyBoard_MouseDown);
    connect(keyBoard_, &KeyBoard::KeyReleased, this, &KeyboardPanel::TheKeyBoard_MouseUp);
    connect(keyBoard_, &KeyBoard::KeyDragged, this, &KeyboardPanel::TheKeyBoard_MouseDrag);

    midiNote_ = new QLabel(kMidiPrefix, this);
    midiNote_->setObjectName(QStringLiteral("midiNote"));
    midiNote_->setGeometry(314, 5, 60, 20);
    midiNote_->setFont(SizedFont(11));

    pMOctave_ = new QComboBox(this);
    pMOctave_->setGeometry(170, 5, 40, 20);
    pMOctave_->setFont(SizedFont(11));
    pMOctave_->setToolTip(HVStrings::kNbOctave());
    connect(pMOctave_, &QComboBox::currentIndexChanged, this, &KeyboardPanel::PMOctave_Change);

    pMInstrument_ = new QComboBox(this);
    pMInstrument_->setGeometry(0, 5, 148, 20);
    pMInstrument_->setFont(SizedFont(11));
    connect(pMInstrument_, &QComboBox::currentIndexChanged, this, &KeyboardPanel::PMInstrument_Change);

    radioButton3_ = MarkerRadio(this, QStringLiteral("O"), Strings::OrderText(), 775);
    // Unlike toggled, pressed is not emitted by setChecked, so the buttons can be set from code
    // without sending a mode choice back.
    connect(radioButton3_, &QRadioButton::pressed, this, [this] { emit MarkerModeChosen(3); });

    playButton_ = IconButton(this, ProjectPictures::hp(), hv::WithLineBreaks(Strings::kPlayIt()),
                             QRect(536, 2, 24, 24));
    playButton_->setObjectName(QStringLiteral("playButton"));
    connect(playButton_, &QToolButton::clicked, this, &KeyboardPanel::PlayPressed);

    lButton_
        = IconButton(this, ProjectPictures::SmallL(), HVStrings::kDownOneOctave(), QRect(232, 3, 22, 22));
    lButton_->setFocusPolicy(Qt::TabFocus);
    connect(lButton_, &QToolButton::clicked, this, &KeyboardPanel::LButton_Action);

    rButton_ = IconButton(this, ProjectPictures::SmallR(), HVStrings::kUpOneOctave(), QRect(278, 3, 22, 22));
    rButton_->setFocusPolicy(Qt::TabFocus);
    connect(rButton_, &QToolButton::clicked, this, &KeyboardPanel::RButton_Action);

    lOctaveSelected_ = new QLabel(QStringLiteral("O"), this);
    lOctaveSelected_->setObjectName(QStringLiteral("selectedOctave"));
    lOctaveSelected_->setGeometry(256, 4, 20, 20);
    lOctaveSelected_->setAlignment(Qt::AlignCenter);
    lOctaveSelected_->setFont(SizedFont(11));

    radioButton2_ = MarkerRadio(this, QStringLiteral("D"), Strings::DegreText(), 729);
    connect(radioButton2_, &QRadioButton::pressed, this, [this] { emit MarkerModeChosen(2); });
    radioButton1_ = MarkerRadio(this, QStringLiteral("N"), Strings::NoteText(), 683);
    connect(radioButton1_, &QRadioButton::pressed, this, [this] { emit MarkerModeChosen(1); });

    sliderContainer1_ = new SliderContainer(this);
    sliderContainer1_->setGeometry(571, 3, 100, 22);
    sliderContainer1_->setToolTip(Strings::kVolume());
    // The MIDI velocity range; it is set before Event_Open moves the slider to its opening value.
    sliderContainer1_->TheSlider()->Minimum = 0;
    sliderContainer1_->TheSlider()->Maximum = 127;
    connect(sliderContainer1_, &SliderContainer::TheValueChanged, this,
            &KeyboardPanel::SliderContainer1_TheValueChanged);

    popupMenu1_ = new QComboBox(this);
    popupMenu1_->setGeometry(390, 5, 133, 20);
    popupMenu1_->setFont(SizedFont(11));
    {
        const QSignalBlocker quiet(popupMenu1_);
        // The order matters: PopupMenu1_Change emits the row number as the layout, 0 for piano and
        // 1 for mallet percussion.
        popupMenu1_->addItem(HVStrings::kPiano());
        popupMenu1_->addItem(HVStrings::kMalletPercussion());
        popupMenu1_->setCurrentIndex(0);
    }
    connect(popupMenu1_, &QComboBox::currentIndexChanged, this, &KeyboardPanel::PopupMenu1_Change);
}

void KeyboardPanel::Event_Open()
{
    {
        // Filling an empty combo box selects its first row, which would be reported as the user's
        // instrument. Clearing the selection while signals are blocked also makes the later
        // setCurrentIndex a real change, even for row 0, so PMInstrument_Change runs.
        const QSignalBlocker quiet(pMInstrument_);
        pMInstrument_->addItems(hv::InstrumentNames());
        pMInstrument_->setCurrentIndex(-1);
    }
    instrument_ = prefs_.Pref_Instrument;
    const int row = hv::InstrumentRow(prefs_.Pref_Instrument);
    // A saved instrument that is not in the list falls back to the first row, and
    // PMInstrument_Change then replaces instrument_ with that row's program.
    pMInstrument_->setCurrentIndex(row >= 0 ? row : 0);

    {
        // No row is selected here: the window selects the saved count.
        const QSignalBlocker quiet(pMOctave_);
        // Signals stay blocked because adding the first item would select "2", and PMOctave_Change
        // could then write it over the saved count.
        for (int count = 2; count <= 5; ++count)
            pMOctave_->addItem(QString::number(count));
        pMOctave_->setCurrentIndex(-1);
    }
    OctaveButton();
    SetVelocity(kOpeningVelocity);
    midiNote_->setVisible(false);
}

void KeyboardPanel::resizeEvent(QResizeEvent* event)
{
    ContainerControl::resizeEvent(event);
    // The keyboard follows all four edges, the marker buttons the right edge.
    const int w = width();
    // A panel shorter than the strip gives the keyboard height 0, not a negative one.
    keyBoard_->setGeometry(0, kStripHeight, w, std::max(height() - kStripHeight, 0));
    // Keeps the distance from the right edge: 810 - 775 is 35, so in a panel 1000 wide the button
    // moves to 965.
    radioButton3_->move(w - (kDesignWidth - 775), 4);
    radioButton2_->move(w - (kDesignWidth - 729), 4);
    radioButton1_->move(w - (kDesignWidth - 683), 4);
}

void KeyboardPanel::Event_ContentsChanged()
{
    hv::Win_GetBackGroundColor(this, prefs_.Pref_Interface_WithBackGround,
                               prefs_.Pref_Interface_Window_Background_Color);
}

void KeyboardPanel::ShowMidiNote()
{
    midiNote_->setText(kMidiPrefix + QString::number(noteToPlay_));
}

void KeyboardPanel::TheKeyBoard_MouseDown(int note)
{
    // Stored before the signal goes out, so a listener that asks the panel for its note gets the
    // new one. A press emits even when the note is the same as the last.
    noteToPlay_ = note;
    ShowMidiNote();
    midiNote_->setVisible(true);
    emit HeldNoteWanted(note);
}

void KeyboardPanel::TheKeyBoard_MouseDrag(int note)
{
    const int old = noteToPlay_;
    noteToPlay_ = note;
    // A drag reports only a change to a real note. A value of 0 or less is still stored, so going
    // from 60 off the keys and back to 60 emits again, while the label keeps the last real note.
    if (noteToPlay_ != old && noteToPlay_ > 0) {
        ShowMidiNote();
        emit HeldNoteWanted(note);
    }
}

void KeyboardPanel::TheKeyBoard_MouseUp()
{
    // Only the label goes; noteToPlay_ keeps the last value reported.
    midiNote_->setVisible(false);
}

void KeyboardPanel::PMOctave_Change()
{
    const QString t = pMOctave_->currentText();
    // When code selects the row of the count already shown, nothing is emitted, so updating the
    // list does not start a loop.
    if (t != QString::number(shown_.octaveCount)) {
        const int count = hv::Int(hv::Val(t));
        // Saved before the signal, so listeners that read the setting already see the new count.
        prefs_.Pref_NbOctave = count;
        emit OctaveCountChosen(count);
    }
    // Run after the signal, since a listener may have called ShowSelection and changed shown_ in
    // the meantime.
    OctaveButton();
}

void KeyboardPanel::OctaveButton()
{
    const int s = shown_.octave;
    const int n = shown_.octaveCount;
    // Octaves count from 1, so each arrow goes off at its own end; with a single octave both are
    // off.
    rButton_->setEnabled(s != n);
    lButton_->setEnabled(s != 1);
}

void KeyboardPanel::LButton_Action()
{
    // No range check here or in RButton_Action: both rely on OctaveButton having disabled the
    // arrow at its end.
    emit OctaveChosen(shown_.octave - 1);
}

void KeyboardPanel::RButton_Action()
{
    emit OctaveChosen(shown_.octave + 1);
}

void KeyboardPanel::PMInstrument_Change()
{
    const QString name = pMInstrument_->currentText();
    // An empty name means that no row is selected, and a program of -1 that the name has no
    // instrument; either way the current instrument stays.
    if (name.isEmpty())
        return;
    const int value = hv::InstrumentProgram(name);
    if (value == -1)
        return;
    instrument_ = value;
    emit InstrumentChosen(value);
}

void KeyboardPanel::SliderContainer1_TheValueChanged(int value)
{
    // Only stored, with no signal: moving the slider does not restart a note.
    velocity_ = value;
}

void KeyboardPanel::PopupMenu1_Change()
{
    const int r = popupMenu1_->currentIndex();
    // With no row selected the index is -1, which is not a layout.
    if (r == 0 || r == 1)
        emit LayoutChosen(r);
}
