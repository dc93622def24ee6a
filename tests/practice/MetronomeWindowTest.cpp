// The metronome as the window drives it: Start/Stop, the tempo field as the one source of the
// tempo, the arrows, the accent over runs, and the clicks queued ahead on the voice's clock.
#include "FakeClickVoice.h"
#include "PracticeFixture.h"

#include "practice/Metronome.h"
#include "practice/UpDownArrows.h"
#include "support/HeldKey.h"
#include "widgets/CustomSlider.h"
#include "widgets/SliderContainer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QToolButton>

namespace {

class MetronomeWindowTest : public PracticeTest {
protected:
    void SetUp() override
    {
        PracticeTest::SetUp();
        log_ = std::make_shared<ClickLog>();
        w_ = new WTools(app_->ForPractice(), std::make_unique<FakeClickVoice>(log_));
        w_->show();
    }
    void TearDown() override
    {
        if (w_)
            w_->close();
        PracticeTest::TearDown();
    }

    // Moves the voice's clock to ms in steps of the feed timer, topping up the queue each time.
    void RunUntil(double ms)
    {
        while (log_->nowMs < ms) {
            log_->nowMs = std::min(ms, log_->nowMs + Metronome::kFeedEveryMs);
            if (Metronome* m = w_->Inside().metronome)
                m->Feed();
        }
    }

    // First-beat marks of the clicks queued so far.
    std::vector<bool> Firsts() const
    {
        std::vector<bool> f;
        for (const auto& c : log_->queued)
            f.push_back(c.firstBeat);
        return f;
    }

