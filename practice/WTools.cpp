#include "practice/WTools.h"

#include "app/AppNotices.h"
#include "app/WindowPlaces.h"
#include "app/WindowRegistry.h"
#include "platform/GeneralUtilities.h"
#include "platform/Strings.h"
#include "practice/ClickVoice.h"
#include "practice/Metronome.h"
#include "practice/MetronomeRules.h"
#include "practice/PlayerPanel.h"
#include "practice/PracticeTexts.h"
#include "practice/SequencedClickVoice.h"
#include "practice/TapPadTexts.h"
#include "practice/TapingCanvas.h"
#include "practice/UpDownArrows.h"
#include "settings/Prefs.h"
#include "sound/SoundServices.h"
#include "theory/Numbers.h"
#include "widgets/CustomSlider.h"
#include "widgets/Graphics.h"
#include "widgets/PopArrow.h"
#include "widgets/SliderContainer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Where the tap pad and its two buttons stand while the pad is shown and while it is hidden
// (beyond the window's right edge).
constexpr int kPadShownLeft = 40;
constexpr int kUseShownLeft = 180;
constexpr int kPadHiddenLeft = 400;
constexpr int kUseHiddenLeft = 540;

// Without a synthesiser the metronome still keeps time; its clicks go nowhere.
class SilentClickVoice : public ClickVoice {
public:
    SilentClickVoice() { clock_.start(); }
    double NowMs() const override { return clock_.nsecsElapsed() / 1e6; }
    void Click(const ClickSound&, bool, int, double) override { }
    void CancelPending() override { }

private:
    QElapsedTimer clock_;
};

std::unique_ptr<ClickVoice> DefaultVoice(const PracticeServices& services)
{
    if (SoundServices* sound = services.sound())
        return std::make_unique<SequencedClickVoice>(sound->Engine(), sound->Metronome());
    return std::make_unique<SilentClickVoice>();
}

QFont ControlFont()
{
    return hv::FontNamed("SmallSystem", 11);
}

} // namespace

WTools::WTools(const PracticeServices& services, std::unique_ptr<ClickVoice> voice)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint),
      services_(services), voice_(voice ? std::move(voice) : DefaultVoice(services))
{
    services_.windows.Register(this, hv::WindowKind::Practice);
    metronome_ = std::make_unique<Metronome>(*voice_, [this] {
        Metronome::BeatSettings beat;
        beat.firstBeatTicked = cbBeat_->isChecked();
        beat.beatsPerBar = metronome::BeatsPerBar(popupTime_->currentIndex());
        beat.velocity = metroSound_;
        return beat;
    });
    Layout();
    CreateControls();
    Event_Open();
    hv::TabInReadingOrder(this);
    connect(&services_.notices, &hv::AppNotices::PreferencesApplied, this, &WTools::Event_ContentsChanged);
    connect(&services_.notices, &hv::AppNotices::StopSoundsRequested, this, &WTools::StopSounds);
}

WTools::~WTools() = default;

void WTools::Layout()
{
    setWindowTitle(Strings::PracticeWindowTitle());
    setObjectName("WTools");
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    hv::Win_GetBackGroundColor(this, true, hv::FactorySettings().Pref_Interface_Window_Background_Color);
}

void WTools::Place(QWidget* control, QWidget* parent, int left, int top, int width, int height)
{
    control->setParent(parent);
    QPoint origin;
    for (QWidget* p = parent; p && p != this; p = p->parentWidget())
        origin += p->pos();
    control->setGeometry(left - origin.x(), top - origin.y(), width, height);
}

