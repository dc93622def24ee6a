// The main window's mode switch: a row of tabs drawn as one gradient bar with a tinted
// selected tab. Its four looks (normal, selected, pressed, disabled) are built once at opening.
#pragma once

#include "widgets/DrawnControl.h"
#include "widgets/Picture.h"

#include <QStringList>

class NewGradiantTab : public DrawnControl {
    Q_OBJECT
public:
    explicit NewGradiantTab(QWidget* parent = nullptr);

    unsigned StartColor = 0xFFFFFF;
    unsigned EndColor = 0xE6E6E6;
    int Corner = 8;
    bool HasBorder = true;
    unsigned BorderColor = 0x808080;
    // Tab texts separated by "\r".
    QString Caption;
    int TextSize = 0;
    QString TextFont = QStringLiteral("System");
    unsigned TextColor = 0x000000;
    bool TextBold = false;
    bool TextItalic = false;
    bool TextUnderline = false;
    // Counted from 1. Writing it does not repaint.
    int TabSelected = 1;
    unsigned SelectForeColor = 0xB3B3B3;
    unsigned SelectMask = 0xCCCCCC;
    bool AcceptClick = true;

    Picture _SelectPic;
    Picture _PressedPic;
    Picture _DisabledPic;

    // Measures the tabs, builds the pictures, then raises Init. Runs once at opening.
    virtual void InitAll();
    virtual void InitDim();
    virtual void InitPic();
    // Centres the bar horizontally in the widget that holds it; moves it only.
    virtual void PanelPlacement();

    int NbTab() const { return nbTab_; }
    int State() const { return pState_; }
    int TabPressed() const { return tabPressed_; }
    int TextOffset() const { return textOffset_; }
    const QList<int>& TabWidth() const { return tabWidth_; }
    const QList<int>& TabStartPoint() const { return tabStartPoint_; }
    Picture NormalPic() const { return pic_; }

signals:
    void Init();
    void Action();

protected:
    void Event_Open() override;
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;

private:
    void SetState(int value);
    void DrawContour(Graphics& g);
    int Hit(int x) const;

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
