// The practice window: opened from the Practice command beside the main window, at most once,
// with its controls at their places; its tempo and place stored when it closes and restored.
#include "PracticeFixture.h"

#include "platform/GeneralUtilities.h"
#include "platform/Strings.h"
#include "practice/TapingCanvas.h"
#include "support/TextFits.h"
#include "widgets/CustomSlider.h"
#include "widgets/PopArrow.h"
#include "widgets/SliderContainer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

namespace {

// The warnings Qt prints while one lives.
class PrintedWarnings {
public:
    PrintedWarnings()
    {
        Texts().clear();
        previous_ = qInstallMessageHandler(&Keep);
    }
    ~PrintedWarnings() { qInstallMessageHandler(previous_); }
    static QStringList& Texts()
    {
        static QStringList texts;
        return texts;
    }

private:
    static void Keep(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // The offscreen platform's notes on what it cannot do to a window are its own.
        if (type != QtDebugMsg && type != QtInfoMsg
            && !text.startsWith(QLatin1String("This plugin does not support")))
            Texts() << text;
    }
    QtMessageHandler previous_;
};

// Opening the window, and its triangle that reorders Tab, print nothing on the console.
TEST_F(PracticeTest, OpensWithoutWarnings)
{
    PrintedWarnings printed;
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    Child<PopArrow>(w, "PopArrow1")->PressAt(5, 5);
    Child<PopArrow>(w, "PopArrow1")->PressAt(5, 5);
    EXPECT_EQ(PrintedWarnings::Texts().join(u'\n').toStdString(), "");
}

TEST_F(PracticeTest, OpensBesideTheMainWindowOnceAndComesToTheFront)
{
    QWidget* main = app_->GetFrontWindow();
    ASSERT_NE(main, nullptr);
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(app_->Windows().IsOpen(hv::WindowKind::Practice));
    EXPECT_EQ(app_->GetToolsWindow(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Practice"));
    EXPECT_EQ(w->size(), QSize(310, 374));
    EXPECT_EQ(w->pos(), QPoint(main->x() + main->frameGeometry().width() + 20, main->y()));
    EXPECT_TRUE(w->windowFlags() & Qt::Tool);

    // Again, with the main window in front: the same window, first in the registry at once.
    app_->Windows().BringToFront(main);
    EXPECT_EQ(PracticeCommands::MenuWinMetro_Action(app_->ForPractice()), w);
    EXPECT_EQ(app_->Windows().Windows().first(), w);
    EXPECT_EQ(PracticeWindowCount(), 1);
}

// With no room beside the main window, it opens over it at the screen's edge, on the screen and
// below the main window's top.
TEST_F(PracticeTest, BesideAMainWindowNearTheScreenEdgeItOpensOnTheScreenBelowTheMenuBar)
{
    QWidget* main = app_->GetFrontWindow();
    main->move(700, 80); // 700 + 850 + 20 + 310 lies beyond the 1680-pixel screen
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    EXPECT_TRUE(QRect(0, 0, 1680, 1050).contains(w->frameGeometry()));
    EXPECT_GE(w->frameGeometry().top(), main->frameGeometry().top());
}

TEST_F(PracticeTest, ControlsAsBuilt)
{
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    struct Place {
        QWidget* control;
        QRect rect;
    };
    const Place places[] = {
        {Child<QGroupBox>(w, "GroupBox1"), {20, 14, 270, 160}},
        {Child<QLineEdit>(w, "EditField1"), {84, 43, 41, 20}},
        {Child<QPushButton>(w, "PushButton1"), {180, 42, 90, 20}},
        {Child<QLabel>(w, "StaticText1"), {40, 43, 37, 20}},
        {Child<QComboBox>(w, "PopupTime"), {180, 80, 90, 20}},
        {Child<QLabel>(w, "StaticText2"), {40, 80, 112, 20}},
        {Child<QCheckBox>(w, "CBBeat"), {180, 114, 100, 20}},
        {Child<PopArrow>(w, "PopArrow1"), {40, 150, 10, 10}},
        {Child<QLabel>(w, "Label1"), {58, 145, 101, 20}},
        {Child<SliderContainer>(w, "MetroSndSlider"), {40, 113, 112, 22}},
        {Child<QGroupBox>(w, "GroupBox2"), {20, 186, 270, 168}},
        {Child<QPushButton>(w, "BtnBPMUse"), {716, 262, 90, 22}},
        {Child<QPushButton>(w, "BtnBPMReset"), {576, 262, 90, 22}},
        {Child<TapingCanvas>(w, "TapingCanvas1"), {576, 173, 230, 80}},
    };
    for (const Place& p : places)
        EXPECT_EQ(InWindow(p.control), p.rect) << p.control->objectName().toStdString();

    EXPECT_EQ(Child<QGroupBox>(w, "GroupBox1")->title(), QStringLiteral("Metronome"));
    EXPECT_EQ(Child<QGroupBox>(w, "GroupBox2")->title(), QStringLiteral(" Player "));
    EXPECT_EQ(Child<QLabel>(w, "StaticText2")->text(), QStringLiteral("Time Signature : "));
    EXPECT_EQ(Child<QLabel>(w, "Label1")->text(), QStringLiteral("Bpm detector"));
    EXPECT_EQ(Child<QPushButton>(w, "PushButton1")->text(), QStringLiteral("Start"));
    EXPECT_EQ(Child<SliderContainer>(w, "MetroSndSlider")->toolTip(), QStringLiteral("Adjust volume"));
    EXPECT_EQ(Child<QComboBox>(w, "PopupTime")->currentText(), QStringLiteral("4/4"));
    EXPECT_EQ(Child<QComboBox>(w, "PopupTime")->count(), 3);
    EXPECT_TRUE(Child<QCheckBox>(w, "CBBeat")->isChecked());
    EXPECT_EQ(Child<QCheckBox>(w, "CBBeat")->text(), QStringLiteral("First beat"));
    EXPECT_EQ(Child<SliderContainer>(w, "MetroSndSlider")->TheSlider()->Value(), 100);
    EXPECT_EQ(w->Inside().clickVolume, 100);
    EXPECT_EQ(Child<PopArrow>(w, "PopArrow1")->Facing, 0);
    EXPECT_FALSE(w->IsRunning());
    EXPECT_EQ(Child<QLineEdit>(w, "EditField1")->text(), QStringLiteral("60"));
}

// Every text at its full length, with the tap pad hidden and shown: the labels are sized for
// texts drawn in pixels, and a text drawn larger loses its end ("Time Signature : ").
TEST_F(PracticeTest, EveryTextFitsItsControl)
{
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    EXPECT_EQ(hv::test::ControlsWithCutText(*w), "");
    Child<PopArrow>(w, "PopArrow1")->PressAt(5, 5);
    ASSERT_TRUE(w->Inside().padShown);
    EXPECT_EQ(hv::test::ControlsWithCutText(*w), "");
}

TEST_F(PracticeTest, TempoAndPlaceStoredAtCloseAndRestored)
{
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    Child<QLineEdit>(w, "EditField1")->setText("90");
    w->move(400, 300);
    ASSERT_TRUE(w->close());
    EXPECT_FALSE(app_->Windows().IsOpen(hv::WindowKind::Practice));
    EXPECT_EQ(app_->GetToolsWindow(), nullptr);
    EXPECT_EQ(app_->prefs().Pref_LastUsedBPM, 90);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    WTools* again = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pos(), QPoint(400, 300));
    EXPECT_EQ(Child<QLineEdit>(again, "EditField1")->text(), QStringLiteral("90"));
    EXPECT_EQ(again->Inside().tempo, 90);
}

TEST_F(PracticeTest, StoredTempoOutsideOneTo999OpensAs60)
{
    const struct {
        int stored;
        const char* shown;
    } cases[] = {{0, "60"}, {-4, "60"}, {1000, "60"}, {1, "1"}, {120, "120"}, {999, "999"}};
    for (const auto& c : cases) {
        app_->prefs().Pref_LastUsedBPM = c.stored;
        WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
        EXPECT_EQ(Child<QLineEdit>(w, "EditField1")->text(), QString::fromLatin1(c.shown)) << c.stored;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PracticeTest, StaysOpenAndInFrontWhenTheApplicationBecomesActive)
{
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    Child<QLineEdit>(w, "EditField1")->setText("75");
    QEvent activate(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(app_.get(), &activate);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(app_->GetToolsWindow(), w);
    EXPECT_EQ(w->Inside().tempo, 75);
}

TEST_F(PracticeTest, ContentsChangedAppliesTheWindowBackgroundSetting)
{
    app_->prefs().Pref_Interface_WithBackGround = false;
    app_->prefs().Pref_Interface_Window_Background_Color = QColor(10, 20, 30);
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    // A newly opened window follows the setting as every other window does.
    EXPECT_FALSE(hv::HasOwnBackground(w));
    app_->prefs().Pref_Interface_WithBackGround = true;
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "Event_ContentsChanged"));
    EXPECT_TRUE(hv::HasOwnBackground(w));
    EXPECT_EQ(hv::OwnBackgroundColor(w), QColor(10, 20, 30));
}

TEST_F(PracticeTest, DrawnInTheChosenBackgroundColour)
{
    app_->prefs().Pref_Interface_Window_Background_Color = QColor(0xD3, 0xEB, 0xFC);
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    const QImage picture = w->grab().toImage();
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(0xD3, 0xEB, 0xFC));
    EXPECT_EQ(picture.pixelColor(300, 364), QColor(0xD3, 0xEB, 0xFC));
}

} // namespace
