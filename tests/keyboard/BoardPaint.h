// Painting a keyboard view off screen the way its paint event does, and keeping the picture
// for people to look at when the run names a folder for it (HV_TEST_OUTPUT).
#pragma once

#include "keyboard/KeyBoard.h"
#include "theory/Numbers.h"

#include <QDir>
#include <QImage>
#include <QPainter>

inline void PaintBoard(KeyBoard& board, qreal ratio = 1.0)
{
    QImage target(hv::Int(board.width() * ratio), hv::Int(board.height() * ratio),
                  QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    QPainter painter(&target);
    board.MyRefresh(painter);
}

inline void SaveBoardForReview(const KeyBoard& board, const QString& name)
{
    const QString folder = qEnvironmentVariable("HV_TEST_OUTPUT");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        board.OffPic().save(folder + QStringLiteral("/keyboard_") + name + QStringLiteral(".png"));
}
