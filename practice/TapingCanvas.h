// The tap pad: each press is one tap (Space or Return once Tab has reached it); the pad shows
// two lines of invitation and the average tempo of the latest taps after "BPM : ".
#pragma once

#include "practice/TapTempo.h"
#include "widgets/DrawnControl.h"

#include <QElapsedTimer>
#include <QRect>

class TapingCanvas : public DrawnControl {
    Q_OBJECT
public:
    explicit TapingCanvas(QWidget* parent = nullptr);

    // Where the two lines of invitation stand, above the tempo line.
    static constexpr QRect kHintArea{4, 6, 222, 40};

    const TapTempo& Taps() const { return taps_; }
    double Moyenne() const { return taps_.Moyenne(); }

    // One tap at the moment ms of the pad's clock (presses come here with the current time);
    // true, and a redraw, when it yields a measurement.
    bool TapAt(double ms);
    // Empties the measurement and redraws.
    void ResetTime();

signals:
    // A tap that yields a measurement, with the press position.
    void MouseDown(int x, int y);

protected:
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;

private:
    TapTempo taps_;
    QElapsedTimer clock_;
};
