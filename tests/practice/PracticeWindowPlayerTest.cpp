// The favourites player in the practice window: its controls at their places in GroupBox2 and
// moved with the tap pad, the first favourite loaded at opening, and the window's silencing.
#include "MediaFixtures.h"
#include "PracticeFixture.h"

#include "practice/FavoritesPlayer.h"
#include "practice/PlayerPanel.h"
#include "support/DialogAnswerer.h"
#include "support/Eventually.h"
#include "widgets/CustomSlider.h"
#include "widgets/PopArrow.h"
#include "widgets/SliderContainer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

TEST_F(PracticeTest, PlayerControlsStandInTheirGroupAndMoveWithThePad)
{
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    struct Place {
        QWidget* control;
        QRect rect;
    };
    const Place places[] = {
        {Child<QPushButton>(w, "PushButton3"), {180, 216, 90, 20}},
        {Child<QLineEdit>(w, "SndEditFiled"), {40, 254, 230, 20}},
        {Child<QPushButton>(w, "BevelButton1"), {40, 216, 112, 22}},
        {Child<QComboBox>(w, "PUFavorites"), {40, 288, 193, 22}},
        {Child<QCheckBox>(w, "CBLoop"), {180, 322, 80, 20}},
        {Child<QToolButton>(w, "BevelButton2"), {246, 285, 26, 26}},
        {Child<SliderContainer>(w, "SndSlider"), {40, 321, 112, 22}},
    };
    for (const Place& place : places) {
        EXPECT_EQ(InWindow(place.control), place.rect) << place.control->objectName().toStdString();
        EXPECT_TRUE(place.control->isVisible()) << place.control->objectName().toStdString();
    }
    EXPECT_EQ(Child<QPushButton>(w, "PushButton3")->text(), QStringLiteral("Play"));
    EXPECT_EQ(Child<QPushButton>(w, "BevelButton1")->text(), QStringLiteral("Select a file :"));
    EXPECT_EQ(Child<QCheckBox>(w, "CBLoop")->text(), QStringLiteral("Loop"));
    EXPECT_EQ(Child<QToolButton>(w, "BevelButton2")->toolTip(), QStringLiteral("Open Favorites Folder"));
    EXPECT_FALSE(Child<QToolButton>(w, "BevelButton2")->icon().isNull());
    EXPECT_TRUE(Child<QLineEdit>(w, "SndEditFiled")->isReadOnly());
    EXPECT_EQ(Child<SliderContainer>(w, "SndSlider")->TheSlider()->Value(), 127);

    Child<PopArrow>(w, "PopArrow1")->PressAt(5, 5);
    for (const Place& place : places)
        EXPECT_EQ(InWindow(place.control), place.rect.translated(0, WTools::kPadStep));
    Child<PopArrow>(w, "PopArrow1")->PressAt(5, 5);
    for (const Place& place : places)
        EXPECT_EQ(InWindow(place.control), place.rect);
}

TEST_F(PracticeTest, OpensWithTheFirstFavouriteLoadedAndTheWindowSilencesIt)
{
    ASSERT_FALSE(app_->FavoritesFolder.isEmpty());
    for (const char* name : {"Autumn Leaves.mid", "Blue Bossa.mid"})
        ASSERT_TRUE(hv::test::WriteFile(QDir(app_->FavoritesFolder).filePath(QString::fromLatin1(name)),
                                        hv::test::MidiFile({60, 62, 64})));
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    EXPECT_EQ(Child<QComboBox>(w, "PUFavorites")->count(), 2);
    EXPECT_EQ(Child<QLineEdit>(w, "SndEditFiled")->text(), QStringLiteral("Autumn Leaves.mid"));
    EXPECT_EQ(Child<QPushButton>(w, "PushButton3")->text(), QStringLiteral("Play"));

    QTest::mouseClick(Child<QPushButton>(w, "PushButton3"), Qt::LeftButton);
    EXPECT_EQ(Child<QPushButton>(w, "PushButton3")->text(), QStringLiteral("Pause"));
    w->StopSounds();
    EXPECT_EQ(Child<QPushButton>(w, "PushButton3")->text(), QStringLiteral("Play"));
    EXPECT_FALSE(Child<FavoritesPlayer>(w, "favoritesPlayer")->IsPlaying());

    // Closing lets the synthesiser go with the window, playing or not.
    QTest::mouseClick(Child<QPushButton>(w, "PushButton3"), Qt::LeftButton);
    w->close();
    EXPECT_FALSE(Child<FavoritesPlayer>(w, "favoritesPlayer")->IsPlaying());
    EXPECT_TRUE(Child<FavoritesPlayer>(w, "favoritesPlayer")->CurrentFile().isEmpty());
}