void WTools::CreateControls()
{
    groupBox1_ = new QGroupBox(Strings::kMetronome(), this);
    groupBox1_->setObjectName("GroupBox1");
    groupBox1_->setFont(ControlFont());
    Place(groupBox1_, this, 20, 14, 270, 160);

    editField1_ = new QLineEdit(groupBox1_);
    editField1_->setObjectName("EditField1");
    editField1_->setFont(ControlFont());
    // Up to three digits typed; the window itself may write other values (see the arrows).
    editField1_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), editField1_));
    Place(editField1_, groupBox1_, 84, 43, 41, 20);
    connect(editField1_, &QLineEdit::textChanged, this, &WTools::EditField1_TextChange);

    pushButton1_ = new QPushButton(Strings::kStart(), groupBox1_);
    pushButton1_->setObjectName("PushButton1");
    pushButton1_->setFont(ControlFont());
    Place(pushButton1_, groupBox1_, 180, 42, 90, 20);
    connect(pushButton1_, &QPushButton::clicked, this, &WTools::PushButton1_Action);

    upDownArrows1_ = new UpDownArrows(groupBox1_);
    upDownArrows1_->setObjectName("UpDownArrows1");
    Place(upDownArrows1_, groupBox1_, 139, 41, 13, 23);
    connect(upDownArrows1_, &UpDownArrows::Down, this, [this] { UpDownArrows1_Step(-1); });
    connect(upDownArrows1_, &UpDownArrows::Up, this, [this] { UpDownArrows1_Step(1); });
    upDownArrows1_->StepFromKeysOf(editField1_);

    staticText1_ = new QLabel(WToolsTexts::kBPM(), groupBox1_);
    staticText1_->setObjectName("StaticText1");
    staticText1_->setFont(ControlFont());
    Place(staticText1_, groupBox1_, 40, 43, 37, 20);

    popupTime_ = new QComboBox(groupBox1_);
    popupTime_->setObjectName("PopupTime");
    popupTime_->setFont(ControlFont());
    popupTime_->addItems({WToolsTexts::kFourFour(), WToolsTexts::kThreeFour(), WToolsTexts::kTwoFour()});
    popupTime_->setCurrentIndex(0);
    Place(popupTime_, groupBox1_, 180, 80, 90, 20);

    staticText2_ = new QLabel(Strings::kTimeSignature(), groupBox1_);
    staticText2_->setObjectName("StaticText2");
    staticText2_->setFont(ControlFont());
    Place(staticText2_, groupBox1_, 40, 80, 112, 20);

    cbBeat_ = new QCheckBox(Strings::kFirstBeat(), groupBox1_);
    cbBeat_->setObjectName("CBBeat");
    cbBeat_->setFont(ControlFont());
    Place(cbBeat_, groupBox1_, 180, 114, 100, 20);

    popArrow1_ = new PopArrow(groupBox1_);
    popArrow1_->setObjectName("PopArrow1");
    Place(popArrow1_, groupBox1_, 40, 150, 10, 10);
    popArrow1_->EnsureOpen();
    connect(popArrow1_, &PopArrow::MouseDown, this, &WTools::PopArrow1_MouseDown);

    label1_ = new QLabel(TapPadTexts::kBPMDetector(), groupBox1_);
    label1_->setObjectName("Label1");
    label1_->setFont(ControlFont());
    Place(label1_, groupBox1_, 58, 145, 101, 20);

    metroSndSlider_ = new SliderContainer(groupBox1_);
    metroSndSlider_->setObjectName("MetroSndSlider");
    metroSndSlider_->setToolTip(Strings::kVolume());
    Place(metroSndSlider_, groupBox1_, 40, 113, 112, 22);
    connect(metroSndSlider_, &SliderContainer::TheValueChanged, this,
            &WTools::MetroSndSlider_TheValueChanged);

    // The favourites player is placed inside this group.
    groupBox2_ = new QGroupBox(Strings::kPlayer(), this);
    groupBox2_->setObjectName("GroupBox2");
    groupBox2_->setFont(ControlFont());
    Place(groupBox2_, this, 20, 186, 270, 168);

    btnBPMUse_ = new QPushButton(TapPadTexts::kUse(), this);
    btnBPMUse_->setObjectName("BtnBPMUse");
    btnBPMUse_->setFont(ControlFont());
    Place(btnBPMUse_, this, 716, 262, 90, 22);
    connect(btnBPMUse_, &QPushButton::clicked, this, &WTools::BtnBPMUse_Action);

    btnBPMReset_ = new QPushButton(TapPadTexts::kReset(), this);
    btnBPMReset_->setObjectName("BtnBPMReset");
    btnBPMReset_->setFont(ControlFont());
    Place(btnBPMReset_, this, 576, 262, 90, 22);
    connect(btnBPMReset_, &QPushButton::clicked, this, &WTools::BtnBPMReset_Action);

    tapingCanvas1_ = new TapingCanvas(this);
    tapingCanvas1_->setObjectName("TapingCanvas1");
    Place(tapingCanvas1_, this, 576, 173, 230, 80);
    ShowPadControls(false);

    // The folder is asked afresh at each use: the launch may not have made it.
    SoundServices* sound = services_.sound();
    player_ = new PlayerPanel(this, sound ? &sound->Engine() : nullptr, services_.favoritesFolder);
}

void WTools::Event_Open()
{
    Event_ContentsChanged();
    cbBeat_->setChecked(true);
    // Writing the field runs its change handling, which leaves the metronome stopped and
    // takes the same tempo.
    metronomeValue_ = metronome::OpeningTempo(services_.prefs.Pref_LastUsedBPM);
    editField1_->setText(QString::number(metronomeValue_));
    metroSound_ = 100;
    metroSndSlider_->TheSlider()->SetValue(100);
    // Player volume at its maximum, the favourites listed, the first one loaded and not playing.
    player_->Open();
}

