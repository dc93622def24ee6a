// The application object: launch and quit in a temporary home folder, fatal and reported
// start-up failures, the window registry and its finders, and unhandled exceptions.
#include "app/App.h"

#include "AppFixture.h"
#include "UnwritablePlaces.h"

#include "app/ErrWin.h"
#include "app/wAbout.h"
#include "platform/Exception.h"
#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "settings/DatabaseTexts.h"
#include "settings/WindowPositions.h"
#include "sound/SoundEngine.h"
#include "sound/SoundServices.h"
#include "sound/SoundStrings.h"
#include "support/Eventually.h"
#include "widgets/stStaticURL.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

// Stand-ins for the placed windows: the factory's window is a main window, the practice window
// registers its kind as the real one does. Of this file alone: the real ones are linked too.
namespace {

// Q_OBJECT makes className() answer "wMain", which the first launch test compares; without it the
// name would be that of QWidget. Being declared in a .cpp file, the class needs the include of
// AppTest.moc at the end.
class wMain : public QWidget {
    Q_OBJECT
public:
    explicit wMain(App& app) : QWidget(nullptr, Qt::Window), app_(app)
    {
        setWindowTitle(HVStrings::kMainWindowTitle());
        resize(850, 590);
        setMinimumSize(850, 590);
    }

protected:
    // What a main window does when it closes: its size into the settings, and the last one
    // stores its place.
    void closeEvent(QCloseEvent* event) override
    {
        // The size goes into the preferences at each close, but the place is stored only by the
        // last main window. This window still counts as open while its close event runs, so a
        // count of 1 means that no other is left.
        app_.prefs().Pref_WinWidth = width();
        app_.prefs().Pref_WinHeight = height();
        if (app_.MainWindowCount() == 1)
            app_.WriteWindowPosition(this);
        event->accept();
    }

private:
    App& app_;
};

// Registers itself as the practice window on construction, which is how the application finds it,
// and stores its place whenever it closes. It counts its hide and show events so that a test can
// tell a window that was hidden and shown again from one that was left alone: both are visible
// afterwards.
class WTools : public QWidget {
    Q_OBJECT
public:
    explicit WTools(App& app) : QWidget(nullptr, Qt::Tool), app_(app)
    {
        app_.Windows().Register(this, hv::WindowKind::Practice);
        setWindowTitle(Strings::PracticeWindowTitle());
        resize(300, 300);
    }
    int hides = 0;
    int shows = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        app_.WriteWindowPosition(this);
        event->accept();
    }
    void hideEvent(QHideEvent*) override { ++hides; }
    void showEvent(QShowEvent*) override { ++shows; }

private:
    App& app_;
};

class LaunchTest : public AppTest {
protected:
    // Open() gets its main window from the factory, so the factory has to be set before Open() is
    // called. The fixture's plain MakeApp sets none.
    std::unique_ptr<App> MakeMainApp(QList<hv::ScreenArea> screens = {{0, 0, 1050, 1680}})
    {
        auto app = MakeApp(std::move(screens));
        app->SetMainWindowFactory([](App& a) { return new wMain(a); });
        return app;
    }
};

