// The player group driven through its controls: the favourites menu, adding a file, play and
// pause whose caption follows the player's real state, files that vanish, and the audio path.
#include "practice/PlayerPanel.h"

#include "MediaFixtures.h"

#include "practice/AudioFiles.h"
#include "practice/DecodedAudioPlayer.h"
#include "practice/FavoritesPlayer.h"
#include "sound/ServerOutput.h"
#include "sound/SoundEngine.h"
#include "support/AudioAnalysis.h"
#include "support/DialogAnswerer.h"
#include "support/Eventually.h"
#include "support/NamedChild.h"
#include "support/PulseRecorder.h"

#include <QAbstractItemView>
#include <QAudioDevice>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// A MIDI file whose header is right and whose only track holds bytes that are no MIDI.
QByteArray CorruptMidi()
{
    QByteArray file = hv::test::MidiFile({60});
    const qsizetype track = file.indexOf("MTrk") + 8;
    for (qsizetype i = track; i < file.size(); ++i)
        file[i] = char(0xA7 ^ (i * 37));
    return file;
}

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
    // A control of the panel, found on the window as a user finds it.
    template <class T>
    T* Control(const char* name)
    {
        Panel();
        return hv::test::Child<T>(&window_, name);
    }
    FavoritesPlayer& Player() { return *hv::test::Child<FavoritesPlayer>(&Panel(), "favoritesPlayer"); }
    QString Caption() { return Control<QPushButton>("PushButton3")->text(); }
    // The names the favourites menu lists, in its order.
    QStringList Listed()
    {
        const QComboBox* menu = Control<QComboBox>("PUFavorites");
        QStringList names;
        for (int row = 0; row < menu->count(); ++row)
            names << menu->itemData(row).toString();
        return names;
    }
    // The file named name plays on and shows as playing.
    void ExpectPlaying(const QString& name, const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_TRUE(Player().IsPlaying());
        EXPECT_EQ(Caption(), QStringLiteral("Pause"));
        EXPECT_EQ(Control<QLineEdit>("SndEditFiled")->text(), name);
    }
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
    QTest::mouseClick(Control<QPushButton>("PushButton3"), Qt::LeftButton);
    EXPECT_EQ(
        answerer_.texts,
        QStringList{QStringLiteral("You need to select a file or to choose one in the Favorites menu")});
    EXPECT_EQ(Caption(), QStringLiteral("Play"));
}

TEST_F(PlayerPanelTest, OpensWithTheFirstFavouriteLoadedNotPlaying)
{
    Midi(QStringLiteral("b.mid"));
    Midi(QStringLiteral("a & b.mid"));
    ASSERT_TRUE(hv::test::WriteFile(QDir(folder_).filePath(QStringLiteral(".DS_Store")), "x"));
    EXPECT_EQ(Control<QComboBox>("PUFavorites")->count(), 2);
    EXPECT_EQ(Control<QComboBox>("PUFavorites")->currentIndex(), 0);
    EXPECT_EQ(Control<QLineEdit>("SndEditFiled")->text(), QStringLiteral("a & b.mid"));
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(Caption(), QStringLiteral("Play"));
    EXPECT_TRUE(answerer_.texts.isEmpty());

    // Choosing another row plays it at once.
    Control<QComboBox>("PUFavorites")->setCurrentIndex(1);
    EXPECT_EQ(Control<QLineEdit>("SndEditFiled")->text(), QStringLiteral("b.mid"));
    EXPECT_EQ(Caption(), QStringLiteral("Pause"));
}

TEST_F(PlayerPanelTest, CaptionFollowsThePlayerThroughPlayPauseEndAndLoop)
{
    Midi(QStringLiteral("tune.mid"));
    QPushButton* button = Control<QPushButton>("PushButton3");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Caption(), QStringLiteral("Pause"));
    EXPECT_TRUE(Player().IsPlaying());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Caption(), QStringLiteral("Play"));
    EXPECT_FALSE(Player().IsPlaying());

    // The file ends by itself: the caption goes back with it.
    QTest::mouseClick(button, Qt::LeftButton);
    PlayOn(1000);
    EXPECT_EVENTUALLY_EQ(Caption(), QStringLiteral("Play"));
    EXPECT_FALSE(Player().IsPlaying());

    // Looping, it never ends; unticked, the pass that plays is the last.
    QTest::mouseClick(Control<QCheckBox>("CBLoop"), Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    PlayOn(1000);
    EXPECT_EQ(Caption(), QStringLiteral("Pause"));
    QTest::mouseClick(Control<QCheckBox>("CBLoop"), Qt::LeftButton);
    PlayOn(1000);
    EXPECT_EVENTUALLY_EQ(Caption(), QStringLiteral("Play"));
    EXPECT_TRUE(answerer_.texts.isEmpty());
}