void WTools::Event_ContentsChanged()
{
    const Prefs& p = services_.prefs;
    hv::Win_GetBackGroundColor(this, p.Pref_Interface_WithBackGround,
                               p.Pref_Interface_Window_Background_Color);
}

void WTools::closeEvent(QCloseEvent* event)
{
    services_.prefs.Pref_LastUsedBPM = metronomeValue_;
    services_.places.WriteWindowPosition(this);
    // Queued clicks are taken back, and the voice lets go of the synthesiser now: the window
    // itself may outlive the sound engine until its deferred deletion.
    StopMetro();
    metronome_.reset();
    voice_.reset();
    player_->Close();
    event->accept();
}

void WTools::StopSounds()
{
    if (isRunning_)
        PlayMetro();
    StopMusicPlaying();
}

void WTools::StopMusicPlaying()
{
    player_->StopMusicPlaying();
}

WTools::State WTools::Inside() const
{
    return {metronomeValue_, metroSound_, periodMs_, popArrow1_->Facing == 1, metronome_.get()};
}

// The tempo field is the one source of the tempo: any change of its text stops the metronome
// and takes the field's number.
void WTools::EditField1_TextChange(const QString& text)
{
    StopMetro();
    metronomeValue_ = metronome::FieldNumber(text);
}

void WTools::PushButton1_Action()
{
    metroSound_ = hv::Int(metroSndSlider_->TheSlider()->Value());
    PlayMetro();
}

void WTools::PlayMetro()
{
    if (isRunning_) {
        if (metronome_)
            metronome_->Stop();
        pushButton1_->setText(Strings::kStart());
    } else {
        const int tempo = metronome::PlayedTempo(metronomeValue_);
        editField1_->setText(QString::number(tempo));
        periodMs_ = metronome::PeriodMs(tempo);
        if (metronome_)
            metronome_->Start(tempo);
        pushButton1_->setText(Strings::kStop());
    }
    isRunning_ = !isRunning_;
}

void WTools::StopMetro()
{
    if (metronome_)
        metronome_->Stop();
    pushButton1_->setText(Strings::kStart());
    isRunning_ = false;
}

// An arrow steps the tempo; writing the field stops a running metronome, so the new tempo
// plays from the next Start. When the field already read so, the running state is re-applied.
void WTools::UpDownArrows1_Step(int step)
{
    int n = metronome::FieldNumber(editField1_->text()) + step;
    if (step < 0 && n == 0)
        n = 1;
    metronomeValue_ = n;
    editField1_->setText(QString::number(n));
    editField1_->update();
    isRunning_ = !isRunning_;
    PlayMetro();
}

void WTools::MetroSndSlider_TheValueChanged()
{
    metroSound_ = hv::Int(metroSndSlider_->TheSlider()->Value());
}

void WTools::PopArrow1_MouseDown()
{
    const bool show = popArrow1_->Facing == 1;
    const int step = show ? kPadStep : -kPadStep;
    if (show)
        tapingCanvas1_->ResetTime();
    // Moved first, so that the growing window never reaches past the screen's foot.
    if (show)
        hv::KeepOnScreen(this, QSize(width(), height() + step));
    setFixedHeight(height() + step);
    groupBox2_->move(groupBox2_->x(), groupBox2_->y() + step);
    player_->MoveControlsBy(step);
    groupBox1_->resize(groupBox1_->width(), groupBox1_->height() + step);
    tapingCanvas1_->move(show ? kPadShownLeft : kPadHiddenLeft, tapingCanvas1_->y());
    btnBPMReset_->move(show ? kPadShownLeft : kPadHiddenLeft, btnBPMReset_->y());
    btnBPMUse_->move(show ? kUseShownLeft : kUseHiddenLeft, btnBPMUse_->y());
    ShowPadControls(show);
    hv::TabInReadingOrder(this);
}

// Beyond the window's edge the pad's buttons would still take the focus from Tab, and Space
// would press a button that nobody sees; hidden, they are out of the focus chain.
void WTools::ShowPadControls(bool show)
{
    for (QWidget* control : std::initializer_list<QWidget*>{tapingCanvas1_, btnBPMReset_, btnBPMUse_})
        control->setVisible(show);
}

void WTools::BtnBPMUse_Action()
{
    editField1_->setText(TapTempo::TempoText(tapingCanvas1_->Moyenne()));
}

void WTools::BtnBPMReset_Action()
{
    tapingCanvas1_->ResetTime();
}
