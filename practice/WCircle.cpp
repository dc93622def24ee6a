#include "practice/WCircle.h"

#include "app/AppNotices.h"
#include "app/CircleDraw.h"
#include "app/ToolWindowOwner.h"
#include "app/WindowPlacement.h"
#include "app/WindowPlaces.h"
#include "app/WindowRegistry.h"
#include "platform/GeneralUtilities.h"
#include "platform/ReadableColours.h"
#include "platform/Strings.h"
#include "practice/CircleArrows.h"
#include "practice/MascotCanvas.h"
#include "settings/Prefs.h"
#include "theory/qt/QtText.h"
#include "theory/qt/TonalityHelper.h"
#include "widgets/Graphics.h"
#include "widgets/PopArrow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

constexpr QSize kLabelSize(40, 20);
// The ring labels' texts and the check box's caption, in pixels like the rest of the layout.
constexpr int kSmallTextPixels = 11;
constexpr unsigned kOuterTextColour = 0x191919;
// Grey beside the outer ring, its small letters still reading on the white disc (6.3:1).
constexpr unsigned kRingTextColour = 0x606060;

// Fixed places of the ring labels (left, top), index i at i o'clock.
constexpr std::array<QPoint, 12> kOuter{{{180, 14},
                                         {280, 40},
                                         {340, 100},
                                         {364, 182},
                                         {340, 270},
                                         {280, 340},
                                         {180, 368},
                                         {80, 340},
                                         {25, 265},
                                         {5, 182},
                                         {25, 100},
                                         {80, 40}}};
constexpr std::array<QPoint, 12> kMiddle{{{180, 40},
                                          {246, 61},
                                          {298, 111},
                                          {320, 182},
                                          {299, 261},
                                          {246, 313},
                                          {180, 334},
                                          {111, 313},
                                          {65, 261},
                                          {42, 182},
                                          {64, 111},
                                          {111, 61}}};
constexpr std::array<QPoint, 12> kInner{{{180, 66},
                                         {232, 84},
                                         {264, 126},
                                         {274, 182},
                                         {264, 245},
                                         {232, 281},
                                         {180, 310},
                                         {124, 281},
                                         {96, 245},
                                         {84, 182},
                                         {96, 126},
                                         {124, 84}}};

QPoint RingPlace(const std::array<QPoint, 12>& ring, int index)
{
    return index >= 0 && index < 12 ? ring[static_cast<std::size_t>(index)] : QPoint();
}

void SetTextColour(QWidget* w, unsigned rgb)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, hv::ColorFromRgb(rgb));
    w->setPalette(palette);
}

// The outer ring stands on the window's own colour, which the user or the desktop chooses.
template <typename Labels>
void ColourOuterRing(const Labels& labels, const QColor& window)
{
    const unsigned rgb = hv::RgbFromColor(hv::ReadableOn(hv::ColorFromRgb(kOuterTextColour), window));
    for (QLabel* label : labels)
        SetTextColour(label, rgb);
}

QFont SmallFont()
{
    QFont font = hv::FontNamed(hv::UseLucindaFont(), 0);
    font.setPixelSize(kSmallTextPixels);
    return font;
}

} // namespace

QPoint WCircle::OuterAt(int index)
{
    return RingPlace(kOuter, index);
}

QPoint WCircle::MiddleAt(int index)
{
    return RingPlace(kMiddle, index);
}

QPoint WCircle::InnerAt(int index)
{
    return RingPlace(kInner, index);
}

