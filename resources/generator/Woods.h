// Procedurally drawn wood textures with vertical grain, packed into the texture archive.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace gen {

struct Wood {
    QString name;
    QImage image;
};

std::vector<Wood> AllWoods();

// The archive: a 10-byte decimal index of the last record, then per record a 10-byte name
// length, the name, a 10-byte data length and the scrambled PNG bytes.
QByteArray WoodArchive();

} // namespace gen
