// Building the main window: its own properties, its controls at their design places with
// their anchors, and the opening that completes it.
#include "mainwindow/wMain.h"

#include "degrees/MyContainer.h"
#include "keyboard/HVContainer.h"
#include "keyboard/KeyBoard.h"
#include "mainwindow/HVListBox.h"
#include "mainwindow/HeldNote.h"
#include "mainwindow/MainWindowShell.h"
#include "mainwindow/MenuBar1.h"
#include "platform/GeneralUtilities.h"
#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "settings/Prefs.h"
#include "theory/Commun.h"
#include "theory/ListFillers.h"
#include "theory/Numbers.h"
#include "widgets/NewGradiantTab.h"
#include "widgets/PicUtility.h"
#include "widgets/ProjectPictures.h"
#include "widgets/UpdateTimer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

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
    label->setStyleSheet("color: black; background: transparent;");
}

QToolButton* BevelButton(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCheckable(false);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
}

QIcon ButtonIcon(const Picture& pic)
{
    return QIcon(QPixmap::fromImage(PicUtility::BuildButtonPic_16(pic).Composed()));
}

} // namespace

wMain::wMain(MainWindowShell& shell, QWidget* parent)
    : QMainWindow(parent), m_shell(shell)
{
    Layout();
    CreateControls();
    Event_Open();
}

wMain::~wMain()
{
    StopEverything();
}

KeyBoard& wMain::Keyboard() const
{
    return *m_theHVContainer->TheKeyBoard();
}

void wMain::Layout()
{
    setObjectName("wMain");
    setWindowTitle(HVStrings::kMainWindowTitle());
    setMenuBar(MenuBar1::Instance().MakeMenuBar(this));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QWidget(this);
    content->setObjectName("content");
    content->setMinimumSize(kWidth, kHeight);
    content->setMaximumSize(32000, 32000);
    content->setAutoFillBackground(true);
    setCentralWidget(content);
    // The layout gives the content its size only when the window shows; controls anchored to
    // its right and bottom edges (the MIDI device bar) are placed before that.
    content->resize(kWidth, kHeight);
    m_backColor = hv::RgbColor(0xD3EBFC);
    hv::Win_GetBackGroundColor(content, true, m_backColor);
    // The design size is the content's; the menu bar comes on top of it.
    const int menuHeight = menuBar()->sizeHint().height();
    setMinimumSize(kWidth, kHeight + menuHeight);
    resize(kWidth, kHeight + menuHeight);
}

void wMain::Place(QWidget* w, const QRect& windowRect, const char* anchors)
{
    const QString a = QString::fromLatin1(anchors);
    const Anchored entry{w, windowRect, a.contains('R'), a.contains('B'), !a.contains('L') && !a.contains('R')};
    const auto same = std::find_if(m_anchored.begin(), m_anchored.end(), [w](const Anchored& x) { return x.widget == w; });
    if (same != m_anchored.end())
        *same = entry;
    else
        m_anchored.append(entry);
    QPoint origin;
    for (QWidget* p = w->parentWidget(); p && p != centralWidget(); p = p->parentWidget())
        origin += p->pos();
    w->setGeometry(windowRect.translated(-origin));
}

