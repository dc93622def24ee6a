// Draws the application's pictures and the wood-texture archive at build time.
// Usage: hv_picture_generator <output folder>
// Every picture is drawn here with QPainter; icon bodies avoid pure white because button
// faces show pure white as transparent.
#include "Pictures.h"
#include "Woods.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace {

bool save(const QImage& image, const QDir& dir, const QString& name)
{
    QSaveFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dir.filePath(name)));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Painting needs a GUI application; the build machine may have no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // Each picture at its own size, and twice as dense for high-density screens ("@2x").
    for (const auto& [name, draw] : gen::AllPictures()) {
        QString dense = name;
        dense.insert(dense.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
        if (!save(gen::Draw(draw, 1), dir, name) || !save(gen::Draw(draw, 2), dir, dense))
            return 1;
    }

    QSaveFile archive(dir.filePath(QStringLiteral("PBlob")));
    if (!archive.open(QIODevice::WriteOnly) || archive.write(gen::WoodArchive()) < 0 || !archive.commit()) {
        std::fprintf(stderr, "cannot write the wood archive\n");
        return 1;
    }
    return 0;
}
