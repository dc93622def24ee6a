// The player group driven through its controls: the favourites menu, adding a file, play and
// pause whose caption follows the player's real state, files that vanish, and the audio path.
#include "practice/FavoritesPlayer.h"
#include "practice/PlayerPanel.h"
#include "sound/SoundEngine.h"
#include "support/AudioAnalysis.h"
#include "support/DialogAnswerer.h"
#include "support/Eventually.h"

#include "MediaFixtures.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

class PlayerPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!engine_.IsAudible())
            GTEST_SKIP() << "no General MIDI soundfont installed";
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.filePath(QStringLiteral("Harmovia Favorites"));
        ASSERT_TRUE(QDir().mkpath(folder_));
        window_.resize(310, 374);
    }

    // A quarter-second MIDI file named name in the given folder (the favourites by default).
    QString Midi(const QString& name, const QString& folder = {})
    {
        const QString path = QDir(folder.isEmpty() ? folder_ : folder).filePath(name);
        EXPECT_TRUE(hv::test::WriteFile(path, hv::test::MidiFile({60})));
        return path;
    }

    PlayerPanel& Panel()
    {
        if (!panel_) {
            panel_ = std::make_unique<PlayerPanel>(&window_, &engine_, [this] { return folder_; });
            panel_->SetFileChooser([this](QWidget*) { return chosen_; });
            panel_->Open();
        }
        return *panel_;
    }
    QString Caption() { return Panel().PushButton3()->text(); }
    // Lets the synthesiser play on (and so the MIDI file) for ms, then the player notice it.
    void PlayOn(int ms)
    {
        std::vector<float> buffer(size_t(engine_.SampleRate() * ms / 1000.0) * 2);
        engine_.Render(buffer.data(), int(buffer.size() / 2));
        QTest::qWait(60);
    }

    SoundEngine engine_{SoundEngine::Output::Offline};
    QTemporaryDir dir_;
    QString folder_;
    QWidget window_;
    QString chosen_;
    DialogAnswerer answerer_;
    std::unique_ptr<PlayerPanel> panel_;
};

TEST_F(PlayerPanelTest, PlayWithNothingChosenAsksForAFile)
{
    QTest::mouseClick(Panel().PushButton3(), Qt::LeftButton);
    EXPECT_EQ(answerer_.texts, QStringList{QStringLiteral("You need to select a file or to choose one in the Favorites menu")});
    EXPECT_EQ(Caption(), QStringLiteral("Play"));
}

TEST_F(PlayerPanelTest, OpensWithTheFirstFavouriteLoadedNotPlaying)
{
    Midi(QStringLiteral("b.mid"));
    Midi(QStringLiteral("a & b.mid"));
    ASSERT_TRUE(hv::test::WriteFile(QDir(folder_).filePath(QStringLiteral(".DS_Store")), "x"));
    EXPECT_EQ(Panel().PUFavorites()->count(), 2);
    EXPECT_EQ(Panel().PUFavorites()->currentIndex(), 0);
    EXPECT_EQ(Panel().SndEditFiled()->text(), QStringLiteral("a & b.mid"));
    EXPECT_FALSE(Panel().Player().IsPlaying());
    EXPECT_EQ(Caption(), QStringLiteral("Play"));
    EXPECT_TRUE(answerer_.texts.isEmpty());

    // Choosing another row plays it at once.
    Panel().PUFavorites()->setCurrentIndex(1);
    EXPECT_EQ(Panel().SndEditFiled()->text(), QStringLiteral("b.mid"));
    EXPECT_EQ(Caption(), QStringLiteral("Pause"));
}

