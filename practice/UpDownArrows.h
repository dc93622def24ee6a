// A pair of small arrow buttons, one step up and one step down; it never takes the focus, so
// the field it steps keeps it, and Up and Down in that field step as the arrows do.
#pragma once

#include <QWidget>

class QToolButton;

class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

    // Up and Down pressed in field step as the arrows do, held ones at the keyboard's repeat.
    void StepFromKeysOf(QWidget* field);

signals:
    void Up();
    void Down();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};
