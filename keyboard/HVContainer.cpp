/*
 * Builds a strip of controls above a keyboard and turns their signals into keyboard state, saved
 * settings or calls to the host. The constructor creates the controls first and then fills them
 * from the settings, before a host can be set, so the handlers test mHost before using it. The
 * keyboard object holds the state they share, such as the selected octave, the note to play and
 * the velocity. Signals are blocked while the lists are filled, so that added rows are not taken
 * for the user's choices.
 */
#include "keyboard/HVContainer.h"

#include "keyboard/KeyBoard.h"
#include "keyboard/KeyTexts.h"
#include "keyboard/KeyboardHost.h"
#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "settings/Prefs.h"
#include "theory/Numbers.h"
#include "widgets/CustomSlider.h"
#include "widgets/ProjectPictures.h"
#include "widgets/SliderContainer.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// The fixed control positions below are laid out for this size. It leaves the keyboard 240 - 40 =
// 200 pixels of height, and resizeEvent derives the right-edge distances from the width.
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
    // A null picture leaves the button without an icon, but it keeps its place and tooltip.
    if (!icon.isNull())
        button->setIcon(QIcon(QPixmap::fromImage(icon.Composed())));
    button->setToolTip(help);
    button->setAutoRaise(true);
    return button;
}

QRadioButton* MarkerRadio(QWidget* parent, const QString& caption, const QString& help, int left)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setGeometry(left, 4, 35, 20);
    radio->setFont(SizedFont(11));
    radio->setToolTip(help);
    // Without focus, a click on a marker button does not take the keyboard input away from the
    // widget that has it.
    radio->setFocusPolicy(Qt::NoFocus);
    return radio;
}

} // namespace

HVContainer::HVContainer(Prefs& prefs, QWidget* parent)
    : ContainerControl(parent), mPrefs(prefs)
{
    // No child exists yet, although resizeEvent moves several. This works because Qt holds back
    // the resize event of a hidden widget until just before it is shown.
    resize(kDesignWidth, kDesignHeight);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // The order matters: Event_Open fills and reads the controls that CreateControls makes.
    CreateControls();
    Event_Open();
}

// Until this is called mHost is null, and the panel changes only its own keyboard and settings.
void HVContainer::SetHost(KeyboardHost* host)
{
    mHost = host;
    mKeyBoard->SetHost(host);
}

