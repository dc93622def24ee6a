// The two curved arrows inside the circle of fifths: "Fifths" turning clockwise on the right,
// "Fourths" turning counter-clockwise on the left. A click on them does nothing.
#pragma once

#include "widgets/DrawnControl.h"

#include <QColor>
#include <QPalette>

class CircleArrows : public DrawnControl {
    Q_OBJECT
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 60;

    explicit CircleArrows(QWidget* parent = nullptr);

    // The colour of the heads and the texts: a dark tinge of the desktop's highlight colour.
    static QColor TingeColour(const QPalette& palette);

protected:
    void Event_Paint(Graphics& g) override;
};
