// hv_write_soundfont PATH FRAMES: writes a silent soundfont of one looped sample of FRAMES frames
// (a hole in the file), for the tests that launch the real executable with a large font.
#include "SilentSoundFont.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hv_write_soundfont PATH FRAMES\n");
        return 2;
    }
    const unsigned long frames = std::strtoul(argv[2], nullptr, 10);
    // The sample data's size in bytes is a 32-bit field.
    if (frames < 16 || frames > 0x7fffffffUL) {
        std::fprintf(stderr, "hv_write_soundfont: FRAMES must be 16 to 2147483647\n");
        return 2;
    }
    return hv::test::WriteSilentSoundFont(QString::fromLocal8Bit(argv[1]), quint32(frames)).isEmpty() ? 1 : 0;
}
