// One marker of the keyboard view: the coloured, titled rectangle that the drawing places on a
// key and shows when the key is one of the degrees to mark.
#pragma once

#include <QColor>
#include <QString>

class Key {
public:
    Key() = default;
    Key(QString name, int x, int y, int width, int height, QColor mycolor)
        : x(x), y(y), width(width), height(height), name(std::move(name)), mycolor(mycolor)
    {
    }

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    QString name;
    QColor mycolor;
    bool Visible = false;
    bool IsWhite = false;
};