TEST_F(PlayerPanelTest, AddingAFileRemembersItOnceAndPlaysIt)
{
    chosen_ = Midi(QStringLiteral("Blue Bossa.mid"), dir_.path());
    QTest::mouseClick(Control<QPushButton>("BevelButton1"), Qt::LeftButton);
    const QFileInfo link(QDir(folder_).filePath(QStringLiteral("Blue Bossa.mid")));
    EXPECT_EQ(link.symLinkTarget(), QFileInfo(chosen_).absoluteFilePath());
    EXPECT_EQ(Control<QComboBox>("PUFavorites")->currentText(), QStringLiteral("Blue Bossa.mid"));
    EXPECT_EQ(Control<QLineEdit>("SndEditFiled")->text(), QStringLiteral("Blue Bossa.mid"));
    EXPECT_EQ(Caption(), QStringLiteral("Pause"));

    // A second time: its row is found, nothing is written, it plays again.
    QTest::mouseClick(Control<QPushButton>("BevelButton1"), Qt::LeftButton);
    EXPECT_EQ(Control<QComboBox>("PUFavorites")->count(), 1);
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
        {"broken.mid", CorruptMidi(), "This file cannot be opened: broken.mid"},
    };
    for (const Case& c : cases) {
        chosen_ = dir_.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(hv::test::WriteFile(chosen_, c.content));
        answerer_.texts.clear();
        QTest::mouseClick(Control<QPushButton>("BevelButton1"), Qt::LeftButton);
        EXPECT_EQ(answerer_.texts, QStringList{QString::fromLatin1(c.message)});
        EXPECT_FALSE(QFileInfo(QDir(folder_).filePath(QString::fromLatin1(c.name))).isSymLink());
        // What was loaded stays loaded.
        EXPECT_EQ(Control<QLineEdit>("SndEditFiled")->text(), QStringLiteral("tune.mid"));
        EXPECT_EQ(Caption(), QStringLiteral("Play"));
    }
}

// Files that cannot be played, chosen from the menu or with "Select a file": one message
// each, the caption at "Play", no name left in the field, and nothing linked.
TEST_F(PlayerPanelTest, AFileThatCannotPlaySaysSoOnceAndLeavesNothingBehind)
{
    const struct {
        const char* name;
        QByteArray content;
    } files[] = {
        {"empty.wav", QByteArray()},
        {"text.mp3", QByteArray("These are words, not sound.\n")},
        {"broken.mid", CorruptMidi()},
    };
    for (const bool fromMenu : {true, false}) {
        for (const auto& f : files) {
            const QString name = QString::fromLatin1(f.name);
            const QString where = fromMenu ? folder_ : dir_.filePath(QStringLiteral("elsewhere"));
            const QString path = QDir(where).filePath(name);
            ASSERT_TRUE(hv::test::WriteFile(path, f.content));
            Midi(QStringLiteral("a.mid"));
            Panel().RefreshFavoriteMenu();
            answerer_.texts.clear();
            if (fromMenu) {
                Control<QComboBox>("PUFavorites")
                    ->setCurrentIndex(Control<QComboBox>("PUFavorites")->findText(name));
            } else {
                chosen_ = path;
                QTest::mouseClick(Control<QPushButton>("BevelButton1"), Qt::LeftButton);
            }
            const std::string context = std::string(f.name) + (fromMenu ? " from the menu" : " selected");
            EXPECT_EVENTUALLY_TRUE(!answerer_.texts.isEmpty()) << context;
            // Nothing more comes after the first message.
            QTest::qWait(300);
            ASSERT_EQ(answerer_.texts.size(), 1)
                << context << ": " << answerer_.texts.join(" | ").toStdString();
            EXPECT_TRUE(answerer_.texts[0].startsWith(QStringLiteral("This file cannot be opened: ") + name))
                << context;
            EXPECT_EQ(Caption(), QStringLiteral("Play")) << context;
            EXPECT_FALSE(Player().IsPlaying()) << context;
            EXPECT_TRUE(Control<QLineEdit>("SndEditFiled")->text().isEmpty()) << context;
            if (!fromMenu) {
                EXPECT_FALSE(QFileInfo(QDir(folder_).filePath(name)).isSymLink()) << context << " was linked";
            }
        }
    }
}

// Long names are shortened in their middle (the whole name as tooltip, and the one that
// loads); two thousand favourites keep the list within the screen, scrolling.
TEST_F(PlayerPanelTest, LongNamesAndManyFavouritesKeepTheListWithinTheScreen)
{
    const QString longName
        = QStringLiteral("Start ") + QString(236, u'm') + QStringLiteral(" End.mid"); // 250
    const struct {
        QString name;
        bool shortened;
    } names[] = {
        {QStringLiteral("Blue Bossa.mid"), false},
        {longName, true},
        {QStringLiteral("Tom & Jerry ") + QString(60, u'\u00e9') + QStringLiteral(".mid"), true},
    };
    for (const auto& n : names)
        Midi(n.name);
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(hv::test::WriteFile(
            QDir(folder_).filePath(QStringLiteral("take %1.wav").arg(i, 4, 10, QChar(u'0'))), "x"));
    QComboBox* menu = Control<QComboBox>("PUFavorites");
    ASSERT_EQ(menu->count(), 2003);
    for (const auto& n : names) {
        const int row = menu->findData(n.name);
        ASSERT_GE(row, 0) << n.name.toStdString();
        const QString shown = menu->itemText(row);
        EXPECT_EQ(shown != n.name, n.shortened) << shown.toStdString();
        EXPECT_EQ(shown.left(4), n.name.left(4));
        EXPECT_EQ(shown.right(4), n.name.right(4));
        EXPECT_EQ(menu->itemData(row, Qt::ToolTipRole).toString(), n.name);
    }
    menu->setCurrentIndex(menu->findData(longName));
    EXPECT_EQ(Control<QLineEdit>("SndEditFiled")->text(), longName);
    EXPECT_EQ(Caption(), QStringLiteral("Pause"));
    EXPECT_TRUE(answerer_.texts.isEmpty());

    window_.show();
    menu->showPopup();
    QWidget* popup = menu->view()->window();
    ASSERT_EVENTUALLY_TRUE(popup->isVisible());
    const QRect screen = popup->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(popup->geometry())) << popup->width() << "x" << popup->height();
    EXPECT_LE(popup->width(), PlayerPanel::kFavoriteRowWidth + 100);
    EXPECT_LE(popup->height(), (PlayerPanel::kVisibleFavorites + 2) * menu->view()->sizeHintForRow(0));
    EXPECT_GT(menu->view()->verticalScrollBar()->maximum(), 0);
    menu->hidePopup();
}

