// One degree cell of the panel: a 35 x 30 white square with a dark frame and its text
// centred on 33 pixels, and the 3-pixel highlight frame when it is marked.
#pragma once

#include <QWidget>

class DegreePanel;

class NoteCell : public QWidget {
    Q_OBJECT

public:
    NoteCell(int index, DegreePanel* panel);

    int Index() const { return index_; }
    // The highlight frame is shown for a chosen note (kept until the cell is painted plain)
    // or for the note being played (decided again at every paint).
    bool Framed() const { return framed_ || played_; }
    void SetFramed(bool framed);
    void SetPlayed(bool played) { played_ = played; }

    // Draws the cell plain with text, then the highlight frame when framed.
    void DrawCell(QPainter& g, const QString& text) const;

    // x of a text of width w: (33 - w) / 2, truncated.
    static int TextX(int textWidth);

signals:
    void Pressed(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int index_;
    DegreePanel* panel_;
    bool framed_ = false;
    bool played_ = false;
};