// Two applications run one after the other in the same home folder. Each has a block of its own
// because there can be only one QApplication in a process: the first must be destroyed before the
// second is made. What the second one finds can therefore have come only through the settings
// file.
TEST_F(LaunchTest, FirstLaunchThenSecondLaunchRestoresWhatTheFirstStored)
{
    {
        // A small screen: the new main window does not fit, so it goes to its default place.
        auto app = MakeMainApp({{0, 0, 560, 1024}});
        DialogAnswerer answerer;
        // The launch-finished hook runs once, with the first main window already shown.
        QList<bool> frontShownAtHook;
        // The hook records one entry per call, so comparing the whole list with {true} checks both
        // that it ran once and that the window was already up. A second call would make the list
        // {true, true}.
        app->SetLaunchFinished(
            [&] { frontShownAtHook << (app->GetFrontWindow() && app->GetFrontWindow()->isVisible()); });
        ASSERT_TRUE(app->Open());
        EXPECT_EQ(frontShownAtHook, QList<bool>({true}));
        EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join(u'|').toStdString();
        EXPECT_TRUE(QFile::exists(DB_HV::DBPath()));
        EXPECT_TRUE(DB_HV::DBPath().startsWith(Home()));
        EXPECT_EQ(app->FavoritesFolder, Home() + QStringLiteral("/Documents/Harmovia Favorites"));
        EXPECT_TRUE(QFileInfo(app->FavoritesFolder).isDir());
        EXPECT_EQ(app->MainWindowCount(), 1);
        ASSERT_NE(app->TheFirstMidiNoteManager(), nullptr);

        QWidget* front = app->GetFrontWindow();
        ASSERT_NE(front, nullptr);
        EXPECT_STREQ(front->metaObject()->className(), "wMain");
        EXPECT_TRUE(front->isVisible());
        // Both sides of the 850 by 590 window are longer than 560, so it cannot fit this screen.
        // (100, 80) is the default place it gets instead, and its size stays uncut.
        EXPECT_EQ(front->pos(), QPoint(100, 80));
        EXPECT_EQ(front->size(), QSize(850, 590));

        front->move(300, 200);
        front->resize(900, 640);
        app->prefs().Pref_LastUsedBPM = 97;
        // Closing the window before the quit runs its close event as the last main window, which
        // writes the 900 by 640 size and the place (300, 200) that the second launch is checked
        // against.
        front->close();
        app->Close();
    }
    {
        auto app = MakeMainApp();
        DialogAnswerer answerer;
        ASSERT_TRUE(app->Open());
        EXPECT_TRUE(answerer.texts.isEmpty());
        QWidget* front = app->GetFrontWindow();
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->pos(), QPoint(300, 200));
        EXPECT_EQ(front->size(), QSize(900, 640));
        EXPECT_EQ(app->prefs().Pref_LastUsedBPM, 97);
        EXPECT_EQ(app->prefs().Pref_WinWidth, 900);
    }
}

// Needs a machine where no audio output opens, and is skipped elsewhere. The notice is looked up
// among the children of the main window, so this also checks that it belongs to that window.
TEST_F(LaunchTest, NoAudioNoticeIsCentredOverTheMainWindow)
{
    auto app = MakeMainApp();
    ASSERT_TRUE(app->Open());
    QWidget* front = app->GetFrontWindow();
    ASSERT_NE(front, nullptr);
    // Until the sound start has ended, an empty SilentReason() does not yet mean that an output
    // opened, and the skip below would be decided too early.
    ASSERT_TRUE(WaitForSoundStart(*app));
    if (app->Sound()->Engine().SilentReason().isEmpty())
        GTEST_SKIP() << "an audio output opened on this machine, so there is no notice";
    auto* notice = front->findChild<QMessageBox*>(QStringLiteral("SoundNotice"));
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->isVisible());
    const QPoint offset = notice->frameGeometry().center() - front->frameGeometry().center();
    // The distance is the horizontal plus the vertical offset: 25 across and 15 down makes 40 and
    // still passes. The slack leaves room for window frames and rounding.
    EXPECT_LE(offset.manhattanLength(), 40) << offset.x() << "," << offset.y();
    notice->close();
    app->Close();
}

TEST_F(LaunchTest, AServerThatStopsAgainAndAgainLeavesOneNoticeTakenAwayWhenItIsBack)
{
    auto app = MakeMainApp();
    ASSERT_TRUE(app->Open());
    QWidget* front = app->GetFrontWindow();
    SoundEngine& engine = app->Sound()->Engine();
    const auto shown = [&] {
        // Counts only visible boxes with the server's text, since the notice of a silent start has
        // the same object name and may be up over the same window.
        int n = 0;
        for (QMessageBox* box : front->findChildren<QMessageBox*>(QStringLiteral("SoundNotice")))
            n += box->isVisible() && box->text() == SoundStrings::kServerGone();
        return n;
    };
    for (int loss = 0; loss < 20; ++loss) {
        emit engine.serverNotice(SoundStrings::kServerGone());
        ASSERT_EQ(shown(), 1) << "loss " << loss;
        // Losses 0, 2, 4 and so on are followed by a recovery, the odd ones are not. So loss 2
        // arrives while the notice of loss 1 is still up, and the count must stay at 1 instead of
        // growing to 2. The notice has to be there at once after a loss, while its removal is
        // given time.
        if (loss % 2 == 0) { // every other loss the server runs again before the next one
            emit engine.serverBack();
            ASSERT_EVENTUALLY_EQ(shown(), 0) << "loss " << loss;
        }
    }
    app->Close();
}

