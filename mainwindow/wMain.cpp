// Building the main window: its own properties, its controls at their design places with
// their anchors, and the opening that completes it.
#include "mainwindow/wMain.h"

#include "degrees/DegreePanel.h"
#include "keyboard/KeyBoard.h"
#include "keyboard/KeyboardPanel.h"
#include "mainwindow/HVListBox.h"
#include "mainwindow/HeldNote.h"
#include "mainwindow/MainWindowShell.h"
#include "mainwindow/MenuBar.h"
#include "platform/GeneralUtilities.h"
#include "platform/HVStrings.h"
#include "platform/NormalGeometry.h"
#include "platform/ScreenFit.h"
#include "platform/Strings.h"
#include "platform/Texts.h"
#include "settings/Prefs.h"
#include "theory/Commun.h"
#include "theory/ListFillers.h"
#include "theory/Numbers.h"
#include "widgets/CustomSlider.h"
#include "widgets/DegreeHighlightTimer.h"
#include "widgets/GradientTabBar.h"
#include "widgets/GroupedToolButton.h"
#include "widgets/ProjectPictures.h"
#include "widgets/ReadableIconButton.h"
#include "widgets/SliderContainer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace wMainTexts {
HV_TEXT(wMain, kVoicing, "Voicing")
} // namespace wMainTexts

namespace {

constexpr QPoint kTabPanelOrigin(100, 32);
constexpr QPoint kGroupBox2Origin(307, 54);

// Sizes are the layout's own pixel figures, as in the degree panel and the
// keyboard; as points they grow by a third at 96 dpi and overflow their boxes.
QFont SystemFont(int pixels)
{
    QFont f = QGuiApplication::font();
    if (pixels > 0)
        f.setPixelSize(pixels);
    return f;
}

QFont LucidaFont(int pixels)
{
    QFont f("Lucida Sans Unicode");
    f.setPixelSize(pixels);
    return f;
}

void ListSettings(HVListBox* list, const QString& helpTag)
{
    list->setFont(SystemFont(12));
    list->setToolTip(helpTag);
}

void LabelSettings(QLabel* label, int points)
{
    label->setFont(SystemFont(points));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The colour comes from the palette: the window's own over its fixed background, the
    // desktop's when it follows the desktop. No style sheet: a styled label takes the
    // desktop's text colour, light under a dark desktop palette, onto the window's own light one.
}

// One side of the sharp/flat toggle: the side in use is framed in its text colour, which
// stands out from the button's face and from the window (the style's own pressed look is
// faint).
class SpellingSide : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QToolButton::paintEvent(event);
        if (!isChecked())
            return;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::ButtonText), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

template <class Button = QToolButton>
Button* BevelButton(QWidget* parent)
{
    auto* b = new Button(parent);
    // Reached with Tab; a click leaves the focus in the list that had it.
    b->setFocusPolicy(Qt::TabFocus);
    b->setCheckable(false);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
}

} // namespace

wMain::wMain(MainWindowShell& shell, QWidget* parent) : QMainWindow(parent), shell_(shell)
{
    Layout();
    CreateControls();
    Event_Open();
}

wMain::~wMain()
{
    StopEverything();
}

void wMain::Layout()
{
    setObjectName("wMain");
    setWindowTitle(HVStrings::kMainWindowTitle());
    setMenuBar(MenuBar::Instance().MakeMenuBar(this));
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new QWidget;
    content_->setObjectName("content");
    content_->setMinimumSize(kWidth, kHeight);
    content_->setMaximumSize(32000, 32000);
    content_->setAutoFillBackground(true);
    // Where the screen is smaller than the window's design size, the content scrolls; what
    // belongs to the view rather than to the content follows it (ApplyAnchors).
    scroller_ = new hv::ContentScroller(content_, this);
    setCentralWidget(scroller_);
    connect(scroller_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &wMain::ApplyAnchors);
    connect(scroller_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &wMain::CentreModeTabs);
    // The layout gives the content its size only when the window shows; controls anchored to
    // its right and bottom edges (the MIDI device bar) are placed before that.
    content_->resize(kWidth, kHeight);
    content_->installEventFilter(this);
    backColor_ = hv::FactorySettings().Pref_Interface_Window_Background_Color;
    hv::Win_GetBackGroundColor(content_, true, backColor_);
    // The design size is the content's; the menu bar comes on top of it.
    resize(kWidth, kHeight + menuBar()->sizeHint().height());
    FitOnScreen();
    hv::FitOnScreenChange(this, [this] { FitOnScreen(); });
}

