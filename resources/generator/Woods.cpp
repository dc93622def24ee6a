/*
 * Computes wood textures pixel by pixel from hashed coordinates and packs them into one byte
 * array. The hash feeds an interpolated noise, which drawWood combines with one species' colours
 * and grain settings. AllWoods runs this over the table in order, and WoodArchive encodes the
 * results as PNG and scrambles them. Table order matters: it fixes both each texture's salt and
 * its record's index in the archive.
 */
#include "Woods.h"

#include "widgets/WoodScramble.h"

#include <QBuffer>
#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gen {
namespace {

// The noise periods 8, 16 and 32 in drawWood are this width divided by cell widths of 16, 8 and 4.
// They must change together, or the left and right edges no longer meet.
constexpr int kSize = 128;

// Deterministic noise, so that every build draws the same textures.
double hash(int x, int y, int salt)
{
    // Unsigned arithmetic makes negative inputs and overflow wrap in a defined way. The result
    // spans 0 to 1, both ends included.
    std::uint32_t h
        = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

// The slope is zero at 0 and 1, so neighbouring noise cells join without a visible crease.
double smooth(double t)
{
    return t * t * (3 - 2 * t);
}

// Value noise over a lattice of the given cell size, wrapping horizontally.
double noise(double x, double y, int salt, int period)
{
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const double fx = smooth(x - x0);
    const double fy = smooth(y - y0);
    // The second modulo handles negative columns: with period 8, column -1 becomes 7 and column 8
    // becomes 0. Rows don't wrap.
    auto at = [&](int xi, int yi) { return hash(((xi % period) + period) % period, yi, salt); };
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
}

struct Species {
    const char* name;
    QColor light;
    QColor dark;
    // Whole numbers bring the sine back to the same phase after kSize pixels, which a sideways
    // repeat needs.
    double lines; // grain lines across the texture
    double wave; // sideways sway of the grain
    double contrast;
    double pores; // strength of the fine dark flecks
};

// Exactly the eighteen textures the wood selector offers and the settings can name (0 to 17).
const Species kSpecies[] = {
    {"Maple", QColor(236, 214, 172), QColor(200, 168, 118), 14, 3, 0.45, 0.05},
    {"Oak", QColor(206, 170, 116), QColor(140, 100, 56), 10, 5, 0.65, 0.25},
    {"Walnut", QColor(118, 80, 52), QColor(62, 38, 24), 9, 6, 0.7, 0.15},
    {"Cherry", QColor(196, 116, 76), QColor(142, 70, 42), 12, 4, 0.55, 0.06},
    {"Mahogany", QColor(160, 78, 48), QColor(104, 42, 26), 16, 2, 0.5, 0.12},
    {"Rosewood", QColor(120, 58, 42), QColor(52, 22, 18), 18, 7, 0.8, 0.1},
    {"Padauk", QColor(212, 90, 52), QColor(150, 50, 30), 15, 3, 0.5, 0.12},
    {"Ebony", QColor(64, 56, 52), QColor(22, 18, 18), 20, 2, 0.6, 0.03},
    {"Teak", QColor(180, 134, 80), QColor(120, 84, 44), 11, 5, 0.55, 0.18},
    {"Ash", QColor(222, 204, 170), QColor(160, 136, 100), 8, 6, 0.7, 0.22},
    {"Birch", QColor(238, 222, 190), QColor(210, 186, 146), 13, 2, 0.35, 0.04},
    {"Pine", QColor(232, 198, 140), QColor(190, 130, 70), 6, 8, 0.85, 0.02},
    {"Zebrawood", QColor(224, 196, 140), QColor(90, 64, 36), 22, 4, 0.95, 0.02},
    {"Wenge", QColor(100, 76, 58), QColor(40, 28, 22), 24, 3, 0.85, 0.1},
    {"Bubinga", QColor(170, 86, 62), QColor(110, 46, 36), 14, 9, 0.6, 0.06},
    {"Purpleheart", QColor(136, 62, 96), QColor(88, 34, 62), 17, 3, 0.5, 0.08},
    {"Olive", QColor(206, 180, 120), QColor(96, 76, 48), 9, 12, 0.8, 0.03},
    {"Beech", QColor(222, 178, 134), QColor(184, 134, 92), 18, 2, 0.35, 0.14},
};

QColor mix(const QColor& a, const QColor& b, double t)
{
    // Flecks and noise can push t outside 0 to 1. Zebrawood can reach about 1.46, where blue would
    // come out negative.
    t = std::clamp(t, 0.0, 1.0);
    return QColor(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                  int(a.blue() + (b.blue() - a.blue()) * t));
}

QImage drawWood(const Species& sp, int salt)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    for (int y = 0; y < kSize; ++y) {
        // The grain runs top to bottom and sways sideways as it goes down.
        const double sway = sp.wave * (noise(0.5, y / 24.0, salt, 1 << 20) - 0.5) * 2
            + sp.wave * 0.5 * std::sin(y / 17.0 + salt);
        for (int x = 0; x < kSize; ++x) {
            const double gx = x + sway + 6 * (noise(x / 16.0, y / 64.0, salt + 1, 8) - 0.5);
            const double phase = gx / kSize * sp.lines + 0.6 * noise(x / 8.0, y / 40.0, salt + 2, 16);
            // Cubing narrows the dark lines: the midpoint 0.5 drops to 0.125 while the peak stays
            // 1.
            const double ring = std::pow(0.5 + 0.5 * std::sin(phase * 2 * M_PI), 3.0);
            double t = ring * sp.contrast + 0.25 * (noise(x / 4.0, y / 30.0, salt + 3, 32) - 0.5);
            // Integer division gives three rows the same hash, so flecks are three pixels tall.
            // Oak's 0.25 darkens about 7.5% of them.
            if (hash(x, y / 3, salt + 4) < sp.pores * 0.3)
                t += 0.35;
            t += 0.08 * (hash(x, y, salt + 5) - 0.5);
            image.setPixelColor(x, y, mix(sp.light, sp.dark, t));
        }
    }
    return image;
}

QByteArray field(qint64 value)
{
    // Pads with zeros, so 17 becomes 0000000017. A longer number is not cut and would shift
    // everything after it.
    return QByteArray::number(value).rightJustified(10, '0');
}

} // namespace

std::vector<Wood> AllWoods()
{
    std::vector<Wood> woods;
    int salt = 11;
    for (const Species& sp : kSpecies)
        woods.push_back({QString::fromLatin1(sp.name), drawWood(sp, salt++)});
    return woods;
}

QByteArray WoodArchive()
{
    const QByteArray key = QByteArray::fromBase64(QByteArrayLiteral(HV_WOOD_KEY_BASE64));
    const std::vector<Wood> woods = AllWoods();
    // Eighteen woods give 17 here, the last index and not the count.
    QByteArray out = field(qint64(woods.size()) - 1);
    for (const Wood& wood : woods) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        wood.image.save(&buffer, "PNG");
        const QByteArray name = wood.name.toLatin1();
        out += field(name.size()) + name;
        // The length is taken before scrambling, so ScrambleBytes must keep the size for a reader
        // to find the next record.
        out += field(png.size()) + hv::ScrambleBytes(png, key);
    }
    return out;
}

} // namespace gen