TEST_F(LaunchTest, QuitClosesWindowsWhileTheSettingsFileIsOpenAndRunsOnce)
{
    {
        auto app = MakeMainApp();
        DialogAnswerer answerer;
        ASSERT_TRUE(app->Open());
        // Allocated with new and deleted by its own close, so the pointer must not be used after
        // app->Close().
        auto* tools = new WTools(*app);
        tools->setAttribute(Qt::WA_DeleteOnClose);
        tools->show();
        // The place stored is the window's inside.
        tools->setGeometry(QRect(QPoint(400, 300), tools->size()));
        app->Close();
        // The practice window writes its place from its close event, so the quit has to close
        // windows first and the database after them. The checks look at both ends: the window is
        // gone, and the database is no longer open.
        EXPECT_FALSE(app->Windows().IsOpen(hv::WindowKind::Practice));
        EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join(u'|').toStdString();
        EXPECT_FALSE(app->ZQDB().isOpen());

        // A second quit does nothing: a window opened since stays open.
        QWidget late;
        late.show();
        app->Close();
        EXPECT_TRUE(late.isVisible());
    }
    // A fresh application reads the places back from the file, which shows that the write made
    // during the quit reached the disk. The point (400, 300) comes back as left 400 and top 300.
    auto app = MakeMainApp();
    ASSERT_TRUE(app->Open());
    WindowPositions positions;
    ASSERT_TRUE(DB::ReadWindowPositions(app->ZQDB(), positions).ok());
    EXPECT_EQ(positions.PracticeTop, 300);
    EXPECT_EQ(positions.PracticeLeft, 400);
}

