// Draws the application's pictures and the wood-texture archive at build time.
// Usage: hv_picture_generator <output folder> [icon size...]
// Each icon size N gives the application icon harmovia-N.png; harmovia.svg is its scalable form.
// Every picture is drawn here with QPainter; icon bodies avoid pure white because button
// faces show pure white as transparent.
#include "AppIcon.h"
#include "Pictures.h"
#include "Woods.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace {

bool write(const QByteArray& content, const QDir& dir, const QString& name)
{
    QSaveFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dir.filePath(name)));
        return false;
    }
    return true;
}

bool save(const QImage& image, const QDir& dir, const QString& name)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        std::fprintf(stderr, "cannot encode %s\n", qPrintable(name));
        return false;
    }
    return write(png, dir, name);
}

} // namespace

int main(int argc, char* argv[])
{
    // Painting needs a GUI application; the build machine may have no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [icon size...]\n", argv[0]);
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

    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QByteArray(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", argv[i]);
            return 2;
        }
        if (!save(gen::PaintAppIcon(size), dir, QStringLiteral("harmovia-%1.png").arg(size)))
            return 1;
    }
    if (!write(gen::AppIconSvg(), dir, QStringLiteral("harmovia.svg")))
        return 1;

    return write(gen::WoodArchive(), dir, QStringLiteral("PBlob")) ? 0 : 1;
}