// The panel's own dialog behind "Select a file": audio and MIDI first, a plain-named entry a
// family, all files last, narrower than the screen; a file of another type chosen under "All
// files" is still refused with the type message.
TEST_F(PlayerPanelTest, SelectAFileDialogOffersFamiliesThenAllFiles)
{
    const QString text = dir_.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(hv::test::WriteFile(text, "text"));
    PlayerPanel panel(&window_, &engine_, [this] { return folder_; });
    panel.Open();
    QStringList filters;
    int width = 0;
    int screenWidth = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!filters.isEmpty()) {
            dialog->reject(); // still open after its answer: end it, the checks below fail
            return;
        }
        filters = dialog->nameFilters();
        width = dialog->frameGeometry().width();
        screenWidth = dialog->screen()->availableGeometry().width();
        dialog->selectNameFilter(filters.last());
        // Typed as a user would: selectFile leaves a focused name field as it is.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name)
            name->setText(text);
        // QFileDialog's own accept (protected there) through its public base.
        static_cast<QDialog*>(dialog)->accept();
    });
    answer.start(10);
    QTest::mouseClick(hv::test::Child<QPushButton>(&window_, "BevelButton1"), Qt::LeftButton);
    ASSERT_EQ(filters.size(), 15);
    ASSERT_FALSE(answerer_.texts.isEmpty()) << "the dialog was not answered";
    EXPECT_TRUE(
        filters.first().startsWith(QStringLiteral("Audio and MIDI files (*.mid *.midi *.kar *.smf ")));
    EXPECT_EQ(filters[1], QStringLiteral("MIDI files (*.mid *.midi *.kar *.smf)"));
    EXPECT_TRUE(filters.contains(QStringLiteral("Ogg Vorbis and Opus files (*.ogg *.oga *.opus)")));
    EXPECT_TRUE(filters.contains(QStringLiteral("FLAC files (*.flac)")));
    EXPECT_EQ(filters.last(), QStringLiteral("All files (*)"));
    EXPECT_LE(width, screenWidth);
    EXPECT_EQ(answerer_.texts, QStringList{QStringLiteral("This file is not of a playable type: notes.txt")});
    EXPECT_EQ(hv::test::Child<QComboBox>(&window_, "PUFavorites")->count(), 0);
}

TEST_F(PlayerPanelTest, AFailedLinkIsToldAndTheFileStillPlays)
{
    // An entry of that name that the menu does not list (a folder) blocks the link.
    ASSERT_TRUE(QDir().mkpath(QDir(folder_).filePath(QStringLiteral("Solar.mid"))));
    chosen_ = Midi(QStringLiteral("Solar.mid"), dir_.path());
    QTest::mouseClick(Control<QPushButton>("BevelButton1"), Qt::LeftButton);
    ASSERT_EQ(answerer_.texts.size(), 1);
    EXPECT_TRUE(answerer_.texts[0].startsWith(QStringLiteral("Alias creation falied : 17 ")));
    EXPECT_EQ(Control<QComboBox>("PUFavorites")->currentIndex(), -1);
    EXPECT_EQ(Control<QLineEdit>("SndEditFiled")->text(), QStringLiteral("Solar.mid"));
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
        QTest::mouseClick(Control<QToolButton>("BevelButton2"), Qt::LeftButton);
        EXPECT_EQ(asked, QList<QUrl>{QUrl::fromLocalFile(folder_)});
        // Without a file manager the click is not lost in silence: a notice gives the path.
        const QList<QMessageBox*> notices = window_.findChildren<QMessageBox*>();
        if (managerStarts) {
            EXPECT_TRUE(notices.isEmpty());
        } else {
            ASSERT_EQ(notices.size(), 1);
            EXPECT_EQ(notices[0]->text(),
                      QStringLiteral("No file manager could be opened. The Favorites folder is at: ")
                          + QDir::toNativeSeparators(folder_));
            EXPECT_FALSE(notices[0]->isModal());
            delete notices[0];
        }
    }
}