void HVContainer::CreateControls()
{
    mKeyBoard = new KeyBoard(mPrefs, this);
    mKeyBoard->setGeometry(0, kStripHeight, kDesignWidth, kDesignHeight - kStripHeight);
    // The panel's own starting values for its keyboard; Init and the window set the rest.
    mKeyBoard->SetNbOctaves(4);
    mKeyBoard->Note_Degree_Order = 1;
    mKeyBoard->SelectionColor = QColor(0xFF, 0x00, 0x00);
    mKeyBoard->RelativeType = -1;
    mKeyBoard->FirstKeyVisible = -1;
    mKeyBoard->DisplayVibAsAPiano = true;
    mKeyBoard->Velocity = 0;
    mKeyBoard->Instrument = 0;
    mKeyBoard->OctaveSelected = 0;
    mKeyBoard->FirstMidiNote = 0;
    mKeyBoard->NoteToPlay = 0;
    mKeyBoard->Affichage = 0;
    connect(mKeyBoard, &KeyBoard::MouseDown, this, &HVContainer::TheKeyBoard_MouseDown);
    connect(mKeyBoard, &KeyBoard::MouseUp, this, &HVContainer::TheKeyBoard_MouseUp);
    connect(mKeyBoard, &KeyBoard::MouseDrag, this, &HVContainer::TheKeyBoard_MouseDrag);

    mMidiNote = new QLabel(kMidiPrefix, this);
    mMidiNote->setGeometry(314, 5, 60, 20);
    mMidiNote->setFont(SizedFont(11));

    mPMOctave = new QComboBox(this);
    mPMOctave->setGeometry(170, 5, 40, 20);
    mPMOctave->setFont(SizedFont(11));
    mPMOctave->setToolTip(HVStrings::kNbOctave());
    connect(mPMOctave, &QComboBox::currentIndexChanged, this, &HVContainer::PMOctave_Change);

    mPMInstrument = new QComboBox(this);
    mPMInstrument->setGeometry(0, 5, 148, 20);
    mPMInstrument->setFont(SizedFont(11));
    connect(mPMInstrument, &QComboBox::currentIndexChanged, this, &HVContainer::PMInstrument_Change);

    mRadioButton3 = MarkerRadio(this, QStringLiteral("O"), Strings::OrderText(), 775);
    // Connected to pressed, so the marker text changes as the mouse button goes down. The number
    // passed is the Note_Degree_Order value: 1 for N, 2 for D, 3 for O.
    connect(mRadioButton3, &QRadioButton::pressed, this, [this] { RadioButton_MouseDown(3); });

    mPlayButton = IconButton(this, ProjectPictures::hp(), hv::WithLineBreaks(Strings::kPlayIt()),
                             QRect(536, 2, 24, 24));
    connect(mPlayButton, &QToolButton::clicked, this, &HVContainer::PlayButton_Action);

    mLButton = IconButton(this, ProjectPictures::SmallL(), HVStrings::kDownOneOctave(), QRect(232, 3, 22, 22));
    mLButton->setFocusPolicy(Qt::NoFocus);
    connect(mLButton, &QToolButton::clicked, this, &HVContainer::LButton_Action);

    mRButton = IconButton(this, ProjectPictures::SmallR(), HVStrings::kUpOneOctave(), QRect(278, 3, 22, 22));
    mRButton->setFocusPolicy(Qt::NoFocus);
    connect(mRButton, &QToolButton::clicked, this, &HVContainer::RButton_Action);

    mLOctaveSelected = new QLabel(QStringLiteral("O"), this);
    mLOctaveSelected->setGeometry(256, 4, 20, 20);
    mLOctaveSelected->setAlignment(Qt::AlignCenter);
    mLOctaveSelected->setFont(SizedFont(11));
    // The octave label has no update of its own in the button handlers; it follows the number that
    // the keyboard sends with Painted.
    connect(mKeyBoard, &KeyBoard::Painted, this,
            [this](int octave) { mLOctaveSelected->setText(QString::number(octave)); });

    mRadioButton2 = MarkerRadio(this, QStringLiteral("D"), Strings::DegreText(), 729);
    connect(mRadioButton2, &QRadioButton::pressed, this, [this] { RadioButton_MouseDown(2); });
    mRadioButton1 = MarkerRadio(this, QStringLiteral("N"), Strings::NoteText(), 683);
    connect(mRadioButton1, &QRadioButton::pressed, this, [this] { RadioButton_MouseDown(1); });

    mSliderContainer1 = new SliderContainer(this);
    mSliderContainer1->setGeometry(571, 3, 100, 22);
    mSliderContainer1->setToolTip(Strings::kVolume());
    mSliderContainer1->TheSlider()->Minimum = 0;
    mSliderContainer1->TheSlider()->Maximum = 127;
    connect(mSliderContainer1, &SliderContainer::TheValueChanged, this,
            &HVContainer::SliderContainer1_TheValueChanged);

    mPopupMenu1 = new QComboBox(this);
    mPopupMenu1->setGeometry(390, 5, 133, 20);
    mPopupMenu1->setFont(SizedFont(11));
    {
        const QSignalBlocker quiet(mPopupMenu1);
        mPopupMenu1->addItem(HVStrings::kPiano());
        mPopupMenu1->addItem(HVStrings::kMalletPercussion());
        mPopupMenu1->setCurrentIndex(0);
    }
    // Connected only after the rows are in place, so selecting the first one above does not run
    // PopupMenu1_Change.
    connect(mPopupMenu1, &QComboBox::currentIndexChanged, this, &HVContainer::PopupMenu1_Change);
}

void HVContainer::Event_Open()
{
    mKeyBoard->Init();
    mKeyBoard->HVInitInstrument();
    {
        const QSignalBlocker quiet(mPMInstrument);
        mKeyBoard->HVInitPMInstrument(mPMInstrument);
        // Clearing the selection makes the choice below a real change even for row 0, so that
        // PMInstrument_Change runs.
        mPMInstrument->setCurrentIndex(-1);
    }
    mKeyBoard->Instrument = mPrefs.Pref_Instrument;
    const qsizetype row = mKeyBoard->InstrumentValue.indexOf(mPrefs.Pref_Instrument);
    // Not blocked on purpose: the handler sets the keyboard's instrument from the row. A saved
    // instrument that is not in the list thus ends up as the one in row 0, and popup and keyboard
    // agree.
    mPMInstrument->setCurrentIndex(row >= 0 ? static_cast<int>(row) : 0);

    {
        // No row is selected here: the window selects the saved count.
        const QSignalBlocker quiet(mPMOctave);
        for (int count = 2; count <= 5; ++count)
            mPMOctave->addItem(QString::number(count));
        mPMOctave->setCurrentIndex(-1);
    }
    OctaveButton();
    // Set on both keyboard and slider, so that they start with the same value.
    mKeyBoard->Velocity = kOpeningVelocity;
    mSliderContainer1->TheSlider()->SetValue(kOpeningVelocity);
    mMidiNote->setVisible(false);
    mKeyBoard->FirstMidiNote = mPrefs.Pref_FirstMidiNote;
}

void HVContainer::resizeEvent(QResizeEvent* event)
{
    ContainerControl::resizeEvent(event);
    // The keyboard follows all four edges, the marker buttons the right edge.
    const int w = width();
    // The lower bound of 0 keeps the height from going negative when the panel is shorter than the
    // strip.
    mKeyBoard->setGeometry(0, kStripHeight, w, std::max(height() - kStripHeight, 0));
    // Keeps the button's designed distance from the right edge: 810 - 775 = 35, so a panel 1000
    // wide puts it at x 965.
    mRadioButton3->move(w - (kDesignWidth - 775), 4);
    mRadioButton2->move(w - (kDesignWidth - 729), 4);
    mRadioButton1->move(w - (kDesignWidth - 683), 4);
}

