// The tap-tempo pad: the average over the latest 26 taps, the tempo line's three forms, Use
// and Reset, and the triangle that shows and hides the pad by moving the window's lower part.
#include "PracticeFixture.h"

#include "practice/TapPadTexts.h"
#include "practice/TapTempo.h"
#include "practice/TapingCanvas.h"
#include "support/HeldKey.h"
#include "support/TabStops.h"
#include "support/TextKeys.h"
#include "widgets/PopArrow.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

TapTempo Tapped(int taps, double everyMs)
{
    TapTempo t;
    for (int i = 0; i < taps; ++i)
        t.Tap(1000.0 + i * everyMs);
    return t;
}

TEST(TapTempo, AverageOfRegularTaps)
{
    const struct {
        double everyMs;
        double bpm;
        const char* line;
    } cases[] = {
        {500, 120, "BPM : 120"},
        {1000, 60, "BPM :  60"},
        {125, 480, "BPM : 480"},
        {7000, 9, "BPM :   9"},
    };
    for (const auto& c : cases) {
        const TapTempo t = Tapped(2, c.everyMs);
        EXPECT_EQ(t.Moyenne(), c.bpm) << c.everyMs;
        EXPECT_EQ(TapTempo::TempoLine(t.Moyenne()), QString::fromLatin1(c.line));
    }
    EXPECT_EQ(TapTempo::TempoLine(99), QStringLiteral("BPM :  99"));
    EXPECT_EQ(TapTempo::TempoLine(100), QStringLiteral("BPM : 100"));
    EXPECT_EQ(TapTempo::TempoLine(0), QStringLiteral("BPM :   0"));
}

TEST(TapTempo, FirstTapMeasuresNothingAndResetEmpties)
{
    TapTempo t;
    EXPECT_FALSE(t.Tap(100));
    EXPECT_EQ(t.Tot(), 0);
    EXPECT_EQ(t.Moyenne(), 0);
    EXPECT_TRUE(t.Tap(600));
    EXPECT_EQ(t.Moyenne(), 120);
    t.Reset();
    EXPECT_TRUE(t.TabTime().isEmpty());
    EXPECT_EQ(t.Moyenne(), 0);
    EXPECT_FALSE(t.Tap(700)); // a new measurement starts
    EXPECT_FALSE(t.Tap(700)); // the same instant twice measures nothing
    EXPECT_EQ(t.Moyenne(), 0);
}

TEST(TapTempo, KeepsTheLatest26TapsSoAPauseWashesOut)
{
    TapTempo t = Tapped(30, 500);
    EXPECT_EQ(t.TabTime().size(), 26);
    EXPECT_EQ(t.Tot(), 25);
    EXPECT_EQ(t.TabTime().first(), 1000.0 + 29 * 500);

    t = Tapped(40, 500);
    double at = t.TabTime().first() + 10000;
    t.Tap(at);
    EXPECT_LT(t.Moyenne(), 120);
    for (int i = 1; i < 25; ++i) {
        t.Tap(at += 500);
        EXPECT_LT(t.Moyenne(), 120) << i;
    }
    t.Tap(at += 500); // 25 intervals after the pause
    EXPECT_EQ(t.Moyenne(), 120);
}

// Translations are keyed by the texts' module name, which is older than the header's name:
// a translation written for the pad must still reach every one of its texts.
TEST(TapPadTexts, TranslationsAreFoundUnderTheStoredKeys)
{
    hv::test::ExpectTranslatedUnderKeys({
        {"BeatDetector.kBPMDetector", TapPadTexts::kBPMDetector},
        {"BeatDetector.kTitle1", TapPadTexts::kTitle1},
        {"BeatDetector.kTitle2", TapPadTexts::kTitle2},
        {"BeatDetector.kUse", TapPadTexts::kUse},
        {"BeatDetector.kReset", TapPadTexts::kReset},
    });
    EXPECT_EQ(TapPadTexts::kTitle1(), QStringLiteral("Tap me for a while"));
}

TEST_F(PracticeTest, TabReachesOnlyControlsInsideTheWindow)
{
    // The hidden pad and its buttons wait beyond the window's right edge: Tab must not land on
    // a button that nobody can see, where Space would press it.
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    for (bool shown : {false, true}) {
        if (shown)
            Child<PopArrow>(w, "PopArrow1")->PressAt(5, 5);
        ASSERT_EQ(w->Inside().padShown, shown);
        EXPECT_EQ(hv::test::TabStopsOutside(w), "") << "pad shown " << shown;
        EXPECT_EQ(hv::test::TabStops(w).contains(Child<QPushButton>(w, "BtnBPMUse")), shown);
    }
}

