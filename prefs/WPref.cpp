// The dialog's frame, its page switch with the height bounce, OK, Cancel and activation.
// The General, Update and Metronome pages are in WPrefPages.cpp.
#include "prefs/WPref.h"

#include "platform/GeneralUtilities.h"
#include "platform/ScreenFit.h"
#include "platform/Strings.h"
#include "prefs/KeyboardPrefsPage.h"
#include "prefs/PageHeights.h"
#include "prefs/PrefControls.h"
#include "prefs/PrefTexts.h"
#include "prefs/ToolbarPref.h"
#include "settings/Prefs.h"
#include "widgets/CocoaToolBar.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>

namespace {
constexpr int kPagePanelHeight = 505;
// OK and Cancel keep these distances to the content's bottom and right edges.
constexpr int kButtonBottomGap = 12;
constexpr int kOkRightGap = 20;
constexpr int kCancelLeftOfOk = 40;
constexpr QSize kButtonSize(100, 20);
// Below content that scrolls, OK and Cancel stand in a row of their own, as far from its
// scroll bar as from the dialog's bottom.
constexpr int kButtonRowHeight = kButtonBottomGap + kButtonSize.height() + kButtonBottomGap;
} // namespace

WPref::WPref(const PrefServices& services, QWidget* parent) : QDialog(parent), services_(services)
{
    setObjectName(QStringLiteral("WPref"));
    setWindowTitle(Strings::kPrefWindowTitle());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    QFont f = QGuiApplication::font();
    f.setPixelSize(hv::prefs::kTextPixels);
    setFont(f);
    CreateControls();
    SetContentHeight(kHeight);
    hv::FitOnScreenChange(this, [this] { SetContentHeight(content_->height()); });
    Event_Open();
    // Tab goes as the dialog is read: the page buttons, the page shown (column by column where
    // it has two), then Cancel and OK as they stand.
    hv::TabInReadingOrder(this);
}

WPref::~WPref() = default;

void WPref::CreateControls()
{
    sheet_ = new QWidget;
    toolbar_ = new ToolbarPref(sheet_);
    content_ = new QWidget(sheet_);
    scroller_ = new hv::ContentScroller(sheet_, this);
    pagePanel1_ = new QStackedWidget(content_);
    pagePanel1_->setObjectName(QStringLiteral("PagePanel1"));
    pagePanel1_->setGeometry(0, 0, kWidth, kPagePanelHeight);

    auto* keyboardHolder = new QWidget;
    keyboardPage_ = new KeyboardPrefsPage(*this, services_, keyboardHolder);
    keyboardPage_->setGeometry(0, 0, KeyboardPrefsPage::kWidth, KeyboardPrefsPage::kHeight);
    // Panel order: Keyboard, General, Update, Metronome (the page table's indices).
    pagePanel1_->addWidget(keyboardHolder);
    pagePanel1_->addWidget(CreateGeneralPage());
    pagePanel1_->addWidget(CreateUpdatePage());
    pagePanel1_->addWidget(CreateMetronomePage());
    pagePanel1_->setCurrentIndex(0);

    timer1_ = new QTimer(this);
    timer1_->setInterval(hv::kFirstTickMs);
    timer1_->setTimerType(Qt::PreciseTimer);

    // The dialog's own children, not the content's: where the content scrolls, they do not.
    btnOK_ = new QPushButton(PrefTexts::kOK(), this);
    btnOK_->setObjectName(QStringLiteral("okButton"));
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(Strings::MCancel(), this);
    btnCancel_->setObjectName(QStringLiteral("cancelButton"));

    connect(toolbar_, &ToolbarPref::Action, this, &WPref::MyToolbarPref_Action);
    // The next and previous page from the keyboard, as in other tabbed dialogs.
    const auto pageKeys = [this](std::initializer_list<QKeySequence> keys, int step) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, this, [this, step] {
                if (QAction* page = toolbar_->Neighbour(step))
                    page->trigger();
            });
        }
    };
    pageKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    pageKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
             -1);
    connect(timer1_, &QTimer::timeout, this, &WPref::Timer1_Action);
    connect(btnOK_, &QPushButton::clicked, this, &WPref::BtnOK_Action);
    connect(btnCancel_, &QPushButton::clicked, this, &WPref::BtnCancel_Action);
}