TEST_F(PlayerPanelTest, AFavouriteThatVanishedIsReportedAndTheMenuRefreshed)
{
    const QString first = Midi(QStringLiteral("a.mid"));
    const QString second = Midi(QStringLiteral("b.mid"));
    ASSERT_EQ(Control<QComboBox>("PUFavorites")->count(), 2);

    // Chosen from the menu after it went.
    ASSERT_TRUE(QFile::remove(second));
    Control<QComboBox>("PUFavorites")->setCurrentIndex(1);
    EXPECT_EQ(answerer_.texts,
              QStringList{QStringLiteral("This favorite is no longer in the Favorites folder: b.mid")});
    EXPECT_EQ(Control<QComboBox>("PUFavorites")->count(), 1);
    EXPECT_EQ(Caption(), QStringLiteral("Play"));

    // Loaded, then gone before Play.
    Control<QComboBox>("PUFavorites")->setCurrentIndex(0);
    QTest::mouseClick(Control<QPushButton>("PushButton3"), Qt::LeftButton);
    ASSERT_EQ(Caption(), QStringLiteral("Play"));
    ASSERT_TRUE(QFile::remove(first));
    answerer_.texts.clear();
    QTest::mouseClick(Control<QPushButton>("PushButton3"), Qt::LeftButton);
    EXPECT_EQ(answerer_.texts,
              QStringList{QStringLiteral("This favorite is no longer in the Favorites folder: a.mid")});
    EXPECT_EQ(Control<QComboBox>("PUFavorites")->count(), 0);
    EXPECT_TRUE(Control<QLineEdit>("SndEditFiled")->text().isEmpty());
    EXPECT_EQ(Caption(), QStringLiteral("Play"));
}

// While the panel is open the list follows its folder: a file copied in shows, one removed
// goes, without reopening; the selected row stays selected while its file is there, and what
// plays plays on through every change, also when its own file goes.
TEST_F(PlayerPanelTest, TheListFollowsItsFolderWhileOpen)
{
    Midi(QStringLiteral("a.mid"));
    Midi(QStringLiteral("c.mid"));
    QComboBox* menu = Control<QComboBox>("PUFavorites");
    menu->setCurrentIndex(menu->findData(QStringLiteral("c.mid")));
    ASSERT_TRUE(Player().IsPlaying());
    const QString c = QStringLiteral("c.mid");

    // Copied in as a file manager does, sorted in before the selected row.
    ASSERT_TRUE(QFile::copy(Midi(QStringLiteral("b.mid"), dir_.path()), QDir(folder_).filePath("b.mid")));
    EXPECT_EVENTUALLY_EQ(Listed(), (QStringList{"a.mid", "b.mid", "c.mid"}));
    EXPECT_EQ(menu->currentData().toString(), QStringLiteral("c.mid"));
    ExpectPlaying(c, "after a file was added");

    ASSERT_TRUE(QFile::remove(QDir(folder_).filePath("a.mid")));
    EXPECT_EVENTUALLY_EQ(Listed(), (QStringList{"b.mid", "c.mid"}));
    EXPECT_EQ(menu->currentData().toString(), QStringLiteral("c.mid"));
    ExpectPlaying(c, "after another file was removed");

    // The playing file's own row goes; nothing else is selected in its place.
    ASSERT_TRUE(QFile::remove(QDir(folder_).filePath("c.mid")));
    EXPECT_EVENTUALLY_EQ(Listed(), QStringList{"b.mid"});
    EXPECT_EQ(menu->currentIndex(), -1);
    ExpectPlaying(c, "after its own file was removed");
    EXPECT_TRUE(answerer_.texts.isEmpty()) << answerer_.texts.join(" | ").toStdString();
}

