// An empty window that stays on screen behind the launch question about deleting the settings.
#pragma once

#include <QWidget>

class wVoid : public QWidget {
    Q_OBJECT
public:
    explicit wVoid(QWidget* parent = nullptr);
};
