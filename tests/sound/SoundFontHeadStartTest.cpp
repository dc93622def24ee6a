// The launch's soundfont load begun before the engine exists: the engine takes the loaded font
// over, and a load that is cancelled (the engine or the process goes) ends at once.
#include "sound/SoundFontHeadStart.h"

#include "SoundTestSupport.h"

#include "sound/NotePlayer.h"
#include "support/TestSoundFont.h"

#include <QByteArray>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fluidsynth.h>
#include <memory>
#include <optional>
#include <vector>

using hv::test::RenderPeak;
using hv::test::WriteTestSoundFont;

namespace {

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
    const QString small = WriteTestSoundFont(dir.filePath(QStringLiteral("small.sf2")), 4096);
    hv::StartSoundFontLoad(small);
    EXPECT_EQ(hv::TakeSoundFont(synth, dir.filePath(QStringLiteral("other.sf2"))), std::nullopt);
    const std::optional<int> id = hv::TakeSoundFont(synth, small);
    ASSERT_TRUE(id.has_value());
    EXPECT_GE(*id, 0);
    EXPECT_EQ(fluid_synth_sfcount(synth), 1);

    // 512 MB of samples: read to its end it takes seconds; cancelled, its first
    // piece, and the font is not handed over.
    const QString large = WriteTestSoundFont(dir.filePath(QStringLiteral("large.sf2")), 256u << 20);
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
    const QString path = WriteTestSoundFont(dir.filePath(QStringLiteral("held.sf2")), 16u << 20);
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
    const QString other = WriteTestSoundFont(dir.filePath(QStringLiteral("unasked.sf2")), 16u << 20);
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

// A "Name:   123 kB" line of one of this process's /proc files, in kB; -1 when there is none.
qint64 ProcKb(const QString& file, const QByteArray& name)
{
    QFile proc(file);
    if (!proc.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : proc.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 AnonHugePagesKb()
{
    return ProcKb(QStringLiteral("/proc/self/smaps_rollup"), "AnonHugePages");
}

qint64 RssAnonKb()
{
    return ProcKb(QStringLiteral("/proc/self/status"), "RssAnon");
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
    const QString path = WriteTestSoundFont(dir.filePath(QStringLiteral("large.sf2")), 32u << 20);
    const qint64 before = AnonHugePagesKb();
    hv::StartSoundFontLoad(path);
    const std::optional<int> id = hv::TakeSoundFont(synth, path);
    ASSERT_TRUE(id.has_value());
    ASSERT_GE(*id, 0);
    // Most of it (the kernel may fall back to small pages where it has no huge page free).
    EXPECT_GE(AnonHugePagesKb() - before, 32 * 1024);
}

// Short notes started at points spread over the whole sample (the channel's start offset, in
// steps of 32768 frames), rendered one after another.
std::vector<float> NotesAcrossTheSample(fluid_synth_t* synth, int fontId, quint32 frames)
{
    constexpr int kPoints = 24;
    constexpr int kFrames = 128;
    fluid_synth_program_select(synth, 0, fontId, 0, 0);
    std::vector<float> out;
    std::vector<float> block(size_t(kFrames) * 2);
    for (int i = 0; i < kPoints; ++i) {
        const quint32 at = quint32(quint64(frames - 65536) * quint64(i) / kPoints);
        fluid_synth_set_gen(synth, 0, GEN_STARTADDRCOARSEOFS, float(at / 32768));
        fluid_synth_noteon(synth, 0, 60, 127);
        fluid_synth_write_float(synth, kFrames, block.data(), 0, 2, block.data(), 1, 2);
        out.insert(out.end(), block.begin(), block.end());
        fluid_synth_all_sounds_off(synth, 0);
        fluid_synth_write_float(synth, kFrames, block.data(), 0, 2, block.data(), 1, 2);
    }
    return out;
}

TEST(SoundFontHeadStart, SamplesTakenWhileTheWindowIsBuiltAreTheFilesOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 64 MB of samples that differ frame by frame, larger than the read in one piece.
    constexpr quint32 kFrames = 32u << 20;
    const QString path = WriteTestSoundFont(dir.filePath(QStringLiteral("audible.sf2")), kFrames,
                                            hv::test::SampleFill::Audible);
    ASSERT_FALSE(path.isEmpty());
    const TakingSynth own;
    const int ownId = fluid_synth_sfload(own.synth.get(), path.toLocal8Bit().constData(), 1);
    ASSERT_GE(ownId, 0);
    const std::vector<float> expected = NotesAcrossTheSample(own.synth.get(), ownId, kFrames);
    // The notes start at different points of the sample, so they differ.
    ASSERT_NE(std::vector<float>(expected.begin(), expected.begin() + 256),
              std::vector<float>(expected.end() - 256, expected.end()));

    // The samples' memory is taken while the read is held; the read is asked for while that
    // still goes on, and both work through the same pages.
    const qint64 before = RssAnonKb();
    hv::StartSoundFontLoad(path, hv::ReadSamples::WhenAsked);
    // (Not asserted: a machine with no memory to spare reads into pages it takes then.)
    (void)QTest::qWaitFor([&] { return RssAnonKb() - before >= 8 * 1024; }, 2000);
    hv::ReadSoundFontSamples();
    const TakingSynth taking;
    const std::optional<int> id = hv::TakeSoundFont(taking.synth.get(), path);
    ASSERT_TRUE(id.has_value());
    ASSERT_GE(*id, 0);
    EXPECT_EQ(NotesAcrossTheSample(taking.synth.get(), *id, kFrames), expected);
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
