// The two curved arrows inside the circle of fifths: "Fifths" turning clockwise on the right,
// "Fourths" turning counter-clockwise on the left. A click on them does nothing.
#pragma once

#include "widgets/DrawnControl.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>

class CircleArrows : public DrawnControl {
    Q_OBJECT
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 60;

    explicit CircleArrows(QWidget* parent = nullptr);

    // The colour of the heads and the texts: a dark tinge of the desktop's highlight colour.
    static QColor TingeColour(const QPalette& palette);

    // Where the two captions are drawn (their text boxes, baseline at kCaptionBaseline) and in
    // which font: each on its side of the centre, apart from the other, inside the arrows; the
    // font is made smaller where the desktop's is too wide for that.
    static constexpr int kCaptionBaseline = 40;
    struct Captions {
        QFont font;
        QRect fourths;
        QRect fifths;
    };
    static Captions CaptionPlaces();

protected:
    void Event_Paint(Graphics& g) override;
};