void wMain::FitOnScreen()
{
    const QSize design(kWidth, kHeight + menuBar()->sizeHint().height());
    const QSize room = hv::RoomOnScreen(this);
    setMinimumSize(room.isValid() ? design.boundedTo(room) : design);
    if (room.isValid() && (width() > room.width() || height() > room.height()))
        resize(size().boundedTo(room));
}

bool wMain::eventFilter(QObject* watched, QEvent* event)
{
    // The content takes its size from the scroller, after the window's own resize.
    if (watched == content_ && event->type() == QEvent::Resize)
        ApplyAnchors();
    return QMainWindow::eventFilter(watched, event);
}

void wMain::Place(QWidget* w, const QRect& windowRect, const char* anchors)
{
    const QString a = QString::fromLatin1(anchors);
    const Anchored entry{w,
                         windowRect,
                         a.contains('R'),
                         a.contains('B'),
                         !a.contains('L') && !a.contains('R'),
                         a.contains('V')};
    const auto same
        = std::find_if(anchored_.begin(), anchored_.end(), [w](const Anchored& x) { return x.widget == w; });
    if (same != anchored_.end())
        *same = entry;
    else
        anchored_.append(entry);
    QPoint origin;
    for (QWidget* p = w->parentWidget(); p && p != content_; p = p->parentWidget())
        origin += p->pos();
    w->setGeometry(windowRect.translated(-origin));
}

