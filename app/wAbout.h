// The About window: product name, what it is for, the icon, the version, the copyright notice
// and a link to the maker's home page. Modal; a click anywhere on it closes it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class stStaticURL;

class wAbout : public QDialog {
    Q_OBJECT
public:
    explicit wAbout(QWidget* parent = nullptr);

    // The maker's home page (a build setting).
    static QString HomePage();

    // Centres a new About window on front (when there is one) and shows it modally.
    static void ShowCentredOn(QWidget* front);

    QLabel* StaticText1 = nullptr; // copyright
    QLabel* StaticText2 = nullptr; // product name
    QLabel* StaticText4 = nullptr; // version line
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QWidget* PictAbout = nullptr;
    QLabel* StaticText7 = nullptr;
    QPushButton* BevelButton1 = nullptr;
    stStaticURL* StHomePage = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Modal, it blocks the menu bar's Close: Ctrl+W is taken here.
    void keyPressEvent(QKeyEvent* event) override;
};
