// The circle-of-fifths window: a floating window with three rings of twelve labels on a white
// disc (major keys outside, their relative minors, their key signatures inside), the two
// direction arrows, the mascot square, the "Follow Tonality" box and, revealed by the
// disclosure triangle, the key-signature table. The rings are written from the front main
// window through the window registry (hv::CircleDraw); the window only shows them.
#pragma once

#include "app/CircleView.h"
#include "practice/PracticeServices.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>

class CircleArrows;
class MascotCanvas;
class PopArrow;
class QCheckBox;
class QLabel;
class TonalityHelper;

class WCircle : public QWidget, public CircleView {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 400;
    // How much taller the window grows to show the key-signature table below the disc.
    static constexpr int kTableReveal = 272;
    // The least of it shown on a screen too small for the whole table: a few rows, which scroll.
    static constexpr int kSmallestTableReveal = 120;
    static constexpr QRect kDisc{40, 40, 320, 320};
    static constexpr unsigned kDiscColour = 0xFFFFFF;
    static constexpr unsigned kDiscBorderColour = 0x7F7F7F;
    static constexpr QPoint kArrowsAt{120, 121};
    static constexpr QPoint kMascotAt{150, 185};

    // Top-left of the 40 x 20 label at a ring position, index 0 at 12 o'clock, clockwise.
    static QPoint OuterAt(int index);
    static QPoint MiddleAt(int index);
    static QPoint InnerAt(int index);

    // Builds the window hidden and opens it: the rings are filled for the front main window.
    explicit WCircle(const PracticeServices& services, QWidget* parent = nullptr);

    // CircleView.
    bool FollowsTonality() const override;
    void ShowRingTexts(const hv::CircleRingTexts& texts) override;

    // The settings changed: the window takes the background setting again.
    void Event_ContentsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    using Ring = std::array<QLabel*, 12>;

    void CreateControls();
    void Event_Open();
    void CheckBoxCircle_Action();
    void PopArrow1_MouseDown();
    // Twelve labels named name0 to name11, index 0 at 12 o'clock.
    Ring MakeRing(QPoint (*at)(int), const QString& builtText, const QString& name);

    PracticeServices services_;
    Ring cText_{};
    Ring minor_{};
    Ring altText_{};
    CircleArrows* canvaTest_ = nullptr;
    MascotCanvas* canvas1_ = nullptr;
    QCheckBox* checkBoxCircle_ = nullptr;
    PopArrow* popArrow1_ = nullptr;
    TonalityHelper* tonalityHelper1_ = nullptr;
};