TEST_F(PlayerPanelTest, CaptionFollowsThePlayerThroughPlayPauseEndAndLoop)
{
    Midi(QStringLiteral("tune.mid"));
    QPushButton* button = Panel().PushButton3();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Caption(), QStringLiteral("Pause"));
    EXPECT_TRUE(Panel().Player().IsPlaying());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Caption(), QStringLiteral("Play"));
    EXPECT_FALSE(Panel().Player().IsPlaying());

    // The file ends by itself: the caption goes back with it.
    QTest::mouseClick(button, Qt::LeftButton);
    PlayOn(1000);
    EXPECT_EVENTUALLY_EQ(Caption(), QStringLiteral("Play"));
    EXPECT_FALSE(Panel().Player().IsPlaying());

    // Looping, it never ends; unticked, the pass that plays is the last.
    QTest::mouseClick(Panel().CBLoop(), Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    PlayOn(1000);
    EXPECT_EQ(Caption(), QStringLiteral("Pause"));
    QTest::mouseClick(Panel().CBLoop(), Qt::LeftButton);
    PlayOn(1000);
    EXPECT_EVENTUALLY_EQ(Caption(), QStringLiteral("Play"));
    EXPECT_TRUE(answerer_.texts.isEmpty());
}

TEST_F(PlayerPanelTest, AddingAFileRemembersItOnceAndPlaysIt)
{
    chosen_ = Midi(QStringLiteral("Blue Bossa.mid"), dir_.path());
    QTest::mouseClick(Panel().BevelButton1(), Qt::LeftButton);
    const QFileInfo link(QDir(folder_).filePath(QStringLiteral("Blue Bossa.mid")));
    EXPECT_EQ(link.symLinkTarget(), QFileInfo(chosen_).absoluteFilePath());
    EXPECT_EQ(Panel().PUFavorites()->currentText(), QStringLiteral("Blue Bossa.mid"));
    EXPECT_EQ(Panel().SndEditFiled()->text(), QStringLiteral("Blue Bossa.mid"));
    EXPECT_EQ(Caption(), QStringLiteral("Pause"));

    // A second time: its row is found, nothing is written, it plays again.
    QTest::mouseClick(Panel().BevelButton1(), Qt::LeftButton);
    EXPECT_EQ(Panel().PUFavorites()->count(), 1);
    EXPECT_EQ(Caption(), QStringLiteral("Pause"));
    EXPECT_TRUE(answerer_.texts.isEmpty());
}

TEST_F(PlayerPanelTest, AFileThatWillNotPlayIsNotRemembered)
{
    Midi(QStringLiteral("tune.mid"));
    struct Case {
        const char* name;
        QByteArray content;
        const char* message;
    };
    const Case cases[] = {
        {"notes.txt", "text", "This file is not of a playable type: notes.txt"},
        {"fake.mid", "RIFF", "This file cannot be opened: fake.mid"},
    };
    for (const Case& c : cases) {
        chosen_ = dir_.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(hv::test::WriteFile(chosen_, c.content));
        answerer_.texts.clear();
        QTest::mouseClick(Panel().BevelButton1(), Qt::LeftButton);
        EXPECT_EQ(answerer_.texts, QStringList{QString::fromLatin1(c.message)});
        EXPECT_FALSE(QFileInfo(QDir(folder_).filePath(QString::fromLatin1(c.name))).isSymLink());
        // What was loaded stays loaded.
        EXPECT_EQ(Panel().SndEditFiled()->text(), QStringLiteral("tune.mid"));
        EXPECT_EQ(Caption(), QStringLiteral("Play"));
    }
}

TEST_F(PlayerPanelTest, AFailedLinkIsToldAndTheFileStillPlays)
{
    // An entry of that name that the menu does not list (a folder) blocks the link.
    ASSERT_TRUE(QDir().mkpath(QDir(folder_).filePath(QStringLiteral("Solar.mid"))));
    chosen_ = Midi(QStringLiteral("Solar.mid"), dir_.path());
    QTest::mouseClick(Panel().BevelButton1(), Qt::LeftButton);
    ASSERT_EQ(answerer_.texts.size(), 1);
    EXPECT_TRUE(answerer_.texts[0].startsWith(QStringLiteral("Alias creation falied : 17 ")));
    EXPECT_EQ(Panel().PUFavorites()->currentIndex(), -1);
    EXPECT_EQ(Panel().SndEditFiled()->text(), QStringLiteral("Solar.mid"));
    EXPECT_EQ(Caption(), QStringLiteral("Pause"));
}