// A file of 4096 equal bytes is no database, so Open() must fail without a main window, without
// the launch-finished hook and with a non-zero exit status. The file must also be left byte for
// byte as it was, so that the user can still rescue it or choose to delete it.
TEST_F(LaunchTest, UnreadableSettingsFileEndsTheLaunchWithAFailureStatus)
{
    ASSERT_TRUE(QDir().mkpath(DB_HV::DBFolder()));
    const QByteArray garbage(4096, 'x');
    {
        QFile file(DB_HV::DBPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    auto app = MakeMainApp();
    DialogAnswerer answerer;
    bool hookRan = false;
    app->SetLaunchFinished([&] { hookRan = true; });
    EXPECT_FALSE(app->Open());
    EXPECT_FALSE(hookRan);
    EXPECT_NE(app->ExitStatus(), 0);
    EXPECT_EQ(app->MainWindowCount(), 0);
    EXPECT_EQ(app->GetFrontWindow(), nullptr);
    EXPECT_EQ(app->TheFirstMidiNoteManager(), nullptr);
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts.first().startsWith(QStringLiteral("Database Error: ")));
    // The way out: the file's place and the launch's own Shift question.
    EXPECT_TRUE(answerer.texts.first().contains(DB_HV::DBPath())) << answerer.texts.first().toStdString();
    EXPECT_TRUE(answerer.texts.first().endsWith(Strings::kDamagedFileWayOut()));
    QFile file(DB_HV::DBPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

// The reason a message built from a "%1 path ... %2 reason" text gives; empty when the message
// is not that text for that path.
QString ReasonIn(const QString& shown, const QString& text, const QString& path)
{
    // Splits the text at its two placeholders and cuts the known parts off the message. With the
    // text "Cannot write %1: %2." and the path /a/b, start is "Cannot write /a/b: " and end is
    // ".", so "Cannot write /a/b: disk full." gives "disk full". The text must have %1 before %2.
    const qsizetype pathAt = text.indexOf(u"%1");
    const qsizetype reasonAt = text.indexOf(u"%2");
    const QString start
        = text.left(pathAt) + QDir::toNativeSeparators(path) + text.mid(pathAt + 2, reasonAt - pathAt - 2);
    const QString end = text.mid(reasonAt + 2);
    if (!shown.startsWith(start) || !shown.endsWith(end))
        return {};
    return shown.mid(start.size(), shown.size() - start.size() - end.size());
}

// A file that is missing or cannot be opened gives an empty array, the same as an empty file.
// Comparing two results shows whether the contents changed, not whether the file exists.
QByteArray SettingsBytes()
{
    QFile file(DB_HV::DBPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Texts of the non-modal notices shown over the front main window.
QStringList Notices(App& app)
{
    // Finds only boxes that are descendants of the front window, and gives an empty list when
    // there is no main window. The silent-sound notice can be among them, so callers filter by the
    // settings path.
    QStringList texts;
    if (QWidget* front = app.GetFrontWindow()) {
        for (QMessageBox* box : front->findChildren<QMessageBox*>())
            texts << box->text();
    }
    return texts;
}

// The first launch and quit make a valid settings file, whose bytes are the reference for both
// rounds. One round makes the file itself read-only, the other its folder; both must open normally
// and give the same single notice.
TEST_F(LaunchTest, ASettingsFileThatCannotBeWrittenOpensWithOneNoticeThatChangesWillNotBeSaved)
{
    if (const QString why = hv::test::CannotMakeReadOnly(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    {
        auto app = MakeMainApp();
        ASSERT_TRUE(app->Open());
        app->Close();
    }
    const QByteArray before = SettingsBytes();
    for (const QString& readOnly : {DB_HV::DBPath(), DB_HV::DBFolder()}) {
        SCOPED_TRACE(readOnly.toStdString());
        // Declared before app, so it is destroyed after it: the application closes and is torn
        // down while the place is still read-only.
        hv::test::ReadOnly unwritable(readOnly);
        ASSERT_TRUE(unwritable.Made());
        auto app = MakeMainApp();
        DialogAnswerer answerer;
        ASSERT_TRUE(app->Open()); // not refused as damaged
        EXPECT_EQ(app->MainWindowCount(), 1);
        ASSERT_EVENTUALLY_TRUE(!Notices(*app).isEmpty());
        const QStringList notices = Notices(*app).filter(QDir::toNativeSeparators(DB_HV::DBPath()));
        ASSERT_EQ(notices.size(), 1) << Notices(*app).join(u'|').toStdString();
        EXPECT_FALSE(ReasonIn(notices.first(), Strings::kSettingsReadOnly(), DB_HV::DBPath()).isEmpty())
            << notices.first().toStdString();
        // Gives the quit a change that it cannot save. Without one, unchanged bytes and a silent
        // quit would prove nothing.
        app->prefs().Pref_LastUsedBPM = 143;
        app->Close();
        // Told at launch: the quit says nothing more and ends normally.
        EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join(u'|').toStdString();
        EXPECT_EQ(app->ExitStatus(), 0);
        EXPECT_EQ(SettingsBytes(), before);
    }
}

// Here the settings can be written when the application starts and no longer when it quits, so the
// launch must be silent and the quit must report. The failure is made between Open() and Close(),
// either by filling a small filesystem or by making the folder read-only.
TEST_F(LaunchTest, AQuitThatCannotSaveSaysSoOnceWithThePathAndTheReasonAndFails)
{
    struct Case {
        const char* name;
        bool fullDisk; // else the settings folder turns read-only during the session
    };
    for (const Case& c : {Case{"folder turned read-only", false}, Case{"full filesystem", true}}) {
        SCOPED_TRACE(c.name);
        const QString cannot
            = c.fullDisk ? hv::test::CannotMakeFullFilesystem() : hv::test::CannotMakeReadOnly();
        if (!cannot.isEmpty()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": " << cannot.toStdString() << '\n';
            // A case that this machine cannot set up is only noted in the output. GTEST_SKIP would
            // return from the whole test and drop the other case with it.
            continue;
        }
        QDir(DB_HV::DBFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(DB_HV::DBFolder()));
        // The settings folder on a filesystem of 512 kB of its own.
        std::optional<hv::test::SmallFilesystem> small;
        // Mounted on the new, empty folder before the first launch, so that the settings file is
        // created on the small filesystem and not hidden beneath it.
        if (c.fullDisk) {
            small.emplace(DB_HV::DBFolder(), 512);
            ASSERT_TRUE(small->Mounted());
        }
        {
            auto app = MakeMainApp();
            ASSERT_TRUE(app->Open());
            app->Close();
        }
        const QByteArray before = SettingsBytes();
        auto app = MakeMainApp();
        DialogAnswerer answerer;
        ASSERT_TRUE(app->Open());
        EXPECT_TRUE(Notices(*app).filter(QDir::toNativeSeparators(DB_HV::DBPath())).isEmpty());
        std::optional<hv::test::ReadOnly> readOnly;
        if (c.fullDisk) {
            ASSERT_TRUE(small->Fill());
        } else {
            readOnly.emplace(DB_HV::DBFolder());
            ASSERT_TRUE(readOnly->Made());
        }
        // A changed tempo and a moved window give the quit something to write. The bytes compared
        // at the end must be those from before this session, so a failed save may not leave a
        // half-written file.
        app->prefs().Pref_LastUsedBPM = 143;
        app->GetFrontWindow()->move(300, 200);
        app->Close();
        ASSERT_EQ(answerer.texts.size(), 1) << answerer.texts.join(u'|').toStdString();
        const QString reason
            = ReasonIn(answerer.texts.first(), Strings::kSettingsNotSaved(), DB_HV::DBPath());
        EXPECT_FALSE(reason.isEmpty()) << answerer.texts.first().toStdString();
        if (c.fullDisk) {
            EXPECT_TRUE(reason.contains(QStringLiteral("full"))) << reason.toStdString();
        }
        EXPECT_NE(app->ExitStatus(), 0);
        EXPECT_EQ(SettingsBytes(), before);
        // Taken down in reverse order of set-up: the application goes first so that it holds
        // nothing open in the folder, then the read-only state, then the filesystem under it.
        app.reset();
        readOnly.reset();
        small.reset();
    }
}

TEST_F(LaunchTest, ShiftHeldAtLaunchOffersToDeleteTheSettings)
{
    // Each answer is paired with the tempo expected afterwards. Cancel keeps the 97 stored just
    // before; Delete starts from new settings, where the tempo is 60.
    const std::pair<QString, int> cases[] = {{Strings::MCancel(), 97}, {Strings::kDelete(), 60}};
    for (const auto& [answer, tempo] : cases) {
        {
            auto app = MakeMainApp();
            ASSERT_TRUE(app->Open());
            // This application is destroyed without a Close(), yet the Cancel case expects the 97
            // from the next launch, so the value has to be in the file by the time the object is
            // gone.
            app->prefs().Pref_LastUsedBPM = 97;
        }
        auto app = MakeMainApp();
        app->SetModifierSource([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
        DialogAnswerer answerer(answer);
        ASSERT_TRUE(app->Open());
        ASSERT_EQ(answerer.texts.size(), 1);
        EXPECT_EQ(answerer.texts.first(), Strings::kOverRidePref());
        EXPECT_EQ(app->prefs().Pref_LastUsedBPM, tempo) << answer.toStdString();
        EXPECT_EQ(app->MainWindowCount(), 1);
        // The placeholder window is gone; only the main window is open.
        EXPECT_EQ(app->Windows().Windows().size(), 1);
    }
}

TEST_F(LaunchTest, SettingsFileThatCannotBeDeletedIsReported)
{
    // A folder in its place that holds a file: removing it fails.
    ASSERT_TRUE(QDir().mkpath(DB_HV::DBPath()));
    QFile kept(DB_HV::DBPath() + QStringLiteral("/kept"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    auto app = MakeMainApp();
    app->SetModifierSource([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
    DialogAnswerer answerer(Strings::kDelete());
    EXPECT_FALSE(app->Open()); // nor can it be opened afterwards
    // The first text is the Shift question and the second the failed deletion. More may follow, as
    // the launch then fails too, so only a lower bound is checked.
    ASSERT_GE(answerer.texts.size(), 2);
    EXPECT_TRUE(answerer.texts[1].startsWith(App::kDeletePrefFailed()));
    EXPECT_NE(app->ExitStatus(), 0);
}

// What Delete cannot remove at the settings path gets a message that says so and what to do, and
// the launch ends with status 1 there, never back at the damaged file's way out (Shift and
// Delete), which cannot work for it; an empty folder is removed and the launch starts afresh.
TEST_F(LaunchTest, ASettingsPathThatDeleteCannotRemoveSaysWhatToDoAndEndsTheLaunch)
{
    const QString path = DB_HV::DBPath();
    const QString failed
        = App::kDeletePrefFailed() + u'\n' + QDir::toNativeSeparators(path) + QStringLiteral("\n\n");
    const QString byHand = QStringLiteral("\n\n") + App::kRemoveByHand();
    enum class Place { FolderWithFiles, EmptyFolder, FileInReadOnlyFolder };
    // In the first case Shift is not held, so the only box is the one about a folder in the way.
    // In the others the Shift question comes first and is taken off the list before the rest is
    // compared. The last case leaves box empty because the reason in the middle comes from the
    // system and its wording is not fixed.
    const struct Case {
        const char* what;
        Place place;
        bool shift;
        QString box; // the box after the Shift question; a reason between failed and byHand when empty
        bool launched;
    } cases[] = {
        {"a folder that holds files", Place::FolderWithFiles, false,
         Strings::kFolderInTheWay().arg(QDir::toNativeSeparators(path)), false},
        {"a folder that holds files, Shift and Delete", Place::FolderWithFiles, true,
         failed + Strings::kFolderNotEmpty() + byHand, false},
        {"an empty folder, Shift and Delete", Place::EmptyFolder, true, {}, true},
        {"a file in a folder that cannot be written, Shift and Delete",
         Place::FileInReadOnlyFolder,
         true,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(DB_HV::DBFolder()).removeRecursively();
        std::optional<hv::test::ReadOnly> readOnly;
        switch (c.place) {
        case Place::FolderWithFiles: {
            ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/sub")));
            QFile file(path + QStringLiteral("/kept"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            break;
        }
        case Place::EmptyFolder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        case Place::FileInReadOnlyFolder:
            if (const QString why = hv::test::CannotMakeReadOnly(); !why.isEmpty()) {
                std::cout << "skipped: " << why.toStdString() << std::endl;
                // Inside the switch, continue applies to the loop over the cases, so the rest of
                // this case is passed over and the next one begins.
                continue;
            }
            {
                // A complete launch makes a real settings file. The application is gone at the end
                // of the block, before the folder turns read-only.
                auto first = MakeMainApp();
                ASSERT_TRUE(first->Open());
            }
            readOnly.emplace(DB_HV::DBFolder());
            ASSERT_TRUE(readOnly->Made());
            break;
        }
        const QByteArray before = SettingsBytes();
        auto app = MakeMainApp();
        if (c.shift)
            app->SetModifierSource([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
        DialogAnswerer answerer(Strings::kDelete());
        EXPECT_EQ(app->Open(), c.launched);
        QStringList boxes = answerer.texts;
        if (c.shift) {
            ASSERT_FALSE(boxes.isEmpty());
            EXPECT_EQ(boxes.takeFirst(), Strings::kOverRidePref());
        }
        if (c.launched) {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
            EXPECT_EQ(app->ExitStatus(), 0);
            EXPECT_EQ(app->MainWindowCount(), 1);
            EXPECT_TRUE(QFileInfo(path).isFile());
            // The empty folder was removed and a settings file now stands in its place, so the
            // checks for a failed launch below do not apply.
            continue;
        }
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
        const QString& box = boxes.first();
        if (!c.box.isEmpty()) {
            EXPECT_EQ(box.toStdString(), c.box.toStdString());
        } else {
            EXPECT_TRUE(box.startsWith(failed) && box.endsWith(byHand)) << box.toStdString();
            // Matching both ends is not enough, as a box made of just the two fixed parts would
            // pass. Being longer than both together proves that there is some text between them.
            EXPECT_GT(box.size(), failed.size() + byHand.size()) << "the reason";
        }
        EXPECT_EQ(app->ExitStatus(), 1);
        EXPECT_EQ(app->MainWindowCount(), 0);
        // What could not be deleted must still be whole: the file inside the folder, or the
        // settings file with its old bytes.
        if (c.place == Place::FolderWithFiles) {
            EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("/kept")));
        } else {
            EXPECT_EQ(SettingsBytes(), before);
        }
        app.reset();
    }
}

TEST_F(LaunchTest, FavoritesFolderThatCannotBeMadeIsReportedAndTheLaunchGoesOn)
{
    // A plain file with the name of the Documents folder makes it impossible to create the
    // favorites folder, which lies inside Documents. Unlike a settings failure this gives one
    // message and the main window still opens.
    QFile blocker(Home() + QStringLiteral("/Documents"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto app = MakeMainApp();
    DialogAnswerer answerer;
    ASSERT_TRUE(app->Open());
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts.first().startsWith(App::kFavoriteFolderFailed()));
    EXPECT_EQ(app->MainWindowCount(), 1);
}

// Throws from a mouse press, as a faulty handler would.
class Thrower : public QWidget {
public:
    // Must be set before a press is sent: calling an empty std::function throws
    // std::bad_function_call, and the report would then name that type.
    std::function<void()> thrower;

protected:
    void mousePressEvent(QMouseEvent*) override { thrower(); }
};

TEST_F(LaunchTest, ExceptionInAHandlerShowsTheReportAndTheApplicationRunsOn)
{
    auto app = MakeMainApp();
    ASSERT_TRUE(app->Open());
    // The three cases are the application's own exception, a standard one, and a thrown int that
    // has no message and no common base class. The report must name the type of each.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw hv::Exception("broken"); }, QStringLiteral("hv::Exception")},
        {[] { throw std::runtime_error("broken"); }, QStringLiteral("std::runtime_error")},
        {[] { throw 42; }, QStringLiteral("int")},
    };
    for (const auto& [thrower, type] : cases) {
        Thrower widget;
        widget.thrower = thrower;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // Sent through QApplication and not by calling the handler, because the event then passes
        // through App::notify, which the stack checked below must contain. An exception that got
        // past it would end the test here.
        QApplication::sendEvent(&widget, &press);

        ErrWin* report = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* e = qobject_cast<ErrWin*>(w))
                report = e;
        }
        ASSERT_NE(report, nullptr);
        const QString text = report->Terror->toPlainText();
        EXPECT_TRUE(
            text.contains(QStringLiteral("\nError in module: App.UnhandledException\nType: ") + type + u'\n'))
            << text.toStdString();
        if (type == QStringLiteral("hv::Exception")) { // the stack where it was thrown
            EXPECT_TRUE(text.contains(QStringLiteral("App::notify("))) << text.toStdString();
        }
    }
    EXPECT_EQ(app->MainWindowCount(), 1);
    EXPECT_NE(app->GetFrontWindow(), nullptr);
}

// Open() is not called here, so there is no settings file and the windows are registered by hand
// or by their constructor. The windows are declared after app and so are destroyed before it,
// while the registry they are listed in still exists.
TEST_F(LaunchTest, RegistryFindsWindowsInActivationOrder)
{
    auto app = MakeMainApp();
    DialogAnswerer answerer; // no settings file here: the practice window's save is refused
    QWidget first(nullptr, Qt::Window);
    app->Windows().Register(&first, hv::WindowKind::Main);
    QWidget second(nullptr, Qt::Window);
    app->Windows().Register(&second, hv::WindowKind::Main);
    // Titled as a main / circle window, but registered as none: neither counts as one.
    QWidget floating(nullptr, Qt::Tool);
    floating.setWindowTitle(HVStrings::kMainWindowTitle());
    WTools tools(*app);
    QWidget circle(nullptr, Qt::Tool);
    circle.setWindowTitle(Strings::CircleWindowTitle());

    EXPECT_EQ(app->GetFrontWindow(), nullptr);
    // The finders answer only while their window is open.
    EXPECT_EQ(app->GetToolsWindow(), nullptr);
    // The cast of &tools is needed: a braced list in a range-for must have one element type, and
    // &tools is a WTools*.
    for (QWidget* w :
         {static_cast<QWidget*>(&first), &second, &floating, static_cast<QWidget*>(&tools), &circle})
        w->show();
    // Shown last is in front, but only windows registered as main windows count.
    EXPECT_EQ(app->GetFrontWindow(), &second);
    // Sending the event by hand makes the order independent of the window system, which may
    // activate windows late or not at all in a test run.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&first, &activate);
    EXPECT_EQ(app->Windows().Windows().first(), &first);
    EXPECT_EQ(app->GetFrontWindow(), &first);
    // A hidden window keeps its entry in the list but is passed over as the front window, so the
    // answer falls back to second.
    first.hide();
    EXPECT_EQ(app->GetFrontWindow(), &second);
    // A command that brings a window to the front shows it and puts it first at once, before
    // the window system's activation arrives.
    app->BringToFront(&first);
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(app->GetFrontWindow(), &first);
    first.hide();

    // The circle window is open and has the right title, but it was not registered, and the kind
    // given at registration is what the finder goes by.
    EXPECT_EQ(app->GetCircleWindow(), nullptr);
    EXPECT_EQ(app->GetToolsWindow(), &tools);

    // Becoming active re-shows only the open practice and circle windows.
    const int hides = tools.hides;
    QEvent active(QEvent::ApplicationActivate);
    QApplication::sendEvent(app.get(), &active);
    // Exactly one more hide, with the window visible afterwards, means that it was hidden and
    // shown again once. Only the difference counts, since earlier steps may have hidden it too.
    EXPECT_EQ(tools.hides, hides + 1);
    EXPECT_TRUE(tools.isVisible());
    EXPECT_TRUE(circle.isVisible());

    // Closing all runs from the back of the list to the front, hidden windows included.
    app->UT_CloseAllWindows();
    for (QWidget* w :
         {static_cast<QWidget*>(&first), &second, &floating, static_cast<QWidget*>(&tools), &circle})
        EXPECT_FALSE(w->isVisible());
    // first was hidden by now, so an empty list shows that closing takes out windows that were not
    // visible as well.
    EXPECT_TRUE(app->Windows().Windows().isEmpty());
}

TEST_F(LaunchTest, VersionTextAndAboutWindow)
{
    // The last number is left out when it is 0, so 1, 2, 0 becomes "1.2". A 0 in the middle stays,
    // as in "10.0.12".
    EXPECT_EQ(App::VersionText(1, 2, 0), QStringLiteral("1.2"));
    EXPECT_EQ(App::VersionText(1, 2, 3), QStringLiteral("1.2.3"));
    EXPECT_EQ(App::VersionText(10, 0, 12), QStringLiteral("10.0.12"));

    auto app = MakeMainApp();
    // The QPointer turns null when the window is deleted, which is how the end of the test sees
    // that the click destroyed the window and did not merely hide it.
    QPointer<wAbout> about = new wAbout;
    about->show();
    EXPECT_EQ(about->size(), QSize(300, 331));
    EXPECT_EQ(about->StaticText4->text(), QStringLiteral("Version ") + App::GetAppVersion());
    EXPECT_EQ(about->StaticText2->text(), HVStrings::sAppName());
    EXPECT_EQ(about->StHomePage->URL, wAbout::HomePage());
    EXPECT_TRUE(about->isModal());
    // A click on the window's background closes it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 150), QPointF(5, 150), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(about.data(), &press);
    // Deletion by deleteLater() waits for an event loop, and none is running here, so the pending
    // deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}

TEST_F(LaunchTest, EveryWindowShowsTheApplicationIconAndTheDesktopKnowsItsEntry)
{
    auto app = MakeApp();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("com.quorvane.Harmovia"));
    const QIcon icon = QApplication::windowIcon();
    EXPECT_EQ(icon.availableSizes().size(), 6);
    wAbout about;
    QMessageBox message;
    // Equal cache keys mean that the windows share the application's icon itself and not another
    // one that looks the same. Neither window was given an icon here, so both take it from the
    // application.
    for (const QWidget* window : {static_cast<const QWidget*>(&about), static_cast<const QWidget*>(&message)})
        EXPECT_EQ(window->windowIcon().cacheKey(), icon.cacheKey()) << window->metaObject()->className();
}

} // namespace

#include "AppTest.moc"
