// A horizontal slider drawn from project pictures: a track composed once at opening and a
// knob chosen by theme (blue or graphite), press state and enabled state.
#pragma once

#include "widgets/DrawnControl.h"
#include "widgets/Picture.h"

#include <QColor>

class CustomSlider : public DrawnControl {
    Q_OBJECT
public:
    explicit CustomSlider(QWidget* parent = nullptr);

    // Knob width used when the knob picture cannot be loaded.
    static constexpr int kDefaultKnobWidth = 12;

    int KnobValue = 0;
    int LargeurKnob = 0;
    int Minimum = 0;
    int Maximum = 0;
    int xoffset = 0;
    int yoffset = 0;
    bool IsDown = false;

    // Writing stores the value and places the knob; it raises no event and does not repaint.
    double Value() const { return mValue_; }
    void SetValue(double value);

    int LastValue() const { return lastValue_; }
    int Theme() const { return theme_; }
    Picture TrackPicture() const { return theBKPic_; }

    virtual void CalcValue();
    virtual void InIt();
    virtual void InitBKPic();
    virtual void CalcKnob();

    // 0 (blue knobs) when the desktop's highlight colour is a blue, else 1 (graphite).
    static int ThemeForHighlight(const QColor& highlight);

signals:
    void ValueChanged(int value);
    void MouseUp();

protected:
    void Event_Open() override;
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void changeEvent(QEvent* event) override;
    // Arrows move by one, Page Up / Page Down by ten, Home and End to the ends.
    void keyPressEvent(QKeyEvent* event) override;

private:
    int maxKnob() const;

    double mValue_ = 0;
    int lastValue_ = 0;
    Picture theBKPic_;
    int theme_ = 0;
};
