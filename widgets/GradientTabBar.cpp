/*
 * Prepares the normal, selected, pressed and disabled bars once, then paints by copying slices of
 * them. The selection is not part of the normal picture, so moving it takes a repaint and no
 * rebuild. Segments must be measured before the pictures are built, since the dividers and
 * captions use their positions. Mouse and arrow keys both end in TabSelected and Action.
 */
#include "widgets/GradientTabBar.h"

#include "theory/Numbers.h"
#include "widgets/GradientOps.h"
#include "widgets/Graphics.h"
#include "widgets/SegmentGeometry.h"

#include <QKeyEvent>

GradientTabBar::GradientTabBar(QWidget* parent) : GradientSegments(parent)
{
    // Reached with Tab; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void GradientTabBar::Event_Open()
{
    InitAll();
}

// Init comes last, with the pictures already built, so a handler that changes the look needs
// another InitAll for it to show.
void GradientTabBar::InitAll()
{
    InitDim();
    InitPic();
    emit Init();
}

void GradientTabBar::InitDim()
{
    buttonHeight_ = height();
    SplitCaption();
    if (nbTab_ > 0)
        MeasureSegments(hv::CaptionWidths(tabName_, CaptionStyle(TextColor)));
}

void GradientTabBar::InitPic()
{
    const qreal ratio = devicePixelRatioF();
    const int w = width();
    pic_ = Picture(w, height(), ratio);
    {
        Graphics g(pic_);
        hv::CreateRadiant(g, {buttonHeight_, StartColor, EndColor, Corner});
    }
    _SelectPic = Picture(w, height(), ratio);
    {
        Graphics g(_SelectPic);
        g.SetForeColor(SelectForeColor);
        if (Corner > 0)
            g.FillRoundRect(0, 0, w, buttonHeight_, Corner, Corner);
        else
            g.FillRect(1, 1, w - 2, buttonHeight_ - 2);
        // The selected slice is laid over the normal bar, so it carries its own dividers and
        // captions.
        DrawContour(g);
    }
    auto shapeMask = [&](unsigned grey) {
        Picture mask(w, height(), ratio);
        Graphics g(mask);
        g.SetForeColor(grey);
        hv::DrawShape(g, 0, 0, w, buttonHeight_, std::max(Corner, 0), true);
        return mask;
    };
    // The selection's grey mask lets the normal bar show through, while the normal bar's black one
    // keeps its shape solid.
    _SelectPic.SetMask(shapeMask(SelectMask));
    {
        Graphics g(pic_);
        DrawContour(g);
    }
    pic_.SetTransparent(1);
    pic_.SetMask(shapeMask(0x000000));
    // Both looks are copied from pic_, so they come after its contour, transparency and mask.
    _DisabledPic = hv::MakeDisabledIcon(pic_, w, height());
    _PressedPic = hv::MakePressedIcon(pic_, 0, 0, w, height());
}

void GradientTabBar::DrawContour(Graphics& g)
{
    if (HasBorder) {
        g.SetForeColor(BorderColor);
        hv::DrawShape(g, 0, 0, g.Width(), buttonHeight_, std::max(Corner, 0), false);
        // Indexes count from 0 here: four segments box 1 and 2, which gives all three dividers,
        // while two segments get the line below instead.
        for (int i = 1; i < nbTab_ - 1; ++i)
            g.DrawRect(tabStartPoint_[i], 0, tabWidth_[i] + 1, buttonHeight_);
    }
    if (nbTab_ == 2) {
        g.SetForeColor(BorderColor);
        g.DrawLine(tabWidth_[0], 0, tabWidth_[0], height());
    }
    if (!Caption.isEmpty()) {
        const int y = hv::ApplyCaptionStyle(g, CaptionStyle(TextColor), buttonHeight_);
        int x = 0;
        for (int i = 0; i < nbTab_; ++i) {
            g.DrawString(tabName_[i], x + textOffset_, y);
            x += tabWidth_[i];
        }
    }
}

void GradientTabBar::Event_Paint(Graphics& g)
{
    if (!isEnabled()) {
        g.DrawPicture(_DisabledPic, 0, 0);
        return;
    }
    g.DrawPicture(pic_, 0, 0);
    auto slice = [&](const Picture& from, int tab) {
        // Covers a selection out of range and the -1 that means no segment is pressed.
        if (tab < 1 || tab > nbTab_)
            return;
        const int x0 = tabStartPoint_[tab - 1];
        const int w0 = tabWidth_[tab - 1];
        g.DrawPicture(from, x0, 0, w0, buttonHeight_, x0, 0, w0, buttonHeight_);
    };
    // While a segment is pressed the selection's tint is left out, so only the pressed one stands
    // out.
    if (nbTab_ > 1 && pState_ == 0)
        slice(_SelectPic, TabSelected);
    if (pState_ == 1)
        slice(_PressedPic, tabPressed_);
}

bool GradientTabBar::Event_MouseDown(int x, int y)
{
    if (!PressSegment(x, y))
        return false;
    SetState(1);
    return true;
}

void GradientTabBar::Event_MouseUp(int x, int y)
{
    if (!InsideBar(x, y)) {
        // ReleaseSegment is not reached from here, so the pressed look is cleared by hand and the
        // selection stays.
        SetState(0);
        return;
    }
    // ReleaseSegment stands first so that it runs even for a single segment, which acts on each
    // release inside the bar.
    if (ReleaseSegment(x) || nbTab_ <= 1)
        emit Action();
}

// Two pixels in from the selected segment on each side: one at 50, 40 wide in a bar 24 high, gives
// 52, 2 with size 36 x 20. With no valid selection it is the whole control.
QRect GradientTabBar::FocusFrame() const
{
    if (TabSelected < 1 || TabSelected > nbTab_)
        return rect();
    const auto at = static_cast<qsizetype>(TabSelected - 1);
    return QRect(tabStartPoint_[at], 0, tabWidth_[at], buttonHeight_).adjusted(2, 2, -2, -2);
}

void GradientTabBar::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0 || !AcceptClick) {
        GradientSegments::keyPressEvent(event);
        return;
    }
    // Accepted even at the first and last segment, where nothing moves, so the arrow does not
    // travel on to the parent. The selection stops at the ends and does not wrap.
    event->accept();
    const int tab = TabSelected + step;
    if (tab < 1 || tab > nbTab_)
        return;
    TabSelected = tab;
    // Setting TabSelected does not repaint by itself.
    update();
    emit Action();
}

void GradientTabBar::PanelPlacement()
{
    const QWidget* holder = parentWidget();
    CentreOn(0, holder ? holder->width() : 0);
}

// Only x changes: a bar 300 wide centred in 500 from left 0 moves to 100. The parameter hides the
// widget's own width(), hence this->.
void GradientTabBar::CentreOn(int left, int width)
{
    move(left + hv::Int((width - this->width()) / 2.0), y());
}