TEST_F(PracticeTest, TrianglePushesTheLowerPartDownAndBack)
{
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    Child<TapingCanvas>(w, "TapingCanvas1")->TapAt(0);
    Child<TapingCanvas>(w, "TapingCanvas1")->TapAt(500);
    ASSERT_EQ(Child<TapingCanvas>(w, "TapingCanvas1")->Moyenne(), 120);

    Child<PopArrow>(w, "PopArrow1")->PressAt(5, 5);
    EXPECT_TRUE(w->Inside().padShown);
    EXPECT_EQ(w->size(), QSize(310, 494));
    EXPECT_EQ(InWindow(Child<QGroupBox>(w, "GroupBox1")), QRect(20, 14, 270, 280));
    EXPECT_EQ(InWindow(Child<QGroupBox>(w, "GroupBox2")), QRect(20, 306, 270, 168));
    EXPECT_EQ(InWindow(Child<TapingCanvas>(w, "TapingCanvas1")), QRect(40, 173, 230, 80));
    EXPECT_EQ(InWindow(Child<QPushButton>(w, "BtnBPMReset")), QRect(40, 262, 90, 22));
    EXPECT_EQ(InWindow(Child<QPushButton>(w, "BtnBPMUse")), QRect(180, 262, 90, 22));
    EXPECT_EQ(Child<TapingCanvas>(w, "TapingCanvas1")->Moyenne(), 0); // showing starts a new measurement

    Child<TapingCanvas>(w, "TapingCanvas1")->TapAt(1000);
    Child<TapingCanvas>(w, "TapingCanvas1")->TapAt(2000);
    Child<PopArrow>(w, "PopArrow1")->PressAt(5, 5);
    EXPECT_FALSE(w->Inside().padShown);
    EXPECT_EQ(w->size(), QSize(310, 374));
    EXPECT_EQ(InWindow(Child<QGroupBox>(w, "GroupBox1")), QRect(20, 14, 270, 160));
    EXPECT_EQ(InWindow(Child<QGroupBox>(w, "GroupBox2")), QRect(20, 186, 270, 168));
    EXPECT_EQ(InWindow(Child<TapingCanvas>(w, "TapingCanvas1")), QRect(400, 173, 230, 80));
    EXPECT_EQ(InWindow(Child<QPushButton>(w, "BtnBPMReset")), QRect(400, 262, 90, 22));
    EXPECT_EQ(InWindow(Child<QPushButton>(w, "BtnBPMUse")), QRect(540, 262, 90, 22));
    EXPECT_EQ(Child<TapingCanvas>(w, "TapingCanvas1")->Moyenne(), 60); // hiding keeps the measurement
}

// A held Space or Return turns the triangle once and taps the pad once: the repeats of a held
// key would otherwise measure the keyboard's repeat rate (1,500 beats a minute).
TEST_F(PracticeTest, AHeldKeyTurnsTheTriangleOnceAndTapsThePadOnce)
{
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    auto* arrow = Child<PopArrow>(w, "PopArrow1");
    auto* pad = Child<TapingCanvas>(w, "TapingCanvas1");
    quint64 at = hv::test::HoldKey(arrow, Qt::Key_Space, 1000) + 300;
    ASSERT_TRUE(w->Inside().padShown);
    at = hv::test::HoldKey(pad, Qt::Key_Space, at) + 300;
    EXPECT_EQ(pad->Taps().TabTime().size(), 1);
    EXPECT_EQ(pad->Moyenne(), 0);
    at = hv::test::HoldKey(pad, Qt::Key_Return, at) + 300;
    EXPECT_EQ(pad->Taps().TabTime().size(), 2);
    hv::test::HoldKey(arrow, Qt::Key_Return, at);
    EXPECT_FALSE(w->Inside().padShown);
}

TEST_F(PracticeTest, UseWritesTheMeasuredTempoAndStopsTheMetronome)
{
    WTools* w = PracticeCommands::MenuWinMetro_Action(app_->ForPractice());
    Child<PopArrow>(w, "PopArrow1")->PressAt(5, 5);
    Child<QPushButton>(w, "BtnBPMUse")->click(); // nothing measured yet
    EXPECT_EQ(Child<QLineEdit>(w, "EditField1")->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Inside().tempo, 0);

    Child<QPushButton>(w, "PushButton1")->click(); // 0 plays at 60
    ASSERT_TRUE(w->IsRunning());
    Child<TapingCanvas>(w, "TapingCanvas1")->TapAt(0);
    Child<TapingCanvas>(w, "TapingCanvas1")->TapAt(500);
    Child<QPushButton>(w, "BtnBPMUse")->click();
    EXPECT_EQ(Child<QLineEdit>(w, "EditField1")->text(), QStringLiteral("120"));
    EXPECT_EQ(w->Inside().tempo, 120);
    EXPECT_FALSE(w->IsRunning());

    Child<QPushButton>(w, "BtnBPMReset")->click();
    EXPECT_EQ(Child<TapingCanvas>(w, "TapingCanvas1")->Moyenne(), 0);
    EXPECT_TRUE(Child<TapingCanvas>(w, "TapingCanvas1")->Taps().TabTime().isEmpty());
}

} // namespace
