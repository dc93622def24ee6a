/*
 * Keeps the finished face in pic_ and paints from it, so the gradient, outline and caption are
 * drawn again only when something rebuilds them. Opening splits and measures the caption first,
 * because the segmented face is laid out from those numbers. A press remembers its segment, a drag
 * switches the pressed look on and off, and a release settles the selection. The pressed and
 * disabled looks are derived from pic_ at paint time.
 */
#include "widgets/GradientButton.h"

#include "theory/Numbers.h"
#include "widgets/GradientOps.h"
#include "widgets/Graphics.h"
#include "widgets/ProjectPictures.h"
#include "widgets/SegmentGeometry.h"

#include <QMenu>

GradientButton::GradientButton(QWidget* parent) : GradientSegments(parent) { }

// Init goes out before any field is read, so a directly connected handler can still set the
// caption, menu or colours for this first build.
void GradientButton::Event_Open()
{
    emit Init();
    buttonHeight_ = height();
    if (!HasMenu.isEmpty()) {
        TabMenu = hv::SplitLines(HasMenu);
        nbMenu_ = int(TabMenu.size());
    }
    SplitCaption();
    if (nbTab_ > 0) // measured in the control's own font, as the control stands
        MeasureSegments(hv::TextWidths(tabName_, font()));
    UpdatePics();
    Invalidate(true);
    emit Open();
}

// Works with the segments and text offset as last measured by Event_Open; it splits and measures
// nothing itself.
void GradientButton::UpdatePics()
{
    if (nbTab_ > 1)
        BuildPicPanel();
    else
        BuildPicButton();
}

bool GradientButton::Event_MouseDown(int x, int y)
{
    if (!PressSegment(x, y))
        return false;
    // With a menu the whole gesture ends here: the state stays 1 while DisplayMenu waits for a
    // choice, then returns to 0, and no Action is emitted.
    if (!HasMenu.isEmpty()) {
        SetState(1);
        DisplayMenu();
        SetState(0);
        return false;
    }
    SetState(1);
    return true;
}

// The remembered segment is left alone, so sliding off it lifts the pressed look and sliding back
// restores it.
void GradientButton::Event_MouseDrag(int x, int y)
{
    if (x > 0 && x < width() && y > 0 && y < height())
        SetState(Hit(x) == tabPressed_ ? 1 : 0);
    else
        SetState(0);
}

void GradientButton::Event_MouseUp(int x, int y)
{
    if (!isEnabled() || !InsideBar(x, y))
        return;
    // Called before the segment count is tested, because it also clears the pressed state that a
    // plain button needs cleared. A plain button then acts on each release inside it, a segmented
    // bar only when the selection moved.
    const bool changed = ReleaseSegment(x);
    if (nbTab_ <= 1) {
        emit Action();
    } else if (changed) {
        // The selected segment's tint is part of pic_, so the face is rebuilt before listeners
        // hear of the change.
        BuildPicPanel();
        emit Action();
    }
}

QString GradientButton::PopUpMenu(const QStringList& items, const QPoint& screenPos)
{
    QMenu menu(this);
    for (const QString& item : items)
        menu.addAction(item);
    const QAction* chosen = menu.exec(screenPos);
    return chosen ? chosen->text() : QString();
}

void GradientButton::DisplayMenu()
{
    if (nbMenu_ <= 0)
        return;
    // The control's left edge, 3 pixels below its bottom edge, whether a click or a key opened it.
    const QString chosen = PopUpMenu(TabMenu, mapToGlobal(QPoint(0, height() + 3)));
    // A dismissed menu leaves -1 and sends no MenuChange.
    if (chosen.isNull()) {
        MenuSelected = -1;
        return;
    }
    // The index counts from 0, and of two items with the same text the first is reported.
    MenuSelected = int(TabMenu.indexOf(chosen));
    emit MenuChange();
}

void GradientButton::Event_Paint(Graphics& g)
{
    if (pic_.isNull())
        return;
    if (pState_ == 1) {
        const Picture pressed = hv::MakePressedIcon(pic_, 0, 0, width(), height());
        if (nbTab_ <= 1) {
            // The pressed picture is one column narrower than the control: the 0 passed for toX
            // becomes width() - 1.
            g.DrawPicture(pressed, 0, 0);
        } else if (tabPressed_ >= 1 && tabPressed_ <= nbTab_) {
            const int x0 = tabStartPoint_[tabPressed_ - 1];
            const int w0 = tabWidth_[tabPressed_ - 1];
            g.DrawPicture(pressed, x0, 0, w0, buttonHeight_, x0, 0, w0, buttonHeight_);
        }
        return;
    }
    if (!isEnabled())
        g.DrawPicture(hv::MakeDisabledIcon(pic_, width(), height()), 0, 0);
    else
        g.DrawPicture(pic_, 0, 0);
}

// Draws the same shape and caption twice, in colour on the face and then in black on the mask, so
// that the mask matches what was painted. buttonHeight_ is set first because BuildPic reads it.
void GradientButton::BuildPicButton()
{
    pic_ = Picture(width(), height(), devicePixelRatioF());
    buttonHeight_ = height();
    {
        Graphics g(pic_);
        hv::CreateRadiant(g, {buttonHeight_, StartColor, EndColor, Corner});
        BuildPic(g, BorderColor, TextColor, false);
    }
    pic_.SetTransparent(1);
    Picture mask(width(), height(), devicePixelRatioF());
    {
        Graphics g(mask);
        BuildPic(g, 0x000000, 0x000000, true);
    }
    pic_.SetMask(mask);
}

