// A push button that draws itself with a vertical gradient, an outline, a caption, an icon and
// an optional drop-down menu; several caption lines (separated by "\r") make it a segmented bar.
#pragma once

#include "widgets/DrawnControl.h"
#include "widgets/GradientOps.h"
#include "widgets/Picture.h"

#include <QStringList>

class GradiantCanvas13 : public DrawnControl {
    Q_OBJECT
public:
    explicit GradiantCanvas13(QWidget* parent = nullptr);

    unsigned StartColor = 0xFFFFFF;
    unsigned EndColor = 0xE6E6E6;
    // > 0 rounded, 0 square, -1 oval, below -1 no shape. A segmented bar treats <= 0 as square.
    int Corner = 8;
    bool HasBorder = true;
    unsigned BorderColor = 0x808080;
    QString Caption;
    QString TextFont = QStringLiteral("System");
    int TextSize = 0;
    bool TextBold = false;
    bool TextItalic = false;
    bool TextUnderline = false;
    unsigned TextColor = 0x000000;
    Picture Icon;
    // 1 centred, 2 left, 3 right; other values: at the menu arrow's place.
    int IconAlign = 0;
    QString HasMenu;
    QStringList TabMenu;
    int MenuSelected = 0;
    int TabSelected = 1;
    unsigned SelectForeColor = 0xB3B3B3;
    unsigned SelectMask = 0xCCCCCC;
    bool AcceptClick = true;
    int _OffSetRight = 0;

    // Rebuilds the face from the current fields; does not repaint.
    virtual void UpdatePics();

    int NbTab() const { return nbTab_; }
    int NbMenu() const { return nbMenu_; }
    int State() const { return pState_; }
    int TabPressed() const { return tabPressed_; }
    int TextOffset() const { return textOffset_; }
    const QList<int>& TabWidth() const { return tabWidth_; }
    const QList<int>& TabStartPoint() const { return tabStartPoint_; }
    Picture Face() const { return pic_; }

signals:
    void Action();
    void Init();
    void Open();
    void MenuChange();

protected:
    void Event_Open() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_Paint(Graphics& g) override;

    // Shows the menu items at a screen position; returns the chosen item's text, or a null
    // string when the menu was dismissed.
    virtual QString PopUpMenu(const QStringList& items, const QPoint& screenPos);

private:
    void SetState(int value);
    void BuildPicButton();
    void BuildPic(Graphics& g, unsigned lineColor, unsigned textColor, bool maskPass);
    void BuildPicPanel();
    void DrawArrowAndIcon(Graphics& face);
    hv::CaptionStyle CaptionStyle(unsigned colour) const;
    void DisplayMenu(int x, int y);
    int Hit(int x) const;

    int nbTab_ = 0;
    int nbMenu_ = 0;
    int pState_ = 0;
    QStringList tabName_;
    QList<int> tabWidth_;
    QList<int> tabStartPoint_;
    int textOffset_ = 0;
    int buttonHeight_ = 0;
    int tabPressed_ = -1;
    Picture pic_;
};
