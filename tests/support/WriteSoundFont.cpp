// hv_write_soundfont PATH FRAMES: writes a silent soundfont of one looped sample of FRAMES frames
// (a hole in the file), for the tests that launch the real executable with a large font.
#include "TestSoundFont.h"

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
    if (frames < 16 || frames > hv::test::kMaxTestSoundFontFrames) {
        std::fprintf(stderr, "hv_write_soundfont: FRAMES must be 16 to %u\n",
                     hv::test::kMaxTestSoundFontFrames);
        return 2;
    }
    return hv::test::WriteTestSoundFont(QString::fromLocal8Bit(argv[1]), quint32(frames)).isEmpty() ? 1 : 0;
}