WPref::State WPref::Inside() const
{
    return {selectedPref_, content_->height(), *timer1_};
}

void WPref::SetContentHeight(int height)
{
    const int toolbarHeight = toolbar_->sizeHint().height();
    toolbar_->setGeometry(0, 0, kWidth, toolbarHeight);
    content_->setGeometry(0, toolbarHeight, kWidth, height);
    const QSize design(kWidth, toolbarHeight + height);
    sheet_->setFixedSize(design);
    // The whole dialog where the screen has room for it, OK and Cancel over the content's foot
    // as designed. Where it has not, the content scrolls above a row that holds them, so that a
    // mouse finds them without scrolling.
    const QSize room = hv::RoomOnScreen(this);
    if (!room.isValid() || (design.width() <= room.width() && design.height() <= room.height())) {
        scroller_->setGeometry(QRect(QPoint(), design));
        setFixedSize(design);
    } else {
        const int bar
            = design.width() > room.width() ? scroller_->horizontalScrollBar()->sizeHint().height() : 0;
        const QSize size = (design + QSize(0, bar + kButtonRowHeight)).boundedTo(room);
        scroller_->setGeometry(0, 0, size.width(), size.height() - kButtonRowHeight);
        setFixedSize(size);
    }
    scroller_->FitScrollBars();
    const int top = this->height() - kButtonBottomGap - kButtonSize.height();
    const int okLeft = this->width() - kOkRightGap - kButtonSize.width();
    btnOK_->setGeometry(QRect(QPoint(okLeft, top), kButtonSize));
    btnCancel_->setGeometry(QRect(QPoint(okLeft - kCancelLeftOfOk - kButtonSize.width(), top), kButtonSize));
    btnOK_->raise();
    btnCancel_->raise();
}

void WPref::Event_Open()
{
    checkBox1_->setChecked(services_.prefs.Pref_AutoUpdate);
    const QDateTime& lastCheck = services_.prefs.Pref_LastDayCheck;
    if (lastCheck.isValid())
        staticText1_->setText(Strings::SLastCheck()
                              + QLocale::system().toString(lastCheck, QLocale::ShortFormat));
    cbWinColorOn_->setChecked(services_.prefs.Pref_Interface_WithBackGround);
    cbListColorOn_->setChecked(services_.prefs.Pref_Interface_WithAlternate);
    if (services_.runningFromAppStore) {
        // No update check in such a build: its page cannot be reached.
        toolbar_->Remove(7);
        toolbar_->Remove(6);
    }
    FillMetronomePage();
    selectedPref_ = QStringLiteral("Keyboard");
    toolbar_->Item(0)->setChecked(true);
    if (CocoaToolBar::showsToolbarButton(this))
        CocoaToolBar::showsToolbarButton(this, false);
}

void WPref::MyToolbarPref_Action(const QString& itemName)
{
    if (itemName == selectedPref_)
        return;
    Bouncer = 0;
    if (const hv::PrefPage* page = hv::FindPrefPage(itemName)) {
        pagePanel1_->setCurrentIndex(page->index);
        SetContentHeight(page->height);
        TheNextHeight = page->height;
        timer1_->start();
    }
    selectedPref_ = itemName;
}

void WPref::Timer1_Action()
{
    const hv::BounceTick tick = hv::HeightBounceTick(Bouncer, TheNextHeight);
    Bouncer = tick.bouncer;
    TheNextHeight = tick.nextHeight;
    if (tick.slowPeriod && timer1_->interval() != hv::kLaterTickMs)
        timer1_->setInterval(hv::kLaterTickMs);
    if (tick.height)
        SetContentHeight(*tick.height);
    if (tick.stop)
        timer1_->stop();
}

void WPref::BtnOK_Action()
{
    ButtonPushed = 1;
    accept();
}

void WPref::BtnCancel_Action()
{
    ButtonPushed = 0;
    reject();
}

void WPref::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateControls = true;
}