// A file put into the favourites folder (as "Open Favorites Folder" lets the user do) shows in
// the open window's list, and one taken out goes, while the favourite chosen plays on.
TEST_F(PracticeTest, TheFavouritesListFollowsItsFolderWhilePracticeIsOpen)
{
    const QDir folder(app_->FavoritesFolder);
    ASSERT_TRUE(hv::test::WriteFile(folder.filePath("Autumn Leaves.mid"), hv::test::MidiFile({60, 62, 64})));
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    auto* menu = Child<QComboBox>(w, "PUFavorites");
    ASSERT_EQ(menu->count(), 1);
    QTest::mouseClick(Child<QPushButton>(w, "PushButton3"), Qt::LeftButton);
    ASSERT_TRUE(Child<FavoritesPlayer>(w, "favoritesPlayer")->IsPlaying());

    const QTemporaryDir elsewhere;
    const QString copied = QDir(elsewhere.path()).filePath("Blue Bossa.mid");
    ASSERT_TRUE(hv::test::WriteFile(copied, hv::test::MidiFile({67})));
    ASSERT_TRUE(QFile::copy(copied, folder.filePath("Blue Bossa.mid")));
    EXPECT_EVENTUALLY_EQ(menu->findData(QStringLiteral("Blue Bossa.mid")), 1);
    EXPECT_EQ(menu->currentText(), QStringLiteral("Autumn Leaves.mid"));
    EXPECT_TRUE(Child<FavoritesPlayer>(w, "favoritesPlayer")->IsPlaying());
    EXPECT_EQ(Child<QPushButton>(w, "PushButton3")->text(), QStringLiteral("Pause"));

    ASSERT_TRUE(QFile::remove(folder.filePath("Blue Bossa.mid")));
    EXPECT_EVENTUALLY_EQ(menu->count(), 1);
    EXPECT_EQ(menu->currentText(), QStringLiteral("Autumn Leaves.mid"));
    EXPECT_TRUE(Child<FavoritesPlayer>(w, "favoritesPlayer")->IsPlaying());
    w->close();
}

// Each dialog the window opens (the file dialog, the "no file" message, the "no file manager"
// notice) gives the focus back to the practice window when it closes.
TEST_F(PracticeTest, EveryDialogGivesTheFocusBackToThePracticeWindow)
{
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const auto focusBack
        = [w] { return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 5000); };

    // The file dialog, cancelled.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    cancel.start(10);
    QTest::mouseClick(Child<QPushButton>(w, "BevelButton1"), Qt::LeftButton);
    cancel.stop();
    EXPECT_TRUE(focusBack()) << "after the file dialog";

    // Play with nothing chosen: the message, answered.
    {
        DialogAnswerer answerer;
        QTest::mouseClick(Child<QPushButton>(w, "PushButton3"), Qt::LeftButton);
        EXPECT_EQ(answerer.texts.size(), 1);
    }
    EXPECT_TRUE(focusBack()) << "after the no-file message";

    // No file manager: the notice, closed with its button.
    Child<PlayerPanel>(w, "playerPanel")->SetFolderOpener([](const QUrl&) { return false; });
    QTest::mouseClick(Child<QToolButton>(w, "BevelButton2"), Qt::LeftButton);
    QMessageBox* notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                    notice = box;
            }
            return notice != nullptr;
        },
        5000));
    notice->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(notice));
    notice->buttons().first()->click();
    EXPECT_TRUE(focusBack()) << "after the no-file-manager notice";
}

} // namespace
