// What the gradient button (with its segmented-bar form) and the mode tab bar share: their look
// fields, the caption split into segments and measured, the pressed state, and the rule by which
// a press and the release that follows select a segment.
#pragma once

#include "widgets/DrawnControl.h"
#include "widgets/GradientOps.h"
#include "widgets/Picture.h"

#include <QList>
#include <QString>
#include <QStringList>

class GradientSegments : public DrawnControl {
    Q_OBJECT
public:
    explicit GradientSegments(QWidget* parent = nullptr);

    unsigned StartColor = 0xFFFFFF;
    unsigned EndColor = 0xE6E6E6;
    int Corner = 8;
    bool HasBorder = true;
    unsigned BorderColor = 0x808080;
    // One segment a line; lines are separated by "\r".
    QString Caption;
    QString TextFont = QStringLiteral("System");
    int TextSize = 0;
    bool TextBold = false;
    bool TextItalic = false;
    bool TextUnderline = false;
    unsigned TextColor = 0x000000;
    // Counted from 1. Writing it does not repaint.
    int TabSelected = 1;
    unsigned SelectForeColor = 0xB3B3B3;
    unsigned SelectMask = 0xCCCCCC;
    bool AcceptClick = true;

    int NbTab() const { return nbTab_; }
    int State() const { return pState_; }
    int TabPressed() const { return tabPressed_; }
    int TextOffset() const { return textOffset_; }
    const QList<int>& TabWidth() const { return tabWidth_; }
    const QList<int>& TabStartPoint() const { return tabStartPoint_; }

signals:
    void Init();
    void Action();

protected:
    hv::CaptionStyle CaptionStyle(unsigned colour) const;
    // Splits the caption into its segments and measures them across the control's width, each
    // text in the given widths (one a segment line).
    void MeasureSegments(const QList<int>& textWidths);
    void SplitCaption();
    // The segment under x, counted from 1.
    int Hit(int x) const;
    // 1 pressed, 0 not; a change repaints.
    void SetState(int value);
    // A press inside the bar's active rows on an enabled, clickable control remembers the
    // segment under it; false when the press is refused.
    bool PressSegment(int x, int y);
    // A release over the pressed segment selects it; true when the selection changed.
    bool ReleaseSegment(int x);
    bool InsideBar(int x, int y) const;

    int nbTab_ = 0;
    int buttonHeight_ = 0;
    QStringList tabName_;
    QList<int> tabWidth_;
    QList<int> tabStartPoint_;
    int textOffset_ = 0;
    int pState_ = 0;
    int tabPressed_ = -1;
    Picture pic_;
};