void wMain::CreateControls()
{
    QWidget* content = content_;

    groupBox1_ = new QGroupBox(content);
    groupBox1_->setObjectName(QStringLiteral("keyGroup"));
    groupBox1_->setFont(SystemFont(0));
    Place(groupBox1_, QRect(18, 4, 46, 14), "LTR");

    tabPanel1_ = new QStackedWidget(content);
    tabPanel1_->setObjectName(QStringLiteral("modePages"));
    Place(tabPanel1_, QRect(100, 32, 730, 266), "LTR");
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget;
        page->setAttribute(Qt::WA_TranslucentBackground);
        tabPanel1_->addWidget(page);
    }
    tabPanel1_->setCurrentIndex(0);
    connect(tabPanel1_, &QStackedWidget::currentChanged, this, &wMain::TabPanel1_Change);
    QWidget* page0 = tabPanel1_->widget(0);
    QWidget* page1 = tabPanel1_->widget(1);
    QWidget* page2 = tabPanel1_->widget(2);
    const auto onPage = [](const QRect& r) { return r.translated(-kTabPanelOrigin); };

    lbGamme_ = new HVListBox(page0);
    lbGamme_->setObjectName(QStringLiteral("scaleList"));
    ListSettings(lbGamme_, Strings::kChooseScale());
    lbGamme_->setGeometry(onPage(QRect(116, 53, 170, 236)));
    connect(lbGamme_, &HVListBox::Change, this, &wMain::LBGamme_Change);
    connect(lbGamme_, &HVListBox::SpacePressed, this, [this] { HandleKeyDownEvent(" ", 0); });

    lbChords_ = new HVListBox(page1);
    lbChords_->setObjectName(QStringLiteral("chordList"));
    ListSettings(lbChords_, Strings::kChooseChord());
    lbChords_->setGeometry(onPage(QRect(116, 53, 170, 236)));
    connect(lbChords_, &HVListBox::Change, this, &wMain::LBChords_Change);
    connect(lbChords_, &HVListBox::SpacePressed, this, [this] { HandleKeyDownEvent(" ", 0); });

    stScales_ = new QLabel(Strings::RelativeDiatonicText(), page1);
    stScales_->setObjectName(QStringLiteral("relativeScaleCaption"));
    LabelSettings(stScales_, 11);
    stScales_->setGeometry(onPage(QRect(307, 159, 150, 20)));

    textScales_ = new QLabel(page1);
    textScales_->setObjectName(QStringLiteral("relativeScale"));
    LabelSettings(textScales_, 11);
    textScales_->setFont(LucidaFont(11));
    textScales_->setGeometry(onPage(QRect(467, 159, 100, 20)));

    // A read-only area that wraps and scrolls: the longest suggestions need more lines than the
    // box's 70 pixels hold.
    textSuggestedChord_ = new QPlainTextEdit(page2);
    textSuggestedChord_->setObjectName(QStringLiteral("suggestedChords"));
    textSuggestedChord_->setReadOnly(true);
    // Read only, but a Tab stop whose text the keyboard selects, to be copied.
    textSuggestedChord_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    textSuggestedChord_->setFont(SystemFont(11));
    textSuggestedChord_->setFrameShape(QFrame::NoFrame);
    textSuggestedChord_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textSuggestedChord_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textSuggestedChord_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    textSuggestedChord_->document()->setDocumentMargin(0);
    textSuggestedChord_->viewport()->setAutoFillBackground(false);
    textSuggestedChord_->setAutoFillBackground(false);
    Place(textSuggestedChord_, QRect(440, 103, 371, 70), "LTRV");

    stSuggestedChord_ = new QLabel(Strings::SuggestedChord(), page2);
    stSuggestedChord_->setObjectName(QStringLiteral("suggestedChordsCaption"));
    LabelSettings(stSuggestedChord_, 11);
    stSuggestedChord_->setWordWrap(true);
    stSuggestedChord_->setGeometry(onPage(QRect(307, 103, 120, 20)));
    stSuggestedChord_->hide();

    groupBox2_ = new QGroupBox(wMainTexts::kVoicing(), page1);
    groupBox2_->setObjectName(QStringLiteral("voicingGroup"));
    groupBox2_->setFont(SystemFont(11));
    groupBox2_->setGeometry(onPage(QRect(307, 54, 187, 94)));
    const auto inGroup2 = [](const QRect& r) { return r.translated(-kGroupBox2Origin); };

    cbCloseVoicing_ = new QCheckBox(HVStrings::kCloseVoicing(), groupBox2_);
    cbCloseVoicing_->setObjectName(QStringLiteral("closeVoicing"));
    cbCloseVoicing_->setFont(SystemFont(11));
    cbCloseVoicing_->setGeometry(inGroup2(QRect(324, 79, 153, 20)));
    cbCloseVoicing_->setChecked(false);
    cbCloseVoicing_->setFocusPolicy(Qt::StrongFocus);
    connect(cbCloseVoicing_, &QCheckBox::clicked, this, &wMain::CBCloseVoicing_Action);

    bbl_ = BevelButton<GroupedToolButton>(groupBox2_);
    bbl_->setObjectName(QStringLiteral("invertDown"));
    bbl_->setToolTip(HVStrings::kRotate());
    bbl_->setGeometry(inGroup2(QRect(324, 116, 22, 22)));
    connect(bbl_, &QToolButton::clicked, this, &wMain::BBL_Action);

    bbr_ = BevelButton<GroupedToolButton>(groupBox2_);
    bbr_->setObjectName(QStringLiteral("invertUp"));
    bbr_->setToolTip(HVStrings::kRotate());
    bbr_->setGeometry(inGroup2(QRect(361, 116, 22, 22)));
    connect(bbr_, &QToolButton::clicked, this, &wMain::BBR_Action);
    // An arrow pressed from the keyboard until it disables itself leaves the focus on the other,
    // not on Print.
    GroupedToolButton::Group({bbl_, bbr_});

    // The degree panel stays a child of the window, above the page panel, so that its cells
    // get their clicks; it keeps its place under the group box that frames it.
    degreePanel_ = new DegreePanel(static_cast<DegreePanelHost&>(*this), content);
    degreePanel_->setObjectName(QStringLiteral("degreePanel"));
    Place(degreePanel_, QRect(307, 187, 500, 115), "T");
    connect(degreePanel_, &DegreePanel::StopRequested, this, &wMain::StopPlaying);
    connect(degreePanel_, &DegreePanel::CustomTicksChanged, this, &wMain::CustumGetStrToShow);
    connect(degreePanel_, &DegreePanel::SuggestionsReady, this, &wMain::ShowSuggestedChords);
    connect(degreePanel_, &DegreePanel::DegreeColourChosen, this, &wMain::OnDegreeColourChosen);
    connect(degreePanel_, &DegreePanel::KeyboardBlinkDue, this, &wMain::RepaintKeyboard);

    listBoxTonalite_ = new HVListBox(content);
    listBoxTonalite_->setObjectName(QStringLiteral("keyList"));
    ListSettings(listBoxTonalite_, Strings::kChooseTonality());
    listBoxTonalite_->addItems({"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"});
    Place(listBoxTonalite_, QRect(20, 53, 40, 236), "LT");
    connect(listBoxTonalite_, &HVListBox::Change, this, &wMain::ListBoxTonalite_Change);
    connect(listBoxTonalite_, &HVListBox::SpacePressed, this, [this] { HandleKeyDownEvent(" ", 0); });

    heldNote_ = new HeldNote(
        [this] { return MakeVoice(keyboardPanel_->Instrument()); },
        [this] { return mouseDown_ ? mouseDown_() : QGuiApplication::mouseButtons() != Qt::NoButton; }, this);
    connect(heldNote_, &HeldNote::ended, this, &wMain::OnHeldNoteEnded);
    arpeggio_ = new ArpeggioPlayer(*this, this);
    connect(arpeggio_, &ArpeggioPlayer::started, this, &wMain::ArpeggioStarted);
    connect(arpeggio_, &ArpeggioPlayer::noteMarked, this, &wMain::ArpeggioNoteMarked);
    connect(arpeggio_, &ArpeggioPlayer::noteReleased, this, &wMain::ArpeggioNoteReleased);
    connect(arpeggio_, &ArpeggioPlayer::finished, this, &wMain::ArpeggioFinished);

    keyboardPanel_ = new KeyboardPanel(shell_.prefs(), content);
    keyboardPanel_->setObjectName(QStringLiteral("keyboardPanel"));
    selection_ = new hv::SelectionModel(this);
    keyboardPanel_->ShowSelection(selection_->Current(), selection_->Plan());
    connect(selection_, &hv::SelectionModel::Changed, this, &wMain::OnSelectionChanged);
    connect(keyboardPanel_, &KeyboardPanel::HeldNoteWanted, this,
            [this](int note) { heldNote_->Start(note, keyboardPanel_->Velocity()); });
    connect(keyboardPanel_->TheKeyBoard(), &KeyBoard::KeyReleased, heldNote_, &HeldNote::Release);
    connect(keyboardPanel_, &KeyboardPanel::PlayPressed, this, &wMain::PlayIt);
    connect(keyboardPanel_, &KeyboardPanel::InstrumentChosen, this, &wMain::InstrumentChanged);
    connect(keyboardPanel_, &KeyboardPanel::MarkerModeChosen, this, &wMain::OnMarkerModeChosen);
    connect(keyboardPanel_, &KeyboardPanel::LayoutChosen, this, &wMain::OnLayoutChosen);
    connect(keyboardPanel_, &KeyboardPanel::OctaveCountChosen, this, &wMain::OnOctaveCountChosen);
    connect(keyboardPanel_, &KeyboardPanel::OctaveChosen, this,
            [this](int octave) { selection_->Change([octave](hv::Selection& s) { s.octave = octave; }); });
    // No background of its own: the window shows through the control strip, so a
    // repainted control (the velocity knob) never leaves its old image behind.
    keyboardPanel_->setAutoFillBackground(false);
    keyboardPanel_->setFocusPolicy(Qt::NoFocus);
    Place(keyboardPanel_, QRect(20, 320, 810, 240), "LTRB");

    btnBemol_ = BevelButton<SpellingSide>(content);
    btnBemol_->setObjectName(QStringLiteral("flatSpelling"));
    btnBemol_->setText(QString(QChar(0x266D)));
    btnBemol_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnBemol_->setFont(LucidaFont(11));
    Place(btnBemol_, QRect(41, 28, 20, 20), "LT");
    connect(btnBemol_, &QToolButton::clicked, this, &wMain::BtnBemol_Action);

    btnDiese_ = BevelButton<SpellingSide>(content);
    btnDiese_->setObjectName(QStringLiteral("sharpSpelling"));
    btnDiese_->setText(QString(QChar(0x266F)));
    btnDiese_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnDiese_->setFont(LucidaFont(11));
    btnDiese_->setAutoRaise(true); // the small bevel, unlike the flat button's normal one
    Place(btnDiese_, QRect(20, 28, 20, 20), "LT");
    connect(btnDiese_, &QToolButton::clicked, this, &wMain::BtnDiese_Action);
    // One toggle of two sides: the side in use stays pressed. A group of its own, so that its
    // exclusivity never reaches the marker buttons further down the window.
    auto* spelling = new QButtonGroup(this);
    for (QToolButton* side : {btnDiese_, btnBemol_}) {
        side->setCheckable(true);
        spelling->addButton(side);
    }

    highlightTimer_ = new DegreeHighlightTimer(this);
    highlightTimer_->setInterval(100);
    highlightTimer_->LastHighlightedCell = 0;
    highlightTimer_->CellToHighlight = -1;
    connect(highlightTimer_, &QTimer::timeout, this, &wMain::HighlightTimer_Action);

    resetHVTimer_ = new QTimer(this);
    resetHVTimer_->setInterval(100);
    resetHVTimer_->setSingleShot(true);
    connect(resetHVTimer_, &QTimer::timeout, this, &wMain::ResetHVTimer_Action);

    modeTabs_ = new GradientTabBar(content);
    modeTabs_->setObjectName(QStringLiteral("modeTabs"));
    modeTabs_->Caption = Strings::PScales() + '\r' + Strings::PChords() + '\r' + Strings::PCustom();
    modeTabs_->TextSize = 11;
    modeTabs_->TextFont = QStringLiteral("System");
    modeTabs_->TextColor = 0x000000;
    modeTabs_->TabSelected = 1;
    modeTabs_->StartColor = 0xFFFFFF;
    modeTabs_->EndColor = 0xE6E6E6;
    modeTabs_->Corner = 8;
    modeTabs_->HasBorder = true;
    modeTabs_->BorderColor = 0x808080;
    // The selected tab stands out from the others (over 3:1) whether or not the bar has the
    // focus, its black caption still reading on it (4.9:1).
    modeTabs_->SelectForeColor = 0x7A7A7A;
    modeTabs_->SelectMask = 0x000000;
    modeTabs_->AcceptClick = true;
    Place(modeTabs_, QRect(262, 18, 310, 20), "LT");
    connect(modeTabs_, &GradientTabBar::Action, this, &wMain::ModeTabs_Action);

    updateMsgTimer_ = new QTimer(this);
    updateMsgTimer_->setInterval(100);
    updateMsgTimer_->setSingleShot(true);
    connect(updateMsgTimer_, &QTimer::timeout, this, &wMain::UpdateMsgTimer_Action);

    voicingTimer_ = new QTimer(this);
    voicingTimer_->setInterval(100);
    voicingTimer_->setSingleShot(true);
    connect(voicingTimer_, &QTimer::timeout, this, &wMain::VoicingTimer_Action);

    degreePanel_->raise();
}

