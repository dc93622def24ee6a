// A colour well: shows MyColor with a black edge; a press (or Space and Return once Tab has
// reached it) opens the colour picker seeded with it, a confirmed choice becomes the new
// colour, then MouseDown reaches the holder.
#pragma once

#include "platform/Texts.h"
#include "widgets/DrawnControl.h"

#include <QColor>

namespace ColorCanvasStrings {
HV_TEXT(ColorCanvas, kSelectColor, "Select a color")
}

class ColorCanvas : public DrawnControl {
    Q_OBJECT
public:
    explicit ColorCanvas(QWidget* parent = nullptr);

    // &hRRGGBB. Writing it does not repaint.
    unsigned MyColor = 0x000000;

signals:
    void MouseDown(int x, int y);
    void Open();

protected:
    void Event_Open() override;
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;

    // The modal colour picker: shows colour first and writes the choice into it; true when
    // the user confirms.
    virtual bool SelectColor(QColor& colour, const QString& prompt);
};
