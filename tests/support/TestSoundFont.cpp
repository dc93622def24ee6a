#include "TestSoundFont.h"

#include <QByteArray>
#include <QFile>

namespace {

QByteArray Le(quint32 value, int bytes)
{
    // Little-endian; bytes past the fourth are zero.
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes && i < 4; ++i)
        out[i] = char((value >> (8 * i)) & 0xff);
    return out;
}

QByteArray Chunk(const char* id, const QByteArray& data)
{
    return QByteArray(id, 4) + Le(quint32(data.size()), 4) + data;
}

QByteArray Name(const char* name)
{
    QByteArray out(name);
    out.resize(20, '\0');
    return out;
}

} // namespace

namespace hv::test {

QString WriteTestSoundFont(const QString& path, quint32 frames, SampleFill fill)
{
    // The file's size is a 32-bit field, the headers included.
    if (frames < 16 || frames > kMaxTestSoundFontFrames)
        return {};
    const QByteArray info = Chunk("ifil", Le(2, 2) + Le(1, 2)) + Chunk("INAM", QByteArray("Test\0\0", 6));
    const QByteArray pdta = QByteArray("pdta")
        + Chunk("phdr",
                Name("Piano") + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0, 12) // preset 0, bank 0, bag 0
                    + Name("EOP") + Le(0, 2) + Le(0, 2) + Le(1, 2) + Le(0, 12))
        + Chunk("pbag", Le(0, 2) + Le(0, 2) + Le(1, 2) + Le(0, 2)) + Chunk("pmod", Le(0, 10))
        + Chunk("pgen", Le(41, 2) + Le(0, 2) + Le(0, 4)) // instrument 0
        + Chunk("inst", Name("Sine") + Le(0, 2) + Name("EOI") + Le(1, 2))
        + Chunk("ibag", Le(0, 2) + Le(0, 2) + Le(1, 2) + Le(0, 2)) + Chunk("imod", Le(0, 10))
        + Chunk("igen", Le(53, 2) + Le(0, 2) + Le(0, 4)) // sample 0
        + Chunk("shdr",
                Name("Silence") + Le(0, 4) + Le(frames, 4) + Le(8, 4) + Le(frames - 8, 4) + Le(44100, 4)
                    + Le(60, 1) + Le(0, 1) + Le(0, 2) + Le(1, 2) + Name("EOS") + Le(0, 26));
    const quint32 smplBytes = frames * 2;
    const QByteArray infoList = QByteArray("LIST") + Le(quint32(info.size() + 4), 4) + "INFO" + info;
    const QByteArray sdtaHead
        = QByteArray("LIST") + Le(smplBytes + 12, 4) + "sdta" + "smpl" + Le(smplBytes, 4);
    const QByteArray pdtaList = QByteArray("LIST") + Le(quint32(pdta.size()), 4) + pdta;
    const quint32 riffSize
        = 4 + quint32(infoList.size() + sdtaHead.size()) + smplBytes + quint32(pdtaList.size());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QByteArray("RIFF") + Le(riffSize, 4) + "sfbk" + infoList + sdtaHead);
    if (fill == SampleFill::Silent) {
        file.seek(file.pos() + smplBytes);
    } else {
        QByteArray piece;
        quint32 phase = 0;
        for (quint32 written = 0; written < frames;) {
            piece.clear();
            for (int i = 0; i < 65536 && written < frames; ++i, ++written) {
                // A sawtooth whose step grows with the frame number, in a quarter of full scale.
                phase += 64 + (written >> 10) % 512;
                piece += Le(quint32(qint16(phase & 0x3fff) - 0x2000) & 0xffff, 2);
            }
            if (file.write(piece) != piece.size())
                return {};
        }
    }
    if (file.write(pdtaList) != pdtaList.size())
        return {};
    return path;
}

} // namespace hv::test
