// The square below the arrows of the circle of fifths: a click shows the mascot scaled into it,
// the next hides it again. Without a mascot picture the square stays white.
#pragma once

#include "widgets/DrawnControl.h"

class MascotCanvas : public DrawnControl {
    Q_OBJECT
public:
    static constexpr int kSize = 100;

    explicit MascotCanvas(QWidget* parent = nullptr);

    // True while the mascot is shown; every new square starts hidden.
    bool PindleOn = false;

protected:
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
};
