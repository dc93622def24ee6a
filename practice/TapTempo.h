// The tap pad's measurement: the times of the latest 26 taps, newest first, and the average
// tempo over their intervals, rounded to a whole number of beats per minute.
#pragma once

#include <QList>
#include <QString>

class TapTempo {
public:
    static constexpr int kMaxTaps = 26;

    // One tap at the moment ms (any monotonic clock in milliseconds). Returns true when it
    // yields a measurement (from the second held tap on).
    bool Tap(double ms);
    // Forgets the taps; the measured tempo goes back to 0.
    void Reset();

    // Beats per minute of the held taps (a whole number), 0 until two taps are held.
    double Moyenne() const { return moyenne_; }
    // Intervals between the held taps at the last tap.
    int Tot() const { return tot_; }
    // Tap times, newest first.
    const QList<double>& TabTime() const { return tabTime_; }

    // The pad's tempo line: "BPM : " followed by the tempo, padded with blanks after the colon
    // so that one, two and three digits end alike.
    static QString TempoLine(double moyenne);
    // The text that fixes where the tempo line starts, whatever its digits.
    static QString ReferenceLine();
    // The tempo as plain decimal text ("120", "0").
    static QString TempoText(double moyenne);

private:
    QList<double> tabTime_;
    double moyenne_ = 0.0;
    int tot_ = 0;
};