TEST_F(PlayerPanelTest, TheFolderButtonShowsTheFolderOrSaysWhereItIs)
{
    for (const bool managerStarts : {true, false}) {
        QList<QUrl> asked;
        Panel().SetFolderOpener([&](const QUrl& url) {
            asked << url;
            return managerStarts;
        });
        QTest::mouseClick(Panel().BevelButton2(), Qt::LeftButton);
        EXPECT_EQ(asked, QList<QUrl>{QUrl::fromLocalFile(folder_)});
        // Without a file manager the click is not lost in silence: a notice gives the path.
        const QList<QMessageBox*> notices = window_.findChildren<QMessageBox*>();
        if (managerStarts) {
            EXPECT_TRUE(notices.isEmpty());
        } else {
            ASSERT_EQ(notices.size(), 1);
            EXPECT_EQ(notices[0]->text(), QStringLiteral("No file manager could be opened. The Favorites folder is at: ") +
                                              QDir::toNativeSeparators(folder_));
            EXPECT_FALSE(notices[0]->isModal());
            delete notices[0];
        }
    }
}

TEST_F(PlayerPanelTest, AFavouriteThatVanishedIsReportedAndTheMenuRefreshed)
{
    const QString first = Midi(QStringLiteral("a.mid"));
    const QString second = Midi(QStringLiteral("b.mid"));
    ASSERT_EQ(Panel().PUFavorites()->count(), 2);

    // Chosen from the menu after it went.
    ASSERT_TRUE(QFile::remove(second));
    Panel().PUFavorites()->setCurrentIndex(1);
    EXPECT_EQ(answerer_.texts, QStringList{QStringLiteral("This favorite is no longer in the Favorites folder: b.mid")});
    EXPECT_EQ(Panel().PUFavorites()->count(), 1);
    EXPECT_EQ(Caption(), QStringLiteral("Play"));

    // Loaded, then gone before Play.
    Panel().PUFavorites()->setCurrentIndex(0);
    QTest::mouseClick(Panel().PushButton3(), Qt::LeftButton);
    ASSERT_EQ(Caption(), QStringLiteral("Play"));
    ASSERT_TRUE(QFile::remove(first));
    answerer_.texts.clear();
    QTest::mouseClick(Panel().PushButton3(), Qt::LeftButton);
    EXPECT_EQ(answerer_.texts, QStringList{QStringLiteral("This favorite is no longer in the Favorites folder: a.mid")});
    EXPECT_EQ(Panel().PUFavorites()->count(), 0);
    EXPECT_TRUE(Panel().SndEditFiled()->text().isEmpty());
    EXPECT_EQ(Caption(), QStringLiteral("Play"));
}

class AudioFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        wav_ = dir_.filePath(QStringLiteral("tone.wav"));
        ASSERT_TRUE(hv::test::WriteFile(wav_, hv::test::WavTone(300)));
    }
    QTemporaryDir dir_;
    QString wav_;
};

// The test run's own sound server (pulse-with-recorder.sh) lets the tone be recorded back from
// what reached its null sink; on another server the file must still play to its end.
QAudioDevice SinkRecorder()
{
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        if (device.id() == "hvnull_record")
            return device;
    }
    return {};
}