WCircle::WCircle(const PracticeServices& services, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint),
      services_(services)
{
    setObjectName(QStringLiteral("WCircle"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Strings::CircleWindowTitle());
    setFixedSize(kWidth, kHeight);
    services_.windows.RegisterCircle(this, this);
    CreateControls();
    Event_Open();
    hv::TabInReadingOrder(this);
    connect(&services_.notices, &hv::AppNotices::PreferencesApplied, this, &WCircle::Event_ContentsChanged);
}

WCircle::Ring WCircle::MakeRing(QPoint (*at)(int), const QString& builtText, const QString& name)
{
    Ring ring{};
    for (int i = 0; i < 12; ++i) {
        auto* label = new QLabel(builtText, this);
        label->setObjectName(name + QString::number(i));
        label->setGeometry(QRect(at(i), kLabelSize));
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(false);
        ring[static_cast<std::size_t>(i)] = label;
    }
    return ring;
}

// Later controls lie above earlier ones: the canvases first, every label above them.
void WCircle::CreateControls()
{
    canvaTest_ = new CircleArrows(this);
    canvaTest_->setObjectName(QStringLiteral("directionArrows"));
    canvaTest_->setGeometry(QRect(kArrowsAt, QSize(CircleArrows::kWidth, CircleArrows::kHeight)));
    canvas1_ = new MascotCanvas(this);
    canvas1_->setObjectName(QStringLiteral("mascot"));
    canvas1_->setGeometry(QRect(kMascotAt, QSize(MascotCanvas::kSize, MascotCanvas::kSize)));

    cText_ = MakeRing(&WCircle::OuterAt, QStringLiteral("1"), QStringLiteral("outerRing"));
    minor_ = MakeRing(&WCircle::MiddleAt, QStringLiteral("Em"), QStringLiteral("middleRing"));
    minor_[0]->setText(QStringLiteral("Am"));
    altText_ = MakeRing(&WCircle::InnerAt, QStringLiteral("0"), QStringLiteral("innerRing"));

    checkBoxCircle_ = new QCheckBox(Strings::CBFollowTonality(), this);
    checkBoxCircle_->setObjectName(QStringLiteral("followTonality"));
    checkBoxCircle_->setGeometry(14, 8, 120, 20);
    checkBoxCircle_->setFont(SmallFont());

    popArrow1_ = new PopArrow(this);
    popArrow1_->setObjectName(QStringLiteral("tableArrow"));
    popArrow1_->setGeometry(14, 378, 10, 10);
    popArrow1_->UseBlackColor = true;
    popArrow1_->EnsureOpen();
    connect(popArrow1_, &PopArrow::MouseDown, this, [this] { PopArrow1_MouseDown(); });

    // Below the visible area until the triangle reveals it.
    tonalityHelper1_ = new TonalityHelper(this);
    tonalityHelper1_->setObjectName(QStringLiteral("keySignatureTable"));
    tonalityHelper1_->setGeometry(20, kHeight, 360, TonalityHelper::kHeight);
    tonalityHelper1_->setFocusPolicy(Qt::NoFocus);
    const Prefs& p = services_.prefs;
    tonalityHelper1_->SetAlternateRows(p.Pref_Interface_WithAlternate, p.Pref_Interface_List_Alternate_Color);
}

void WCircle::Event_Open()
{
    const QFont outerFont = hv::FontNamed(hv::UseLucindaFont(), 0);
    for (int i = 0; i < 12; ++i) {
        const auto at = static_cast<std::size_t>(i);
        cText_[at]->setFont(outerFont);
        minor_[at]->setFont(SmallFont());
        altText_[at]->setFont(SmallFont());
        SetTextColour(altText_[at], kRingTextColour);
        SetTextColour(minor_[at], kRingTextColour);
    }
    Event_ContentsChanged();
    checkBoxCircle_->setChecked(true);
    connect(checkBoxCircle_, &QCheckBox::toggled, this, [this] { CheckBoxCircle_Action(); });
    hv::CircleDraw(services_.windows, *this);
}

bool WCircle::FollowsTonality() const
{
    return checkBoxCircle_->isChecked();
}

void WCircle::ShowRingTexts(const hv::CircleRingTexts& texts)
{
    for (std::size_t i = 0; i < cText_.size(); ++i) {
        if (texts.outer[i])
            cText_[i]->setText(hv::ToQString(*texts.outer[i]));
        minor_[i]->setText(hv::ToQString(texts.middle[i]));
        if (texts.inner[i])
            altText_[i]->setText(hv::ToQString(*texts.inner[i]));
    }
}

// Ticked, the rings catch up with the front main window at once; unticked, they stay as they are.
void WCircle::CheckBoxCircle_Action()
{
    hv::CircleDraw(services_.windows, *this);
}

// The triangle has already turned: pointing down reveals the table, pointing right hides it.
void WCircle::PopArrow1_MouseDown()
{
    const bool reveal = popArrow1_->Facing == 1;
    int revealed = 0;
    if (reveal) {
        // The table shows whole where the screen has room beside the main window's title and menu
        // bar and the practice window: the window grows down, or moves up or aside as little as it
        // can. Where there is none, the table is shorter (it scrolls) and the window stays in its
        // column below that bar.
        const QRect frame = hv::FrameOf(this);
        const int frameExtra = frame.height() - geometry().height();
        QList<QRect> occupied;
        if (const QWidget* practice = services_.windows.FrontOf(hv::WindowKind::Practice);
            practice && practice->isVisible())
            occupied << hv::FrameOf(practice);
        const QWidget* owner = hv::ToolOwner(this);
        const hv::Grown grown = hv::GrownPlace(
            frame, frameExtra + kHeight + kTableReveal, frameExtra + kHeight + kSmallestTableReveal,
            hv::AvailableAreaOf(this),
            hv::TitleAndMenuBar(owner ? owner : services_.windows.FrontOf(hv::WindowKind::Main)), occupied);
        revealed = std::clamp(grown.height - frameExtra - kHeight, kSmallestTableReveal, kTableReveal);
        tonalityHelper1_->setFixedHeight(TonalityHelper::kHeight - (kTableReveal - revealed));
        // Moved first, so that the growing window never reaches past the screen's foot.
        hv::MoveFrameTo(this, grown.at);
    }
    setFixedSize(width(), kHeight + revealed);
    // Folded away below the window, the table must not take the focus from Tab.
    tonalityHelper1_->setFocusPolicy(reveal ? Qt::StrongFocus : Qt::NoFocus);
}

void WCircle::Event_ContentsChanged()
{
    const Prefs& p = services_.prefs;
    hv::Win_GetBackGroundColor(this, p.Pref_Interface_WithBackGround,
                               p.Pref_Interface_Window_Background_Color);
    ColourOuterRing(cText_, palette().color(QPalette::Window));
}

void WCircle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Graphics g(painter, width(), height());
    g.SetForeColor(kDiscColour);
    g.FillOval(kDisc.x(), kDisc.y(), kDisc.width(), kDisc.height());
    g.SetForeColor(kDiscBorderColour);
    g.DrawOval(kDisc.x(), kDisc.y(), kDisc.width(), kDisc.height());
}

void WCircle::closeEvent(QCloseEvent* event)
{
    // Only the place is kept: the next window opens folded, the mascot hidden, the box ticked.
    services_.places.WriteWindowPosition(this);
    event->accept();
}
