// The launch's soundfont load begun before the engine exists: the engine takes the loaded font
// over, and a load that is cancelled (the engine or the process goes) ends at once.
#include "sound/SoundFontHeadStart.h"

#include "SoundTestSupport.h"

#include "sound/NotePlayer.h"

#include <QByteArray>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fluidsynth.h>
#include <memory>
#include <optional>

using hv::test::RenderPeak;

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

// A soundfont of one preset, one instrument and one mono sample of frames silent frames. The
// sample data is a hole in the file: a large font costs no disk.
QString WriteSoundFont(const QString& path, quint32 frames)
{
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
    file.seek(file.pos() + smplBytes);
    file.write(pdtaList);
    return path;
}

// A synthesiser of the test's own that takes the loaded fonts.
struct TakingSynth {
    std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings{new_fluid_settings(),
                                                                            delete_fluid_settings};
    std::unique_ptr<fluid_synth_t, void (*)(fluid_synth_t*)> synth{new_fluid_synth(settings.get()),
                                                                   delete_fluid_synth};
};

TEST(SoundFontHeadStart, ACancelledLoadEndsAtOnceAndHandsBackNoFont)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TakingSynth taking;
    fluid_synth_t* synth = taking.synth.get();
    // The same font small, loaded to its end: the file is one FluidSynth takes.
    const QString small = WriteSoundFont(dir.filePath(QStringLiteral("small.sf2")), 4096);
    hv::StartSoundFontLoad(small);
    EXPECT_EQ(hv::TakeSoundFont(synth, dir.filePath(QStringLiteral("other.sf2"))), std::nullopt);
    const std::optional<int> id = hv::TakeSoundFont(synth, small);
    ASSERT_TRUE(id.has_value());
    EXPECT_GE(*id, 0);
    EXPECT_EQ(fluid_synth_sfcount(synth), 1);

    // 512 MB of samples: read to its end it takes seconds; cancelled, its first
    // piece, and the font is not handed over.
    const QString large = WriteSoundFont(dir.filePath(QStringLiteral("large.sf2")), 256u << 20);
    hv::StartSoundFontLoad(large);
    hv::CancelSoundFontLoad();
    EXPECT_EQ(hv::TakeSoundFont(synth, large), -1);
    EXPECT_EQ(fluid_synth_sfcount(synth), 1);
    EXPECT_EQ(hv::TakeSoundFont(synth, large), std::nullopt);
}

TEST(SoundFontHeadStart, SamplesHeldForTheWindowAreReadWhenAskedForOrGiveWayToACancel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TakingSynth taking;
    fluid_synth_t* synth = taking.synth.get();
    // 32 MB of samples: a read of its own, as the launch's font has.
    const QString path = WriteSoundFont(dir.filePath(QStringLiteral("held.sf2")), 16u << 20);
    hv::StartSoundFontLoad(path, hv::ReadSamples::WhenAsked);
    hv::ReadSoundFontSamples();
    const std::optional<int> id = hv::TakeSoundFont(synth, path);
    ASSERT_TRUE(id.has_value());
    EXPECT_GE(*id, 0);

    // Never asked for (the process goes before its window is shown): the cancel lets it go.
    hv::StartSoundFontLoad(path, hv::ReadSamples::WhenAsked);
    hv::CancelSoundFontLoad();
    EXPECT_EQ(hv::TakeSoundFont(synth, path), -1);
    EXPECT_EQ(fluid_synth_sfcount(synth), 1);

    // Never asked for by a launch that goes on without a window: read after a while all the same.
    // (Another file: FluidSynth shares the samples of a file it holds already without a read.)
    const QString other = WriteSoundFont(dir.filePath(QStringLiteral("unasked.sf2")), 16u << 20);
    hv::StartSoundFontLoad(other, hv::ReadSamples::WhenAsked);
    const std::optional<int> unasked = hv::TakeSoundFont(synth, other);
    ASSERT_TRUE(unasked.has_value());
    EXPECT_GE(*unasked, 0);
}

// The kernel's transparent huge pages for memory that asks for them: "always" or "madvise".
bool HugePagesOnRequest()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!setting.open(QIODevice::ReadOnly))
        return false;
    const QByteArray modes = setting.readAll();
    return modes.contains("[always]") || modes.contains("[madvise]");
}

qint64 AnonHugePagesKb()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("AnonHugePages:"))
            return line.mid(14).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

TEST(SoundFontHeadStart, ALargeFontsSamplesAreReadIntoHugePages)
{
    if (!HugePagesOnRequest() || AnonHugePagesKb() < 0)
        GTEST_SKIP() << "no transparent huge pages on request here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TakingSynth taking;
    fluid_synth_t* synth = taking.synth.get();
    // 64 MB of samples: 4 KB pages would take 16,000 page faults to fill.
    const QString path = WriteSoundFont(dir.filePath(QStringLiteral("large.sf2")), 32u << 20);
    const qint64 before = AnonHugePagesKb();
    hv::StartSoundFontLoad(path);
    const std::optional<int> id = hv::TakeSoundFont(synth, path);
    ASSERT_TRUE(id.has_value());
    ASSERT_GE(*id, 0);
    // Most of it (the kernel may fall back to small pages where it has no huge page free).
    EXPECT_GE(AnonHugePagesKb() - before, 32 * 1024);
}

TEST(SoundFontHeadStart, TheEngineTakesTheFontBegunBeforeItAndPlaysItAsItsOwn)
{
    const QString path = SoundEngine::FindSoundFont();
    if (path.isEmpty())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    auto notePeak = [](SoundEngine& engine) {
        NotePlayer piano(engine);
        piano.SetInstrument(1);
        piano.PlayNote(60, 100);
        return RenderPeak(engine, 300);
    };
    SoundEngine ownLoad(SoundEngine::Output::Offline);
    const float expected = notePeak(ownLoad);
    ASSERT_GT(expected, 1e-2f);

    hv::StartSoundFontLoad(path);
    SoundEngine engine(SoundEngine::Output::Offline, nullptr, SoundEngine::Loading::InBackground);
    QSignalSpy ready(&engine, &SoundEngine::ready);
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_TRUE(engine.IsAudible());
    EXPECT_EQ(hv::TakeSoundFont(nullptr, path), std::nullopt); // the engine has it
    EXPECT_FLOAT_EQ(notePeak(engine), expected);

    // An engine that goes while the font is still loading neither waits for the whole file nor
    // leaves the load behind.
    hv::StartSoundFontLoad(path);
    {
        SoundEngine going(SoundEngine::Output::Offline, nullptr, SoundEngine::Loading::InBackground);
    }
    EXPECT_EQ(hv::TakeSoundFont(nullptr, path), std::nullopt);
}

} // namespace