// Plays the tone at a volume to its end; returns what the recorder heard meanwhile (nothing
// without a recorder).
std::vector<float> PlayToTheEnd(FavoritesPlayer& player, int volume, const QAudioDevice& recorderDevice)
{
    std::unique_ptr<QAudioSource> recorder;
    QIODevice* recording = nullptr;
    QByteArray recorded;
    auto take = [&] {
        if (recording)
            recorded += recording->readAll();
    };
    if (!recorderDevice.isNull()) {
        QAudioFormat format;
        format.setSampleRate(44100);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        recorder = std::make_unique<QAudioSource>(recorderDevice, format);
        recording = recorder->start();
        // Recording runs before the tone starts, so that none of it is missed.
        EXPECT_TRUE(QTest::qWaitFor([&] { take(); return !recorded.isEmpty(); }, 3000));
    }
    QSignalSpy playing(&player, &FavoritesPlayer::playingChanged);
    player.SetVolume(volume);
    player.Play();
    EXPECT_TRUE(QTest::qWaitFor([&] { take(); return player.IsPlaying(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { take(); return !player.IsPlaying(); }, 5000));
    EXPECT_EQ(playing.count(), 2);

    if (!recorder)
        return {};
    const auto mono = [&recorded] {
        std::vector<float> samples;
        for (qsizetype i = 0; i + 1 < recorded.size(); i += 2)
            samples.push_back(float(qFromLittleEndian<qint16>(recorded.constData() + i)) / 32768.0f);
        return samples;
    };
    // The server passes the tone on later than the player ends it: it is all recorded once the
    // recording has gone quiet again after it (a tenth of a second).
    (void)QTest::qWaitFor([&] {
        take();
        const std::vector<float> heard = mono();
        const long n = long(heard.size()), tail = 4410;
        return n > tail && hv::test::PeakDbfs(heard, 0, n - tail) > -20.0 && hv::test::PeakDbfs(heard, n - tail, n) < -40.0;
    }, 5000);
    recorder->stop();
    return mono();
}

TEST_F(AudioFileTest, AShortWavPlaysToItsEndThroughTheAudioOutput)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "no audio output on this machine";
    FavoritesPlayer player(nullptr);
    ASSERT_EQ(player.Load(wav_), FavoritesPlayer::LoadResult::Loaded);
    const QAudioDevice recorder = SinkRecorder();
    const std::vector<float> first = PlayToTheEnd(player, 127, recorder);
    // Ended, it plays again from the start.
    const std::vector<float> again = PlayToTheEnd(player, 127, recorder);
    if (recorder.isNull())
        return;

    // The tone itself each time: 440 Hz at 8000 of 32768 (-12 dBFS).
    for (const std::vector<float>* heard : {&first, &again}) {
        EXPECT_NEAR(hv::test::PeakDbfs(*heard, 0, long(heard->size())), -12.2, 1.5);
        // The pitch in the middle of the tone, away from its edges.
        const float peak = *std::max_element(heard->begin(), heard->end());
        const auto loud = [peak](float sample) { return std::fabs(sample) > peak / 10; };
        const long start = long(std::find_if(heard->begin(), heard->end(), loud) - heard->begin());
        const long end = long(heard->rend() - std::find_if(heard->rbegin(), heard->rend(), loud));
        const long middle = (start + end) / 2;
        EXPECT_NEAR(hv::test::Fundamental(*heard, std::max(0L, middle - 2000), 4000, 44100.0), 440.0, 5.0);
    }
}

TEST_F(AudioFileTest, WithoutAnAudioOutputThePlayerSaysSoOnce)
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has an audio output";
    FavoritesPlayer player(nullptr);
    QSignalSpy notices(&player, &FavoritesPlayer::silentNotice);
    ASSERT_EQ(player.Load(wav_), FavoritesPlayer::LoadResult::Loaded);
    player.Play();
    player.Play();
    EXPECT_EQ(notices.count(), 1);
    EXPECT_FALSE(player.IsPlaying());
    // A MIDI file needs the synthesiser, which this player was not given.
    const QString midi = dir_.filePath(QStringLiteral("tune.mid"));
    ASSERT_TRUE(hv::test::WriteFile(midi, hv::test::MidiFile({60})));
    EXPECT_EQ(player.Load(midi), FavoritesPlayer::LoadResult::NoSynthesizer);
}

} // namespace
