/*
 * Turns the caption into measured segments and tracks a press until its release. Subclasses split
 * before they measure, and set buttonHeight_, which bounds the rows that take clicks.
 */
#include "widgets/GradientSegments.h"

#include "widgets/SegmentGeometry.h"

GradientSegments::GradientSegments(QWidget* parent) : DrawnControl(parent) { }

hv::CaptionStyle GradientSegments::CaptionStyle(unsigned colour) const
{
    return {TextFont, TextSize, TextBold, TextItalic, TextUnderline, colour};
}

void GradientSegments::SplitCaption()
{
    tabName_ = hv::SplitLines(Caption);
    nbTab_ = int(tabName_.size());
}

void GradientSegments::MeasureSegments(const QList<int>& textWidths)
{
    const hv::SegmentGeometry geo = hv::MeasureSegments(textWidths, width());
    tabWidth_ = geo.TabWidth;
    tabStartPoint_ = geo.TabStartPoint;
    textOffset_ = geo.TextOffset;
}

int GradientSegments::Hit(int x) const
{
    return hv::SegmentAt(tabStartPoint_, x);
}

void GradientSegments::SetState(int value)
{
    // Repeated drag events with the same state cause no repaint.
    if (value == pState_)
        return;
    pState_ = value;
    Invalidate(true);
}

// The edges at 0 are outside, and while buttonHeight_ is still 0 nothing is inside.
bool GradientSegments::InsideBar(int x, int y) const
{
    return x > 0 && x < width() && y > 0 && y < buttonHeight_;
}

bool GradientSegments::PressSegment(int x, int y)
{
    if (!isEnabled() || !AcceptClick || !InsideBar(x, y))
        return false;
    tabPressed_ = Hit(x);
    return true;
}

bool GradientSegments::ReleaseSegment(int x)
{
    const int old = TabSelected;
    const int k = Hit(x);
    // Pressing 2 and releasing on 3 leaves the selection alone; releasing on 2 selects it.
    if (k == tabPressed_) {
        TabSelected = k;
        tabPressed_ = -1;
    }
    SetState(0);
    return TabSelected != old;
}
