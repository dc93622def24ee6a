// Lets a test drive code that shows modal message boxes to its end.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

// Answers every modal message box that comes up, pressing the button with the given caption
// (or Escape), and keeps the texts it saw.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(QString button = {}) : button_(std::move(button))
    {
        connect(&timer_, &QTimer::timeout, this, &DialogAnswerer::Poll);
        timer_.start(10);
    }
    QStringList texts;

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        texts << box->text();
        for (QAbstractButton* b : box->buttons()) {
            if (!button_.isEmpty() && b->text() == button_) {
                b->click();
                return;
            }
        }
        box->reject();
    }
    QString button_;
    QTimer timer_;
};