    std::shared_ptr<ClickLog> log_;
    QPointer<WTools> w_;
};

TEST_F(MetronomeWindowTest, StartPlaysAccentedFirstBeatsOnePeriodApartQueuedAhead)
{
    Child<QPushButton>(w_, "PushButton1")->click();
    EXPECT_TRUE(w_->IsRunning());
    EXPECT_EQ(Child<QPushButton>(w_, "PushButton1")->text(), QStringLiteral("Stop"));
    EXPECT_EQ(w_->Inside().periodMs, 1000);
    EXPECT_TRUE(log_->queued.empty()); // the first click comes one period after Start

    RunUntil(880);
    EXPECT_TRUE(log_->queued.empty());
    RunUntil(920); // within the lead of the first deadline
    ASSERT_EQ(log_->queued.size(), 1u);
    EXPECT_DOUBLE_EQ(log_->queued[0].atMs, 1000.0);

    RunUntil(9000);
    ASSERT_EQ(log_->queued.size(), 9u);
    for (size_t i = 0; i < log_->queued.size(); ++i)
        EXPECT_DOUBLE_EQ(log_->queued[i].atMs, 1000.0 * double(i + 1));
    EXPECT_EQ(Firsts(), (std::vector<bool>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(log_->queued[0].velocity, 100);

    Child<QPushButton>(w_, "PushButton1")->click();
    EXPECT_FALSE(w_->IsRunning());
    EXPECT_EQ(Child<QPushButton>(w_, "PushButton1")->text(), QStringLiteral("Start"));
}

// After the GUI thread stalled (here the voice cannot call back, so the window's timer feeds
// it), a click whose moment has passed is counted but not played: the next ones keep their
// beats and accents.
TEST_F(MetronomeWindowTest, ClicksWhoseMomentPassedDuringAStallAreNotPlayed)
{
    Child<QLineEdit>(w_, "EditField1")->setText("120");
    Child<QPushButton>(w_, "PushButton1")->click();
    RunUntil(400);
    log_->nowMs = 1700; // 1.3 s without a feed: the clicks at 1000 and 1500 are past
    w_->Inside().metronome->Feed();
    ASSERT_EQ(log_->queued.size(), 1u);
    RunUntil(2500);
    std::vector<double> at;
    for (const auto& c : log_->queued)
        at.push_back(c.atMs);
    EXPECT_EQ(at, (std::vector<double>{500, 2000, 2500}));
    EXPECT_EQ(Firsts(), (std::vector<bool>{1, 0, 1}));
}

// The output ran dry for 0.7 s: its clock fell that far behind real time. The beat whose moment
// passed meanwhile is counted but not played, and the next ones move back onto real time's
// beats; a lag within the clock's own steps moves nothing.
TEST_F(MetronomeWindowTest, AfterTheOutputRanDryTheClicksComeBackOntoTheirBeats)
{
    Child<QPushButton>(w_, "PushButton1")->click();
    RunUntil(2500);
    log_->lagMs = 700;
    RunUntil(4500);
    log_->lagMs = 700 + Metronome::kDriftAllowedMs / 2;
    RunUntil(6000);
    std::vector<double> at;
    for (const auto& c : log_->queued)
        at.push_back(c.atMs);
    EXPECT_EQ(at, (std::vector<double>{1000, 2000, 3300, 4300, 5300}));
    EXPECT_EQ(Firsts(), (std::vector<bool>{1, 0, 0, 1, 0}));
}

TEST_F(MetronomeWindowTest, DeadlinesAt90DoNotDrift)
{
    Child<QLineEdit>(w_, "EditField1")->setText("90");
    Child<QPushButton>(w_, "PushButton1")->click();
    EXPECT_EQ(w_->Inside().periodMs, 666);
    RunUntil(60000);
    ASSERT_EQ(log_->queued.size(), 90u);
    EXPECT_NEAR(log_->queued[0].atMs, 666.667, 1e-3);
    EXPECT_DOUBLE_EQ(log_->queued[2].atMs, 2000.0);
    EXPECT_DOUBLE_EQ(log_->queued[89].atMs, 60000.0);
}

TEST_F(MetronomeWindowTest, RestartBeginsOnAnAccentedFirstBeatAndStopTakesQueuedClicksBack)
{
    Child<QPushButton>(w_, "PushButton1")->click();
    RunUntil(6000);
    ASSERT_EQ(log_->queued.size(), 6u);
    log_->nowMs = 6050; // the 7th click (7000) is not queued yet
    Child<QPushButton>(w_, "PushButton1")->click();
    EXPECT_GE(log_->cancels, 1);
    log_->queued.clear();

    // Nothing more after the stop.
    RunUntil(9000);
    EXPECT_TRUE(log_->queued.empty());

    Child<QPushButton>(w_, "PushButton1")->click(); // start at 9000
    RunUntil(14000);
    EXPECT_EQ(Firsts(), (std::vector<bool>{1, 0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(log_->queued[0].atMs, 10000.0);

    // A click queued ahead of the clock is taken back by a stop.
    RunUntil(14950);
    ASSERT_EQ(log_->queued.back().atMs, 15000.0);
    Child<QPushButton>(w_, "PushButton1")->click();
    EXPECT_DOUBLE_EQ(log_->queued.back().atMs, 14000.0);
}

TEST_F(MetronomeWindowTest, MetreBoxAndVolumeChangeWhileRunningWithoutARestart)
{
    Child<QPushButton>(w_, "PushButton1")->click();
    RunUntil(10000); // counts 0..9 in 4/4
    Child<QComboBox>(w_, "PopupTime")->setCurrentIndex(1); // 3/4 at count 10
    RunUntil(16000);
    const std::vector<bool> f = Firsts();
    EXPECT_EQ(std::vector<bool>(f.begin() + 10, f.end()), (std::vector<bool>{0, 0, 1, 0, 0, 1}));

    Child<QCheckBox>(w_, "CBBeat")->setChecked(false);
    Child<SliderContainer>(w_, "MetroSndSlider")->TheSlider()->SetValue(40);
    emit Child<SliderContainer>(w_, "MetroSndSlider")->TheValueChanged(40);
    RunUntil(18000);
    EXPECT_FALSE(log_->queued[16].firstBeat);
    EXPECT_FALSE(log_->queued[17].firstBeat);
    EXPECT_EQ(log_->queued[17].velocity, 40);
    EXPECT_TRUE(w_->IsRunning());
}

TEST_F(MetronomeWindowTest, TheTempoFieldStopsARunningMetronomeAndEmptyOrZeroPlaysAt60)
{
    Child<QPushButton>(w_, "PushButton1")->click();
    Child<QLineEdit>(w_, "EditField1")->setText("1");
    EXPECT_FALSE(w_->IsRunning());
    EXPECT_EQ(Child<QPushButton>(w_, "PushButton1")->text(), QStringLiteral("Start"));
    EXPECT_EQ(w_->Inside().tempo, 1);

    for (const char* text : {"", "000", "0"}) {
        Child<QLineEdit>(w_, "EditField1")->setText(QString::fromLatin1(text));
        Child<QPushButton>(w_, "PushButton1")->click();
        EXPECT_EQ(Child<QLineEdit>(w_, "EditField1")->text(), QStringLiteral("60")) << text;
        EXPECT_EQ(w_->Inside().periodMs, 1000) << text;
        EXPECT_TRUE(w_->IsRunning());
        Child<QPushButton>(w_, "PushButton1")->click();
    }
}

TEST_F(MetronomeWindowTest, Arrows)
{
    QToolButton* up = Child<UpDownArrows>(w_, "UpDownArrows1")->UpButton();
    QToolButton* down = Child<UpDownArrows>(w_, "UpDownArrows1")->DownButton();
    Child<QLineEdit>(w_, "EditField1")->setText("119");
    up->click();
    EXPECT_EQ(Child<QLineEdit>(w_, "EditField1")->text(), QStringLiteral("120"));
    EXPECT_EQ(w_->Inside().tempo, 120);

    Child<QLineEdit>(w_, "EditField1")->setText("1");
    down->click();
    EXPECT_EQ(Child<QLineEdit>(w_, "EditField1")->text(), QStringLiteral("1"));
    EXPECT_FALSE(w_->IsRunning());

    // While running: the new tempo shows and the metronome stops; Start plays it.
    Child<QLineEdit>(w_, "EditField1")->setText("100");
    Child<QPushButton>(w_, "PushButton1")->click();
    up->click();
    EXPECT_FALSE(w_->IsRunning());
    EXPECT_EQ(Child<QPushButton>(w_, "PushButton1")->text(), QStringLiteral("Start"));
    EXPECT_EQ(Child<QLineEdit>(w_, "EditField1")->text(), QStringLiteral("101"));
    Child<QPushButton>(w_, "PushButton1")->click();
    EXPECT_EQ(w_->Inside().metronome->Tempo(), 101);
}

// Up and Down in the tempo field step it as the arrows do, one a press, never below 1, the
// keypad's too; held (the application's rule for held keys lets arrows repeat), one a repeat.
TEST_F(MetronomeWindowTest, UpAndDownInTheTempoFieldStepAsTheArrows)
{
    auto* field = Child<QLineEdit>(w_, "EditField1");
    field->setFocus(Qt::TabFocusReason);
    struct Case {
        const char* from;
        QKeyCombination key;
        int presses;
        const char* to;
    };
    const Case cases[] = {
        {"119", Qt::Key_Up, 1, "120"},
        {"120", Qt::Key_Down, 3, "117"},
        {"3", Qt::Key_Down, 5, "1"},
        {"60", Qt::KeypadModifier | Qt::Key_Up, 2, "62"},
        {"60", Qt::KeypadModifier | Qt::Key_Down, 1, "59"},
    };
    for (const Case& c : cases) {
        field->setText(QString::fromLatin1(c.from));
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(field, c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(field->text(), QString::fromLatin1(c.to)) << c.from << " " << c.presses;
        EXPECT_EQ(w_->Inside().tempo, QString::fromLatin1(c.to).toInt()) << c.from;
    }
    // Stepped while running: the metronome stops, as after an arrow.
    field->setText("100");
    Child<QPushButton>(w_, "PushButton1")->click();
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_FALSE(w_->IsRunning());
    EXPECT_EQ(field->text(), QStringLiteral("101"));

    field->setText("100");
    hv::test::HoldKey(field, Qt::Key_Up, 1000, 12);
    EXPECT_EQ(field->text(), QStringLiteral("113"));
    hv::test::HoldKey(field, Qt::Key_Down, 5000, 12, hv::test::Marks::None);
    EXPECT_EQ(field->text(), QStringLiteral("100"));
}

// Return and the keypad's Enter press Start and tick "First beat" as Space does.
TEST_F(MetronomeWindowTest, ReturnAndEnterPressStartAndFirstBeat)
{
    auto* start = Child<QPushButton>(w_, "PushButton1");
    auto* firstBeat = Child<QCheckBox>(w_, "CBBeat");
    const bool ticked = firstBeat->isChecked();
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Return), Qt::KeypadModifier | Qt::Key_Enter}) {
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, key.key(), key.keyboardModifiers());
        EXPECT_TRUE(w_->IsRunning()) << key.key();
        QTest::keyClick(start, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(w_->IsRunning()) << key.key();
        firstBeat->setFocus(Qt::TabFocusReason);
        QTest::keyClick(firstBeat, key.key(), key.keyboardModifiers());
        EXPECT_NE(firstBeat->isChecked(), ticked) << key.key();
        QTest::keyClick(firstBeat, key.key(), key.keyboardModifiers());
        EXPECT_EQ(firstBeat->isChecked(), ticked) << key.key();
    }
}

TEST_F(MetronomeWindowTest, StopSoundsAndClosingSilenceTheMetronome)
{
    Child<QPushButton>(w_, "PushButton1")->click();
    ASSERT_EQ(app_->GetToolsWindow(), w_.data());
    ASSERT_TRUE(QMetaObject::invokeMethod(app_->GetToolsWindow(), "StopSounds"));
    EXPECT_FALSE(w_->IsRunning());
    EXPECT_EQ(Child<QPushButton>(w_, "PushButton1")->text(), QStringLiteral("Start"));

    Child<QPushButton>(w_, "PushButton1")->click();
    RunUntil(2950); // the third click is queued ahead
    ASSERT_EQ(log_->queued.back().atMs, 3000.0);
    const int cancelsBefore = log_->cancels;
    Child<QLineEdit>(w_, "EditField1")->setText("77");
    w_->close();
    EXPECT_GT(log_->cancels, cancelsBefore);
    EXPECT_DOUBLE_EQ(log_->queued.back().atMs, 2000.0);
    EXPECT_EQ(app_->prefs().Pref_LastUsedBPM, 77);
}

} // namespace