// The list follows its folder also when the folder goes and is made again while the panel is
// open, however it went: a file copied into the new folder shows, and what plays plays on.
TEST_F(PlayerPanelTest, TheListFollowsItsFolderMadeAgain)
{
    folder_ = dir_.filePath(QStringLiteral("music/Harmovia Favorites"));
    ASSERT_TRUE(QDir().mkpath(folder_));
    Midi(QStringLiteral("a.mid"));
    Midi(QStringLiteral("c.mid"));
    QComboBox* menu = Control<QComboBox>("PUFavorites");
    menu->setCurrentIndex(menu->findData(QStringLiteral("c.mid")));
    ASSERT_TRUE(Player().IsPlaying());
    const QString copied = Midi(QStringLiteral("b.mid"), dir_.path());

    const struct {
        const char* way;
        // The folder that goes: the favourites' own or the one above it.
        QString gone;
        bool movedAway;
    } cases[] = {
        {"removed", folder_, false},
        {"moved away, as to the trash", folder_, true},
        {"removed with the folder above it", dir_.filePath(QStringLiteral("music")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        ASSERT_FALSE(Listed().isEmpty());
        ASSERT_TRUE(c.movedAway ? QDir().rename(c.gone, dir_.filePath(QStringLiteral("Trash")))
                                : QDir(c.gone).removeRecursively());
        EXPECT_EVENTUALLY_EQ(Listed(), QStringList{});

        ASSERT_TRUE(QDir().mkpath(folder_));
        ASSERT_TRUE(QFile::copy(copied, QDir(folder_).filePath(QStringLiteral("b.mid"))));
        EXPECT_EVENTUALLY_EQ(Listed(), QStringList{"b.mid"});
        ExpectPlaying(QStringLiteral("c.mid"), "after the folder was made again");
    }
    EXPECT_TRUE(answerer_.texts.isEmpty()) << answerer_.texts.join(" | ").toStdString();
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
bool OnTheTestSoundServer()
{
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        if (device.id() == "hvnull_record")
            return true;
    }
    return false;
}

constexpr int kRecordingRate = 44100;

// Plays the tone at a volume to its end; returns what reached the test server's sink meanwhile
// (nothing when not recorded).
std::vector<float> PlayToTheEnd(FavoritesPlayer& player, int volume, bool record)
{
    std::optional<hv::test::PulseRecorder> recorder;
    if (record) {
        recorder.emplace(QString(), kRecordingRate);
        EXPECT_TRUE(recorder->Started());
        // Recording runs before the sound starts, so that none of it is missed.
        EXPECT_EVENTUALLY_TRUE(recorder->Received() > 0);
    }
    QSignalSpy playing(&player, &FavoritesPlayer::playingChanged);
    player.SetVolume(volume);
    player.Play();
    EXPECT_EVENTUALLY_TRUE(player.IsPlaying());
    EXPECT_EVENTUALLY_TRUE(!player.IsPlaying());
    EXPECT_EQ(playing.count(), 2);
    if (!recorder)
        return {};
    // The server passes the tone on later than the player ends it: it is all recorded once the
    // recording has gone quiet again after it (a tenth of a second).
    (void)QTest::qWaitFor(
        [&] {
            const std::vector<float>& heard = recorder->Take();
            const long n = long(heard.size()), tail = kRecordingRate / 10;
            return n > tail && hv::test::PeakDbfs(heard, 0, n - tail) > -20.0
                && hv::test::PeakDbfs(heard, n - tail, n) < -40.0;
        },
        hvt::kEventuallyMs);
    return recorder->Stop();
}

// The amplitude of the sine at hertz in [from, from + frames) of a recording (Goertzel, Hann
// window): a tone among others a few tens of hertz away is measured alone.
double ToneAmplitude(const std::vector<float>& mono, long from, long frames, double hertz)
{
    const double w = 2 * M_PI * hertz / kRecordingRate;
    double s1 = 0, s2 = 0;
    for (long i = 0; i < frames; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(frames - 1));
        const double s0 = hann * mono[size_t(from + i)] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    // The Hann window keeps half the sine's sum.
    return 2 * std::sqrt(std::max(0.0, power)) / (0.5 * double(frames));
}

// The longest stretch of silence (10 ms windows below a tenth of the peak) between the first
// and the last sound of a recording, in milliseconds.
double LongestGapMs(const std::vector<float>& mono, double sampleRate)
{
    const long window = long(sampleRate / 100);
    float peak = 0;
    for (float s : mono)
        peak = std::max(peak, std::fabs(s));
    std::vector<bool> loud;
    for (long start = 0; start + window <= long(mono.size()); start += window) {
        float p = 0;
        for (long i = start; i < start + window; ++i)
            p = std::max(p, std::fabs(mono[size_t(i)]));
        loud.push_back(p > peak / 10);
    }
    const auto first = std::find(loud.begin(), loud.end(), true);
    const auto last = std::find(loud.rbegin(), loud.rend(), true).base();
    long longest = 0, run = 0;
    for (auto it = first; it < last; ++it) {
        run = *it ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return double(longest) * 10.0;
}

TEST_F(AudioFileTest, AShortWavPlaysToItsEndThroughTheAudioOutput)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "no audio output on this machine";
    FavoritesPlayer player(nullptr);
    ASSERT_EQ(player.Load(wav_), FavoritesPlayer::LoadResult::Loaded);
    const bool record = OnTheTestSoundServer();
    const std::vector<float> first = PlayToTheEnd(player, 127, record);
    // Ended, it plays again from the start.
    const std::vector<float> again = PlayToTheEnd(player, 127, record);
    if (!record)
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
        EXPECT_NEAR(hv::test::Fundamental(*heard, std::max(0L, middle - 2000), 4000, kRecordingRate), 440.0,
                    5.0);
    }
}

// A favourite of about a second with Loop on plays pass after pass with no gap between them,
// the caption saying it plays all along, until it is paused.
TEST_F(AudioFileTest, ALoopedFavouritePlaysPassAfterPassWithoutAGap)
{
    if (QMediaDevices::audioOutputs().isEmpty() || !OnTheTestSoundServer())
        GTEST_SKIP() << "needs the test sound server";
    constexpr int kRate = 48000;
    const QString second = dir_.filePath(QStringLiteral("second.wav"));
    ASSERT_TRUE(hv::test::WriteFile(second, hv::test::WavTone(1000)));
    FavoritesPlayer player(nullptr);
    ASSERT_EQ(player.Load(second), FavoritesPlayer::LoadResult::Loaded);
    player.SetLoop(true);
    hv::test::PulseRecorder recorder({}, kRate);
    ASSERT_TRUE(recorder.Started());
    ASSERT_EVENTUALLY_TRUE(recorder.Received() > 0);
    player.Play();
    ASSERT_EVENTUALLY_TRUE(player.IsPlaying());
    const double startedAt = recorder.Seconds(kRate);
    bool playedThroughout = true;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            playedThroughout = playedThroughout && player.IsPlaying();
            return recorder.Seconds(kRate) >= startedAt + 12.0;
        },
        40000));
    player.Pause();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(playedThroughout);
    const std::vector<float> heard = recorder.Stop();

    // At least ten passes heard, and nothing between them.
    float peak = 0;
    for (float s : heard)
        peak = std::max(peak, std::fabs(s));
    const auto loud = [peak](float s) { return std::fabs(s) > peak / 10; };
    const long first = long(std::find_if(heard.begin(), heard.end(), loud) - heard.begin());
    const long last = long(heard.rend() - std::find_if(heard.rbegin(), heard.rend(), loud));
    EXPECT_GE(double(last - first) / kRate, 10.0);
    EXPECT_LE(LongestGapMs(heard, kRate), 100.0);
}

