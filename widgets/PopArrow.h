// A disclosure triangle: points right (Facing 0, folded) or down (Facing 1, shown) and flips at
// every press before the holder hears of it.
#pragma once

#include "widgets/DrawnControl.h"

class PopArrow : public DrawnControl {
    Q_OBJECT
public:
    explicit PopArrow(QWidget* parent = nullptr);

    // 0 right, 1 down, other values draw nothing. Opening sets it to 0.
    int Facing = 0;
    bool UseBlackColor = true;

signals:
    // Raised after the flip; Facing holds the new direction.
    void MouseDown(int x, int y);

protected:
    void Event_Open() override;
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
};
