// The main window's mode switch: a row of tabs drawn as one gradient bar with a tinted
// selected tab. Its four looks (normal, selected, pressed, disabled) are built once at opening.
// Formerly NewGradiantTab.
#pragma once

#include "widgets/GradientSegments.h"

class GradientTabBar : public GradientSegments {
    Q_OBJECT
public:
    explicit GradientTabBar(QWidget* parent = nullptr);

    Picture _SelectPic;
    Picture _PressedPic;
    Picture _DisabledPic;

    // Measures the tabs, builds the pictures, then raises Init. Runs once at opening.
    virtual void InitAll();
    virtual void InitDim();
    virtual void InitPic();
    // Centres the bar horizontally in the widget that holds it; moves it only.
    virtual void PanelPlacement();
    // Centres it on the span of its holder from left, width wide (the part of it in view).
    void CentreOn(int left, int width);

    Picture NormalPic() const { return pic_; }

protected:
    void Event_Open() override;
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    QRect FocusFrame() const override;
    // Left and Right choose the tab beside the selected one, as a click on it does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawContour(Graphics& g);
};