// One file of each kind the file dialog offers, in its family's usual container and sound
// codec, with a picture track where the family is video: each decodes and, on the test sound
// server, is heard at a pitch of its own. MIDI files play through the synthesiser
// (MidiFilePlayerTest).
TEST_F(AudioFileTest, EveryTypeTheDialogOffersPlays)
{
    if (hv::test::Ffmpeg().isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed: the files cannot be made";
    using AudioFiles::Family;
    const QString audio = QStringLiteral("-c:a");
    const QString pictures = QStringLiteral("-c:v");
    const struct {
        Family family;
        const char* file;
        QStringList codecs;
        bool video;
    } kinds[] = {
        {Family::Mp3, "tone.mp3", {audio, "libmp3lame"}, false},
        {Family::Wave, "tone.wav", {audio, "pcm_s16le"}, false},
        {Family::Aiff, "tone.aiff", {audio, "pcm_s16be"}, false},
        {Family::Flac, "tone.flac", {audio, "flac"}, false},
        {Family::Ogg, "tone.ogg", {audio, "libvorbis"}, false},
        {Family::Ogg, "tone.opus", {audio, "libopus"}, false},
        {Family::M4a, "tone.m4a", {audio, "aac"}, false},
        {Family::WindowsMedia, "tone.wma", {audio, "wmav2"}, false},
        {Family::WindowsMedia, "clip.wmv", {pictures, "wmv2", audio, "wmav2"}, true},
        {Family::Mpeg, "tone.mp2", {audio, "mp2"}, false},
        {Family::Mpeg, "tone.mpa", {audio, "mp2", "-f", "mp2"}, false},
        {Family::Mp4, "clip.mp4", {pictures, "mpeg4", audio, "aac"}, true},
        {Family::QuickTime, "clip.mov", {pictures, "mpeg4", audio, "aac"}, true},
        {Family::Avi, "clip.avi", {pictures, "mpeg4", audio, "libmp3lame"}, true},
        {Family::FlashVideo, "clip.flv", {pictures, "flv", audio, "aac"}, true},
    };

    // Every family the dialog names has its file here.
    const QStringList offered = AudioFiles::DialogFilters(AudioFiles::All());
    for (int f = 0; f < AudioFiles::kFamilyCount; ++f) {
        const auto family = static_cast<Family>(f);
        const QString entry = AudioFiles::FamilyName(family) + QStringLiteral(" (");
        const bool isOffered = std::any_of(offered.begin(), offered.end(),
                                           [&](const QString& e) { return e.startsWith(entry); });
        const bool isMade = std::any_of(std::begin(kinds), std::end(kinds),
                                        [&](const auto& k) { return k.family == family; });
        if (isOffered && family != Family::Midi) {
            EXPECT_TRUE(isMade) << entry.toStdString();
        }
    }

    // Each made at a pitch of its own, loaded and decoded.
    std::vector<std::unique_ptr<FavoritesPlayer>> players;
    std::vector<double> pitches;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.file);
        const double pitch = 330.0 + 40.0 * double(players.size());
        const QString path = dir_.filePath(QString::fromLatin1(kind.file));
        ASSERT_TRUE(hv::test::EncodeTone(path, kind.codecs, kind.video, pitch));
        auto player = std::make_unique<FavoritesPlayer>(nullptr);
        QSignalSpy ready(player.get(), &FavoritesPlayer::audioReady);
        QSignalSpy failed(player.get(), &FavoritesPlayer::audioFailed);
        ASSERT_EQ(player->Load(path), FavoritesPlayer::LoadResult::Loaded);
        ASSERT_EVENTUALLY_TRUE(ready.count() + failed.count() > 0);
        EXPECT_EQ(ready.count(), 1);
        if (!failed.isEmpty()) {
            ADD_FAILURE() << failed.front().at(1).toString().toStdString();
        }
        // Quiet enough that all of them together stay well below full scale.
        player->SetVolume(12);
        players.push_back(std::move(player));
        pitches.push_back(pitch);
    }
    if (QMediaDevices::audioOutputs().isEmpty() || !OnTheTestSoundServer())
        return;

    // Played all at once on the test server (one after the other takes seconds a file), every
    // file's pitch is heard about as loud as the WAV file's.
    hv::test::PulseRecorder recorder({}, kRecordingRate);
    ASSERT_TRUE(recorder.Started());
    ASSERT_EVENTUALLY_TRUE(recorder.Received() > 0);
    for (const auto& player : players)
        player->Play();
    for (const auto& player : players)
        ASSERT_EVENTUALLY_TRUE(!player->IsPlaying());
    std::vector<double> loudest(pitches.size(), 0.0);
    long listened = 0;
    const size_t wav = size_t(std::find_if(std::begin(kinds), std::end(kinds),
                                           [](const auto& k) { return k.family == Family::Wave; })
                              - std::begin(kinds));
    const auto allHeard = [&] {
        const std::vector<float>& sound = recorder.Take();
        constexpr long kWindow = kRecordingRate / 5, kHop = kRecordingRate / 20;
        for (; listened + kWindow <= long(sound.size()); listened += kHop) {
            for (size_t k = 0; k < pitches.size(); ++k)
                loudest[k] = std::max(loudest[k], ToneAmplitude(sound, listened, kWindow, pitches[k]));
        }
        return loudest[wav] > 0.001
            && std::all_of(loudest.begin(), loudest.end(), [&](double a) { return a > loudest[wav] / 2; });
    };
    EXPECT_EVENTUALLY_TRUE(allHeard());
    recorder.Stop();
    for (size_t k = 0; k < loudest.size(); ++k)
        EXPECT_GT(loudest[k], loudest[wav] / 2) << kinds[k].file << " at " << pitches[k] << " Hz";
}

