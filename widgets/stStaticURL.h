// A label that behaves like a link: blue and underlined, red while hovered or pressed; a
// release inside opens URL (or the label's text when URL is empty) in the desktop's browser.
// Tab reaches it, and Space or Return then opens it as the click does, once however long held.
#pragma once

#include <QLabel>

class stStaticURL : public QLabel {
    Q_OBJECT
public:
    explicit stStaticURL(QWidget* parent = nullptr);

    QString URL;

    // Only web and mail addresses are ever handed to the desktop.
    static bool IsOpenableAddress(const QString& address);

    void EnsureOpen();
    QColor TextColor() const { return colour_; }

protected:
    // Hands an address to the desktop's default handler when it is an openable one.
    void ShowURL(const QString& address);
    virtual void OpenAddress(const QUrl& url);

    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetTextColor(QColor colour);

    QColor colour_;
    bool opened_ = false;
};