void GradientButton::DrawArrowAndIcon(Graphics& face)
{
    int ax = 0, ay = 0;
    const Picture arrow = ProjectPictures::DownArrow();
    if (!HasMenu.isEmpty() && !arrow.isNull()) {
        // On a 100 x 30 button the 7 x 4 arrow lands at 89, 21, leaving 4 pixels to its right and
        // 5 below.
        ax = width() - 11;
        ay = height() - 9;
        face.DrawPicture(arrow, ax, ay, 7, 4, 0, 0, arrow.Width(), arrow.Height());
    }
    if (Icon.isNull())
        return;
    // Without an arrow this is 0, 0, so an icon with no alignment of its own goes to the top left
    // corner.
    int ix = ax, iy = ay;
    switch (IconAlign) {
    case 1:
        ix = hv::Int((width() - Icon.Width()) / 2.0);
        iy = hv::Int((height() - Icon.Height()) / 2.0);
        break;
    case 2:
        ix = 3;
        iy = hv::Int((height() - Icon.Height()) / 2.0);
        break;
    case 3:
        ix = width() - Icon.Width() - 2;
        iy = hv::Int((height() - Icon.Height()) / 2.0);
        break;
    default:
        break;
    }
    face.DrawPicture(Icon, ix, iy);
}

void GradientButton::BuildPic(Graphics& g, unsigned lineColor, unsigned textColor, bool maskPass)
{
    // The arrow and the icon go on the face in both passes, never on the mask.
    if (maskPass) {
        // By the mask pass the face already carries its outline and caption, so the arrow and icon
        // are drawn a second time, now on top of them.
        Graphics face(pic_);
        DrawArrowAndIcon(face);
    } else {
        DrawArrowAndIcon(g);
    }
    // A 100 x 30 face passes 99 x 29 to DrawShape, the same in both passes, so outline and mask
    // agree.
    const int w = g.Width() - 1;
    const int h = buttonHeight_ - 1;
    if (HasBorder) {
        g.SetForeColor(lineColor);
        hv::DrawShape(g, 0, 0, w, h, Corner, maskPass);
    } else if (maskPass) {
        // With no outline the mask still needs the solid shape, or only the caption would be
        // marked on it.
        hv::DrawShape(g, 0, 0, w, h, Corner, true);
    }
    if (!Caption.isEmpty()) {
        const int y = hv::ApplyCaptionStyle(g, CaptionStyle(textColor), buttonHeight_);
        g.DrawString(Caption, textOffset_, y);
    }
}

void GradientButton::BuildPicPanel()
{
    const qreal ratio = devicePixelRatioF();
    pic_ = Picture(width(), height(), ratio);
    buttonHeight_ = height();
    Graphics gp(pic_);
    const int w = gp.Width();
    hv::CreateRadiant(gp, {buttonHeight_, StartColor, EndColor, Corner});

    // The tint covers the whole bar and only the selected segment's slice is copied, so rounded
    // corners show at the bar's ends and not at inner segments. It goes on before the dividers and
    // captions, which therefore stay on top.
    Picture overlay(width(), height(), ratio);
    {
        Graphics o(overlay);
        o.SetForeColor(SelectForeColor);
        if (Corner > 0)
            o.FillRoundRect(0, 0, w, buttonHeight_, Corner, Corner);
        else
            o.FillRect(1, 1, w - 2, buttonHeight_ - 2);
    }
    Picture overlayMask(width(), height(), ratio);
    {
        Graphics om(overlayMask);
        // This grey sets how strongly the tint covers the gradient: the darker it is, the less
        // shows through.
        om.SetForeColor(SelectMask);
        hv::DrawShape(om, 0, 0, w, buttonHeight_, std::max(Corner, 0), true);
    }
    overlay.SetMask(overlayMask);
    if (TabSelected >= 1 && TabSelected <= nbTab_) {
        const int x0 = tabStartPoint_[TabSelected - 1];
        const int w0 = tabWidth_[TabSelected - 1];
        gp.DrawPicture(overlay, x0, 0, w0, buttonHeight_, x0, 0, w0, buttonHeight_);
    }

    if (HasBorder) {
        gp.SetForeColor(BorderColor);
        hv::DrawShape(gp, 0, 0, w, buttonHeight_, std::max(Corner, 0), false);
        // Boxing only the inner segments is enough: with four, the boxes of 2 and 3 give all three
        // dividers.
        for (int i = 2; i <= nbTab_ - 1; ++i)
            gp.DrawRect(tabStartPoint_[i - 1], 0, tabWidth_[i - 1] + 1, buttonHeight_);
    }
    // Two segments have no inner one to box, so their divider is a line of its own, drawn even
    // without an outline.
    if (nbTab_ == 2) {
        gp.SetForeColor(BorderColor);
        gp.DrawLine(tabWidth_[0], 0, tabWidth_[0], height());
    }
    if (!Caption.isEmpty()) {
        const int y = hv::ApplyCaptionStyle(gp, CaptionStyle(TextColor), buttonHeight_);
        // Each text starts the same offset into its segment: widths 40 and 60 with offset 5 put
        // the first three texts at 5, 45 and 105.
        int x = textOffset_;
        for (int i = 0; i < nbTab_; ++i) {
            gp.DrawString(tabName_[i], x, y);
            x += tabWidth_[i];
        }
    }
    pic_.SetTransparent(1);
    Picture mask(width(), height(), ratio);
    {
        Graphics m(mask);
        hv::DrawShape(m, 0, 0, w, buttonHeight_, std::max(Corner, 0), true);
    }
    pic_.SetMask(mask);
}