// Paused while it sounds and played again, a tone of a second fades out and in (no step in the
// recorded wave beyond its own) and is heard whole: its energy is that of a second of it, less the
// three fades of 5 ms; what the stream held at the pause (some 90 ms) is not skipped.
TEST_F(AudioFileTest, PauseAndPlayFadeAndTheToneIsHeardWhole)
{
    if (QMediaDevices::audioOutputs().isEmpty() || !OnTheTestSoundServer())
        GTEST_SKIP() << "needs the test sound server";
    const QString second = dir_.filePath(QStringLiteral("second.wav"));
    ASSERT_TRUE(hv::test::WriteFile(second, hv::test::WavTone(1000)));
    FavoritesPlayer player(nullptr);
    QSignalSpy ready(&player, &FavoritesPlayer::audioReady);
    ASSERT_EQ(player.Load(second), FavoritesPlayer::LoadResult::Loaded);
    ASSERT_EVENTUALLY_TRUE(ready.count() == 1);
    hv::test::PulseRecorder recorder({}, kRecordingRate);
    ASSERT_TRUE(recorder.Started());
    ASSERT_EVENTUALLY_TRUE(recorder.Received() > 0);
    // The tone's power at full level (a sine of amplitude 8000 / 32768).
    constexpr double kAmplitude = 8000.0 / 32768;
    constexpr double kFullPower = kAmplitude * kAmplitude / 2;
    const auto heardSeconds = [&] {
        double energy = 0;
        for (float s : recorder.Take())
            energy += double(s) * s;
        return energy / kFullPower / kRecordingRate;
    };
    const auto quietAfterSound = [&] {
        const std::vector<float>& heard = recorder.Take();
        const long n = long(heard.size()), tail = kRecordingRate / 5;
        return n > tail && hv::test::PeakDbfs(heard, 0, n - tail) > -20.0
            && hv::test::PeakDbfs(heard, n - tail, n) < -60.0;
    };
    player.Play();
    ASSERT_EVENTUALLY_TRUE(heardSeconds() > 0.3);
    player.Pause();
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_EVENTUALLY_TRUE(quietAfterSound());
    player.Play();
    ASSERT_EVENTUALLY_TRUE(!player.IsPlaying());
    ASSERT_EVENTUALLY_TRUE(quietAfterSound());
    const std::vector<float> heard = recorder.Stop();

    // The power of the loudest tenth of a second measures the level the server passed on.
    const long window = kRecordingRate / 10;
    double energy = 0, loudest = 0, windowEnergy = 0;
    for (long i = 0; i < long(heard.size()); ++i) {
        const double s2 = double(heard[size_t(i)]) * heard[size_t(i)];
        energy += s2;
        windowEnergy += s2;
        if (i >= window)
            windowEnergy -= double(heard[size_t(i - window)]) * heard[size_t(i - window)];
        loudest = std::max(loudest, windowEnergy / double(window));
    }
    const double seconds = energy / loudest / kRecordingRate;
    std::printf("heard %.4f s of the tone\n", seconds);
    EXPECT_NEAR(seconds, 1.0 - 3 * 0.005 * 2 / 3, 0.01);
    float largestStep = 0;
    for (size_t i = 1; i < heard.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(heard[i] - heard[i - 1]));
    const double sineStep = 2 * M_PI * 440.0 / kRecordingRate * std::sqrt(2 * loudest);
    EXPECT_LT(largestStep, 1.3 * sineStep) << "the wave was cut";
}

