// The application's pictures, each drawn by a function of its own.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace gen {

using Drawer = std::function<QImage()>;

// File name and drawing function of every picture.
std::vector<std::pair<QString, Drawer>> AllPictures();

// The picture drawn with scale device pixels per picture pixel.
QImage Draw(const Drawer& drawer, int scale);

} // namespace gen