void wMain::CreateControls()
{
    QWidget* content = centralWidget();

    m_groupBox1 = new QGroupBox(content);
    m_groupBox1->setFont(SystemFont(0));
    Place(m_groupBox1, QRect(18, 4, 46, 14), "LTR");

    m_tabPanel1 = new QStackedWidget(content);
    Place(m_tabPanel1, QRect(100, 32, 730, 266), "LTR");
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget;
        page->setAttribute(Qt::WA_TranslucentBackground);
        m_tabPanel1->addWidget(page);
    }
    m_tabPanel1->setCurrentIndex(0);
    connect(m_tabPanel1, &QStackedWidget::currentChanged, this, &wMain::TabPanel1_Change);
    QWidget* page0 = m_tabPanel1->widget(0);
    QWidget* page1 = m_tabPanel1->widget(1);
    QWidget* page2 = m_tabPanel1->widget(2);
    const auto onPage = [](const QRect& r) { return r.translated(-kTabPanelOrigin); };

    m_lbGamme = new HVListBox(page0);
    ListSettings(m_lbGamme, Strings::kChooseScale());
    m_lbGamme->setGeometry(onPage(QRect(116, 53, 170, 236)));
    connect(m_lbGamme, &HVListBox::Change, this, &wMain::LBGamme_Change);
    connect(m_lbGamme, &HVListBox::SpacePressed, this, [this] { HandleKeyDownEvent(" ", 0); });

    m_lbChords = new HVListBox(page1);
    ListSettings(m_lbChords, Strings::kChooseChord());
    m_lbChords->setGeometry(onPage(QRect(116, 53, 170, 236)));
    connect(m_lbChords, &HVListBox::Change, this, &wMain::LBChords_Change);
    connect(m_lbChords, &HVListBox::SpacePressed, this, [this] { HandleKeyDownEvent(" ", 0); });

    m_stScales = new QLabel(Strings::RelativeDiatonicText(), page1);
    LabelSettings(m_stScales, 11);
    m_stScales->setGeometry(onPage(QRect(307, 159, 150, 20)));

    m_textScales = new QLabel(page1);
    LabelSettings(m_textScales, 11);
    m_textScales->setFont(LucidaFont(11));
    m_textScales->setGeometry(onPage(QRect(467, 159, 100, 20)));

    m_textSuggestedChord = new QLabel(page2);
    LabelSettings(m_textSuggestedChord, 11);
    m_textSuggestedChord->setWordWrap(true);
    m_textSuggestedChord->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Place(m_textSuggestedChord, QRect(440, 103, 371, 70), "LTR");

    m_stSuggestedChord = new QLabel(Strings::SuggestedChord(), page2);
    LabelSettings(m_stSuggestedChord, 11);
    m_stSuggestedChord->setWordWrap(true);
    m_stSuggestedChord->setGeometry(onPage(QRect(307, 103, 120, 20)));
    m_stSuggestedChord->hide();

    m_groupBox2 = new QGroupBox(QStringLiteral("Voicing"), page1);
    m_groupBox2->setFont(SystemFont(11));
    m_groupBox2->setGeometry(onPage(QRect(307, 54, 187, 94)));
    const auto inGroup2 = [](const QRect& r) { return r.translated(-kGroupBox2Origin); };

    m_cbCloseVoicing = new QCheckBox(HVStrings::kCloseVoicing(), m_groupBox2);
    m_cbCloseVoicing->setFont(SystemFont(11));
    m_cbCloseVoicing->setGeometry(inGroup2(QRect(324, 79, 153, 20)));
    m_cbCloseVoicing->setChecked(false);
    m_cbCloseVoicing->setFocusPolicy(Qt::StrongFocus);
    connect(m_cbCloseVoicing, &QCheckBox::clicked, this, &wMain::CBCloseVoicing_Action);

    m_bbl = BevelButton(m_groupBox2);
    m_bbl->setToolTip(HVStrings::kRotate());
    m_bbl->setGeometry(inGroup2(QRect(324, 116, 22, 22)));
    connect(m_bbl, &QToolButton::clicked, this, &wMain::BBL_Action);

    m_bbr = BevelButton(m_groupBox2);
    m_bbr->setToolTip(HVStrings::kRotate());
    m_bbr->setGeometry(inGroup2(QRect(361, 116, 22, 22)));
    connect(m_bbr, &QToolButton::clicked, this, &wMain::BBR_Action);

    // The degree panel stays a child of the window, above the page panel, so that its cells
    // get their clicks; it keeps its place under the group box that frames it.
    m_container1 = new MyContainer(static_cast<DegreePanelHost&>(*this), content);
    Place(m_container1, QRect(307, 187, 500, 115), "T");

    m_listBoxTonalite = new HVListBox(content);
    ListSettings(m_listBoxTonalite, Strings::kChooseTonality());
    m_listBoxTonalite->addItems({"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"});
    Place(m_listBoxTonalite, QRect(20, 53, 40, 236), "LT");
    connect(m_listBoxTonalite, &HVListBox::Change, this, &wMain::ListBoxTonalite_Change);
    connect(m_listBoxTonalite, &HVListBox::SpacePressed, this, [this] { HandleKeyDownEvent(" ", 0); });

    m_threadPlay = new HeldNote(
        [this] { return MakeVoice(Keyboard().Instrument); },
        [this] { return m_mouseDown ? m_mouseDown() : QGuiApplication::mouseButtons() != Qt::NoButton; }, this);
    connect(m_threadPlay, &HeldNote::ended, this, &wMain::OnHeldNoteEnded);
    m_diatonicThread = new ArpeggioPlayer(*this, this);

    m_theHVContainer = new HVContainer(m_shell.prefs(), content);
    m_theHVContainer->SetHost(this);
    connect(m_theHVContainer->TheKeyBoard(), &KeyBoard::MouseUp, m_threadPlay, &HeldNote::Release);
    // No background of its own: the window shows through the control strip, so a
    // repainted control (the velocity knob) never leaves its old image behind.
    m_theHVContainer->setAutoFillBackground(false);
    m_theHVContainer->setFocusPolicy(Qt::NoFocus);
    Place(m_theHVContainer, QRect(20, 320, 810, 240), "LTRB");

    m_btnBemol = BevelButton(content);
    m_btnBemol->setText(QString(QChar(0x266D)));
    m_btnBemol->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_btnBemol->setFont(LucidaFont(11));
    Place(m_btnBemol, QRect(41, 28, 20, 20), "LT");
    connect(m_btnBemol, &QToolButton::clicked, this, &wMain::BtnBemol_Action);

    m_btnDiese = BevelButton(content);
    m_btnDiese->setText(QString(QChar(0x266F)));
    m_btnDiese->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_btnDiese->setFont(LucidaFont(11));
    m_btnDiese->setAutoRaise(true); // the small bevel, unlike the flat button's normal one
    Place(m_btnDiese, QRect(20, 28, 20, 20), "LT");
    connect(m_btnDiese, &QToolButton::clicked, this, &wMain::BtnDiese_Action);

    m_theUpdateTimer = new UpdateTimer(this);
    m_theUpdateTimer->setInterval(100);
    m_theUpdateTimer->PreviousInvalRect = 0;
    m_theUpdateTimer->RectToInval = -1;
    connect(m_theUpdateTimer, &QTimer::timeout, this, &wMain::TheUpdateTimer_Action);

    m_resetHVTimer = new QTimer(this);
    m_resetHVTimer->setInterval(100);
    m_resetHVTimer->setSingleShot(true);
    connect(m_resetHVTimer, &QTimer::timeout, this, &wMain::ResetHVTimer_Action);

    m_gradiantCanvas1 = new NewGradiantTab(content);
    m_gradiantCanvas1->Caption = Strings::PScales() + '\r' + Strings::PChords() + '\r' + Strings::PCustom();
    m_gradiantCanvas1->TextSize = 11;
    m_gradiantCanvas1->TextFont = QStringLiteral("System");
    m_gradiantCanvas1->TextColor = 0x000000;
    m_gradiantCanvas1->TabSelected = 1;
    m_gradiantCanvas1->StartColor = 0xFFFFFF;
    m_gradiantCanvas1->EndColor = 0xE6E6E6;
    m_gradiantCanvas1->Corner = 8;
    m_gradiantCanvas1->HasBorder = true;
    m_gradiantCanvas1->BorderColor = 0x808080;
    m_gradiantCanvas1->SelectForeColor = 0xB3B3B3;
    m_gradiantCanvas1->SelectMask = 0xCCCCCC;
    m_gradiantCanvas1->AcceptClick = true;
    m_gradiantCanvas1->setFocusPolicy(Qt::NoFocus);
    Place(m_gradiantCanvas1, QRect(262, 18, 310, 20), "LT");
    connect(m_gradiantCanvas1, &NewGradiantTab::Action, this, &wMain::GradiantCanvas1_Action);

    m_updateMsgTimer = new QTimer(this);
    m_updateMsgTimer->setInterval(100);
    m_updateMsgTimer->setSingleShot(true);
    connect(m_updateMsgTimer, &QTimer::timeout, this, &wMain::UpdateMsgTimer_Action);

    m_voicingTimer = new QTimer(this);
    m_voicingTimer->setInterval(100);
    m_voicingTimer->setSingleShot(true);
    connect(m_voicingTimer, &QTimer::timeout, this, &wMain::VoicingTimer_Action);

    m_container1->raise();
}

