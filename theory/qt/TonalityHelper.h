// The read-only key-signature table of the circle-of-fifths window: 17 rows of keys, relative
// minors and accidentals under a heading row. It fills itself when made and never changes;
// a click on a heading does not sort it. Tab leaves it; the arrows move within it.
#pragma once

#include <QColor>
#include <QTableWidget>

class TonalityHelper : public QTableWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 254;
    static constexpr int kKeyColumnWidth = 65;
    // The layout is in pixels, so is the text: 11 at one pixel a point keeps "F♯ Minor" within 65.
    static constexpr int kTextSize = 11;

    explicit TonalityHelper(QWidget* parent = nullptr);

    // Row colouring of the settings: with alternate on, even rows get the colour and the others
    // white; with it off every row is white.
    void SetAlternateRows(bool withAlternate, const QColor& alternateColor);

    // The colour a row's cells are filled with under the current setting.
    QColor RowBackground(int row) const;

private:
    void Fill();

    bool withAlternate_ = false;
    QColor alternateColor_;
};