// Played again after a pause long enough for its stream to close, beside another stream that
// keeps the sink playing (the synthesiser's, in the application): each new stream's sound rises
// from silence through its fade-in, recorded with no step beyond the fade's and the wave's own.
// A server mixing a new stream into a playing sink rewinds it, and its monitor lost the first
// few milliseconds of the stream: the fade began at 7 to 20 % of full level.
TEST_F(AudioFileTest, APlayAfterAPauseRisesFromSilenceWhileAnotherStreamPlays)
{
    if (QMediaDevices::audioOutputs().isEmpty() || !OnTheTestSoundServer())
        GTEST_SKIP() << "needs the test sound server";
    // A low tone at half scale steps little from sample to sample: a cut fade stands out.
    constexpr double kHertz = 50.0;
    const QString tone = dir_.filePath(QStringLiteral("low.wav"));
    ASSERT_TRUE(hv::test::WriteFile(tone, hv::test::WavTone(4000, kHertz, 16000)));
    DecodedAudioPlayer player;
    QSignalSpy decoded(&player, &DecodedAudioPlayer::decoded);
    player.Load(tone);
    ASSERT_EVENTUALLY_TRUE(decoded.count() == 1);
    const auto silence = [](void*, float* interleaved, int frames) {
        std::fill(interleaved, interleaved + 2 * frames, 0.0f);
        return true;
    };
    const auto beside
        = ServerOutput::Open("Beside", DecodedAudioPlayer::kSampleRate, {1024, 256}, silence, nullptr, {});
    ASSERT_NE(beside, nullptr);
    hv::test::PulseRecorder recorder({}, kRecordingRate);
    ASSERT_TRUE(recorder.Started());
    ASSERT_EVENTUALLY_TRUE(recorder.Received() > 0);

    const auto loudFrames = [&] {
        const std::vector<float>& heard = recorder.Take();
        return std::count_if(heard.begin(), heard.end(), [](float s) { return std::fabs(s) > 0.3f; });
    };
    const auto quietAtTheEnd = [&] {
        const std::vector<float>& heard = recorder.Take();
        const long n = long(heard.size()), tail = kRecordingRate / 5;
        return n > tail && hv::test::PeakDbfs(heard, n - tail, n) < -60.0;
    };
    constexpr int kPlays = 4;
    for (int play = 0; play < kPlays; ++play) {
        const auto before = loudFrames();
        player.Play();
        ASSERT_TRUE(player.HasStream());
        ASSERT_EVENTUALLY_TRUE(loudFrames() > before + kRecordingRate / 10);
        player.Pause();
        ASSERT_EVENTUALLY_TRUE(!player.HasStream() && quietAtTheEnd());
    }
    const std::vector<float> heard = recorder.Stop();

    // Where each play begins: the first sound after a silence, and the steps around it.
    const float peak = std::fabs(*std::max_element(
        heard.begin(), heard.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    const float fadeStep = peak / float(DecodedAudioPlayer::kSampleRate * 5 / 1000);
    const float waveStep = float(2 * M_PI * kHertz / kRecordingRate) * peak;
    int onsets = 0;
    // The recording begins in silence, however little of it was recorded.
    long quiet = kRecordingRate;
    for (long i = 0; i < long(heard.size()); ++i) {
        if (std::fabs(heard[size_t(i)]) <= peak / 1000) {
            ++quiet;
            continue;
        }
        if (quiet > kRecordingRate / 20) {
            ++onsets;
            float largest = 0;
            for (long j = std::max(1L, i - 30); j < std::min(long(heard.size()), i + 60); ++j)
                largest = std::max(largest, std::fabs(heard[size_t(j)] - heard[size_t(j - 1)]));
            EXPECT_LT(largest, 1.5f * (fadeStep + waveStep))
                << "play " << onsets << " at " << double(i) / kRecordingRate << " s stepped by "
                << largest / peak << " of full level";
        }
        quiet = 0;
    }
    EXPECT_EQ(onsets, kPlays);
}

TEST_F(AudioFileTest, WithoutAnAudioOutputThePlayerSaysSoOnce)
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has an audio output";
    FavoritesPlayer player(nullptr);
    QSignalSpy notices(&player, &FavoritesPlayer::silentNotice);
    ASSERT_EQ(player.Load(wav_), FavoritesPlayer::LoadResult::Loaded);
    // Said to play while the file decodes; once decoded, no server takes the stream.
    player.Play();
    player.Play();
    EXPECT_EVENTUALLY_EQ(notices.count(), 1);
    EXPECT_FALSE(player.IsPlaying());
    // Every later Play tries again, and is not said again.
    player.Play();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(notices.count(), 1);
    // A MIDI file needs the synthesiser, which this player was not given.
    const QString midi = dir_.filePath(QStringLiteral("tune.mid"));
    ASSERT_TRUE(hv::test::WriteFile(midi, hv::test::MidiFile({60})));
    EXPECT_EQ(player.Load(midi), FavoritesPlayer::LoadResult::NoSynthesizer);
}

} // namespace
