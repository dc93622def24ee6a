// A push button that draws itself with a vertical gradient, an outline, a caption, an icon and
// an optional drop-down menu; several caption lines (separated by "\r") make it a segmented bar.
// Formerly GradiantCanvas13.
#pragma once

#include "widgets/GradientSegments.h"

// Corner: > 0 rounded, 0 square, -1 oval, below -1 no shape. A segmented bar treats <= 0 as square.
class GradientButton : public GradientSegments {
    Q_OBJECT
public:
    explicit GradientButton(QWidget* parent = nullptr);

    Picture Icon;
    // 1 centred, 2 left, 3 right; other values: at the menu arrow's place.
    int IconAlign = 0;
    QString HasMenu;
    QStringList TabMenu;
    int MenuSelected = 0;
    int _OffSetRight = 0;

    // Rebuilds the face from the current fields; does not repaint.
    virtual void UpdatePics();

    int NbMenu() const { return nbMenu_; }
    Picture Face() const { return pic_; }

signals:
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
    void BuildPicButton();
    void BuildPic(Graphics& g, unsigned lineColor, unsigned textColor, bool maskPass);
    void BuildPicPanel();
    void DrawArrowAndIcon(Graphics& face);
    void DisplayMenu();

    int nbMenu_ = 0;
};