void wMain::Event_Open()
{
    m_btnDiese->setFont(QFont(hv::UseLucindaFont(), m_btnDiese->font().pointSize()));
    m_btnBemol->setFont(QFont(hv::UseLucindaFont(), m_btnBemol->font().pointSize()));
    m_listBoxTonalite->setFont(QFont(hv::UseLucindaFont(), m_listBoxTonalite->font().pointSize()));
    m_textScales->setFont(QFont(hv::UseLucindaFont(), m_textScales->font().pointSize()));

    m_shell.SetWritePrefWhenQuitting(true);
    Pref_FromAppToZQ();

    KeyBoard& k = Keyboard();
    m_theHVContainer->RadioButton1()->setChecked(true);
    k.Note_Degree_Order = 1;
    k.RelativeType = 0;

    for (auto [list, fill] : {std::pair{m_lbGamme, Commun::Init_LBGamme()}, std::pair{m_lbChords, Commun::Init_LBChords()}}) {
        for (const std::string& row : fill.rows)
            list->addItem(QString::fromStdString(row));
        list->setCurrentRow(fill.selectedRow);
    }

    k.StrToShow = QStringLiteral("1,3,5,6,8,10,12");
    m_tabPanel1->setCurrentIndex(0);
    m_listBoxTonalite->setCurrentRow(0);

    k.Affichage = m_shell.prefs().Pref_HVDIsplay;
    m_theHVContainer->PopupMenu1()->setCurrentIndex(m_shell.prefs().Pref_HVDIsplay);

    UpdateControls = true;

    m_tonalityManager.Tonality_Init();
    RefillKeyList(m_tonalityManager.Tonalite_Diese());

    k.DrawingOn = true;

    Place(m_groupBox1, QRect(100, 28, width() - 120, 273), "LTR");
    m_container1->Redraw();

    m_bbl->setIcon(ButtonIcon(ProjectPictures::arrow_L()));
    m_bbr->setIcon(ButtonIcon(ProjectPictures::arrow_R()));

    if (m_shell.prefs().Pref_MD_LoadMidiDeviceOnLaunch)
        m_shell.ShowMidiDeviceBar(centralWidget(), &k, [this] { return Keyboard().Instrument; });
    ApplyAnchors();
}

void wMain::ApplyAnchors()
{
    QWidget* content = centralWidget();
    const int dx = content->width() - kWidth;
    const int dy = content->height() - kHeight;
    for (const Anchored& a : std::as_const(m_anchored)) {
        QRect r = a.windowRect;
        if (a.right)
            r.setWidth(r.width() + dx);
        if (a.bottom)
            r.setHeight(r.height() + dy);
        if (a.centred)
            r.translate(hv::Int(dx / 2.0), 0);
        QPoint origin;
        for (QWidget* p = a.widget->parentWidget(); p && p != content; p = p->parentWidget())
            origin += p->pos();
        a.widget->setGeometry(r.translated(-origin));
    }
}

void wMain::Event_Resized()
{
    Prefs& p = m_shell.prefs();
    p.Pref_WinHeight = height();
    p.Pref_WinWidth = width();
    m_gradiantCanvas1->PanelPlacement();
    Keyboard().Z_FullRefresh = true;
    m_gradiantCanvas1->update();
}
