// A one-line status label: black small text inside a white one-pixel frame, over an optional
// backdrop picture. Every write of Text repaints.
#pragma once

#include "widgets/DrawnControl.h"
#include "widgets/Picture.h"

class LabelCanvas : public DrawnControl {
    Q_OBJECT
public:
    explicit LabelCanvas(QWidget* parent = nullptr);

    QString Text() const { return mText_; }
    void SetText(const QString& text);

    // Drawn behind the label's own painting.
    void SetBackdrop(const Picture& backdrop) { backdrop_ = backdrop; }

    // Baseline of the line: centres the line box and sits 2 pixels above its bottom.
    static int Baseline(int textHeight, int height);

protected:
    void Event_Paint(Graphics& g) override;

private:
    QString mText_;
    Picture backdrop_;
};