void HVContainer::Event_ContentsChanged()
{
    hv::Win_GetBackGroundColor(this, mPrefs.Pref_Interface_WithBackGround,
                               mPrefs.Pref_Interface_Window_Background_Color);
}

void HVContainer::ShowMidiNote()
{
    mMidiNote->setText(kMidiPrefix + QString::number(mKeyBoard->NoteToPlay));
}

void HVContainer::RestartHeldNote()
{
    if (mHost)
        mHost->RestartHeldNote();
}

// The coordinates are unused: the label shows NoteToPlay, which therefore has to be set before the
// keyboard emits MouseDown.
void HVContainer::TheKeyBoard_MouseDown(int, int)
{
    ShowMidiNote();
    mMidiNote->setVisible(true);
    RestartHeldNote();
}

// Unlike a press, a drag finds its note here. Moving within one key changes nothing, so the note
// is not restarted with every mouse move. Off the keys NoteToPlay becomes -1 while the label keeps
// the last note; coming back to that same key then counts as a change and restarts it.
void HVContainer::TheKeyBoard_MouseDrag(int x, int y)
{
    const int old = mKeyBoard->NoteToPlay;
    mKeyBoard->NoteToPlay = mKeyBoard->ClickKey(x, y);
    if (mKeyBoard->NoteToPlay != old && mKeyBoard->NoteToPlay > 0) {
        ShowMidiNote();
        RestartHeldNote();
        mKeyBoard->update();
    }
}

void HVContainer::TheKeyBoard_MouseUp(int, int)
{
    mMidiNote->setVisible(false);
}

// A count equal to the keyboard's own is not written to the settings and causes no repaint, but
// the octave buttons are brought up to date either way.
void HVContainer::PMOctave_Change()
{
    const QString t = mPMOctave->currentText();
    if (t != QString::number(mKeyBoard->NbOctaves())) {
        const int count = hv::Int(hv::Val(t));
        mKeyBoard->SetNbOctaves(count);
        mPrefs.Pref_NbOctave = count;
        // The selected octave must not exceed the count: going from 5 octaves to 3 with octave 5
        // selected moves the selection to 3.
        if (mKeyBoard->NbOctaves() < mKeyBoard->OctaveSelected)
            mKeyBoard->OctaveSelected = mKeyBoard->NbOctaves();
        mKeyBoard->update();
    }
    OctaveButton();
}

// These two states are the range check for LButton_Action and RButton_Action, which step without
// testing bounds. Call this after any change to OctaveSelected or the octave count. With 4
// octaves, stepping from 3 to 4 disables the right button.
void HVContainer::OctaveButton()
{
    const int s = mKeyBoard->OctaveSelected;
    const int n = mKeyBoard->NbOctaves();
    mRButton->setEnabled(s != n);
    mLButton->setEnabled(s != 1);
}

void HVContainer::LButton_Action()
{
    --mKeyBoard->OctaveSelected;
    OctaveButton();
    mKeyBoard->update();
}

void HVContainer::RButton_Action()
{
    ++mKeyBoard->OctaveSelected;
    OctaveButton();
    mKeyBoard->update();
}

void HVContainer::PMInstrument_Change()
{
    const QString name = mPMInstrument->currentText();
    // The text is empty when no row is selected. That case and an unknown name both leave the
    // instrument as it was, and the host is not told.
    if (name.isEmpty())
        return;
    const int value = mKeyBoard->HVGetInstrumentValueFromName(name);
    if (value == -1)
        return;
    // Set before the host is told, so that the host finds the new instrument on the keyboard.
    mKeyBoard->Instrument = value;
    if (mHost)
        mHost->KeyboardInstrumentChanged();
}

// The keyboard's mode is changed first, because the host's redraws that follow may read it.
void HVContainer::RadioButton_MouseDown(int mode)
{
    mKeyBoard->Note_Degree_Order = mode;
    mKeyBoard->update();
    if (mHost) {
        mHost->RedrawDegreePanel();
        mHost->RefreshCircleOfFifths();
    }
}

void HVContainer::PlayButton_Action()
{
    if (mHost)
        mHost->PlayIt();
}

void HVContainer::SliderContainer1_TheValueChanged(int value)
{
    mKeyBoard->Velocity = value;
}

// Playing stops and the highlight is reset before the layout changes. The row number decides the
// layout, so the order in which CreateControls adds the rows must stay; with no row selected the
// layout is kept.
void HVContainer::PopupMenu1_Change()
{
    if (mHost) {
        mHost->StopPlaying();
        mHost->ResetDegreePanelHighlight();
    }
    const int r = mPopupMenu1->currentIndex();
    if (r == 0) {
        mKeyBoard->Affichage = 0;
        // Only a return to the piano layout asks the host for this, and only with the chords page
        // shown and DisplayVibAsAPiano off.
        if (mHost && mHost->ChordsPageShown() && !mKeyBoard->DisplayVibAsAPiano)
            mHost->GetStringToShow();
    } else if (r == 1) {
        mKeyBoard->Affichage = 1;
    }
    mKeyBoard->update();
}
