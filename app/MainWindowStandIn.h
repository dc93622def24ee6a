// The first main window while no real one is registered with the application: a plain
// document window with the main window's title, size and minimum size.
#pragma once

#include <QWidget>

class MainWindowStandIn : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowStandIn(QWidget* parent = nullptr);
};