// Tab walks the window in reading order: the spelling toggle and the mode tabs, the key list,
// the page's own controls, the degree panel, the keyboard's control strip left to right, then
// what the application adds below the keyboard (the MIDI device bar) as it is read.
void wMain::SetTabOrder()
{
    QList<QWidget*> order{btnDiese_,       btnBemol_, modeTabs_, listBoxTonalite_,   lbGamme_, lbChords_,
                          cbCloseVoicing_, bbl_,      bbr_,      textSuggestedChord_};
    for (int i = 0; i < 12; ++i)
        order << degreePanel_->CBCustom(i);
    order << degreePanel_->PrintButton();
    KeyboardPanel* strip = keyboardPanel_;
    order << strip->PMInstrument() << strip->PMOctave() << strip->LButton() << strip->RButton()
          << strip->PopupMenu1() << strip->PlayButton() << strip->SliderContainer1()->TheSlider()
          << strip->RadioButton1() << strip->RadioButton2() << strip->RadioButton3();
    for (QWidget* w : hv::TabStopsInReadingOrder(content_)) {
        if (!order.contains(w))
            order << w;
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void wMain::Event_Open()
{
    btnDiese_->setFont(QFont(hv::UseLucindaFont(), btnDiese_->font().pointSize()));
    btnBemol_->setFont(QFont(hv::UseLucindaFont(), btnBemol_->font().pointSize()));
    listBoxTonalite_->setFont(QFont(hv::UseLucindaFont(), listBoxTonalite_->font().pointSize()));
    textScales_->setFont(QFont(hv::UseLucindaFont(), textScales_->font().pointSize()));

    shell_.SetWritePrefWhenQuitting(true);
    Pref_FromAppToZQ();

    KeyBoard& k = Keyboard();
    keyboardPanel_->RadioButton1()->setChecked(true);
    selection_->Change([](hv::Selection& s) { s.markerMode = 1; });
    relativeType_ = 0;

    for (auto [list, fill] :
         {std::pair{lbGamme_, Commun::Init_LBGamme()}, std::pair{lbChords_, Commun::Init_LBChords()}}) {
        for (const std::string& row : fill.rows)
            list->addItem(QString::fromStdString(row));
        list->setCurrentRow(fill.selectedRow);
    }

    selection_->Change(
        [](hv::Selection& s) { s.degrees = hv::DegreesFromText(QStringLiteral("1,3,5,6,8,10,12")); });
    tabPanel1_->setCurrentIndex(0);
    // The custom page's ticks stay folded away (and out of Tab's reach) until that page shows.
    SetCBCustom(false);
    listBoxTonalite_->setCurrentRow(0);

    const int layout = shell_.prefs().Pref_HVDIsplay;
    selection_->Change([layout](hv::Selection& s) { s.layout = layout; });
    keyboardPanel_->PopupMenu1()->setCurrentIndex(layout);

    UpdateControls = true;

    tonalityManager_.Tonality_Init();
    RefillKeyList(tonalityManager_.Tonalite_Diese());
    PassNoteNames();

    k.SetDrawingOn(true);

    Place(groupBox1_, QRect(100, 28, width() - 120, 273), "LTR");
    degreePanel_->Redraw();

    PicUtility::SetReadableIcon(bbl_, ProjectPictures::arrow_L());
    PicUtility::SetReadableIcon(bbr_, ProjectPictures::arrow_R());

    if (shell_.prefs().Pref_MD_LoadMidiDeviceOnLaunch)
        shell_.ShowMidiDeviceBar(content_, &k, [this] { return keyboardPanel_->Instrument(); });
    SetTabOrder();
    ApplyAnchors();
}

void wMain::ApplyAnchors()
{
    QWidget* content = content_;
    const int dx = content->width() - kWidth;
    const int dy = content->height() - kHeight;
    // What a window narrower than its content (a small screen) keeps out of view at the right.
    const int hidden = std::max(0, content->width() - scroller_->viewport()->width());
    const int suggestionWidth = textSuggestedChord_ ? textSuggestedChord_->width() : 0;
    for (const Anchored& a : std::as_const(anchored_)) {
        QRect r = a.windowRect;
        if (a.right)
            r.setWidth(r.width() + dx);
        if (a.bottom)
            r.setHeight(r.height() + dy);
        if (a.toView)
            r.setWidth(r.width() - hidden);
        if (a.centred)
            r.translate(hv::Int(dx / 2.0), 0);
        QPoint origin;
        for (QWidget* p = a.widget->parentWidget(); p && p != content; p = p->parentWidget())
            origin += p->pos();
        a.widget->setGeometry(r.translated(-origin));
    }
    if (textSuggestedChord_ && textSuggestedChord_->width() != suggestionWidth)
        FitSuggestionText();
    // Placed once the content has its size, which comes after the window's.
    CentreModeTabs();
}

void wMain::CentreModeTabs()
{
    if (!modeTabs_)
        return;
    const QRect seen = scroller_->VisibleContent();
    modeTabs_->CentreOn(seen.left(), seen.width());
}

void wMain::Event_Resized()
{
    Prefs& p = shell_.prefs();
    // A maximised window's size from before: the next launch opens at it.
    const QSize size = hv::NormalGeometry(this).size();
    p.Pref_WinHeight = size.height();
    p.Pref_WinWidth = size.width();
}
