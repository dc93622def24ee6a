// A degree's colour swatch: a 35 x 30 rectangle filled with the degree's colour, with a
// one-pixel border and the degree's number inside.
#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

class DegreeSwatch : public QWidget {
    Q_OBJECT

public:
    DegreeSwatch(int degree, QWidget* parent);

    int Degree() const { return degree_; }
    QColor FillColor() const { return fill_; }
    void SetFillColor(const QColor& colour);
    void SetBorderColor(const QColor& colour);
    QLabel* NumberLabel() const { return number_; }

signals:
    void Pressed(int degree);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int degree_;
    QColor fill_ = QColor(0xFF, 0xFF, 0xFF);
    QColor border_ = QColor(0, 0, 0);
    QLabel* number_;
};
