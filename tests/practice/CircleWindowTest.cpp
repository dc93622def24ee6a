// The circle-of-fifths window in a launched application: Tools > Circle opens one window beside
// the front main window, its rings follow that window's key, spelling and marker mode while
// "Follow Tonality" is ticked, the triangle folds the key-signature table, closing stores the
// place, and the disc, an arrow head and the mascot are drawn where they belong.
#include "LaunchedAppFixture.h"

#include "keyboard/KeyboardPanel.h"
#include "mainwindow/AppShell.h"
#include "mainwindow/HVListBox.h"
#include "mainwindow/MenuBar.h"
#include "mainwindow/wMain.h"
#include "platform/GeneralUtilities.h"
#include "practice/CircleArrows.h"
#include "practice/MascotCanvas.h"
#include "practice/PracticeCommands.h"
#include "practice/WCircle.h"
#include "settings/WindowPositions.h"
#include "support/Eventually.h"
#include "support/NamedChild.h"
#include "theory/qt/TonalityHelper.h"
#include "widgets/Graphics.h"
#include "widgets/PopArrow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using hv::test::Child;

namespace {

const QString kCMajorOuter = "C, G, D, A, E, B, F♯, C♯, A♭, E♭, B♭, F";
const QString kCMajorMiddle = "Am, Em, Bm, F♯m, C♯m, G♯m, D♯m, A♯m, Fm, Cm, Gm, Dm";
const QString kCMajorInner = "0, 1#, 2#, 3#, 4#, 5#, 6# 6b, 7# 5b, 4b, 3b, 2b, 1b";

// The label at index (0 at 12 o'clock) of the ring named ring, and the texts of the whole ring.
QLabel* RingLabel(const WCircle& w, const QString& ring, int index)
{
    return Child<QLabel>(&w, (ring + QString::number(index)).toLatin1().constData());
}

QString Ring(const WCircle& w, const QString& ring)
{
    QStringList texts;
    for (int i = 0; i < 12; ++i)
        texts << RingLabel(w, ring, i)->text();
    return texts.join(QStringLiteral(", "));
}

QList<WCircle*> CircleWindows()
{
    QList<WCircle*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* circle = qobject_cast<WCircle*>(w); circle && circle->isVisible())
            found << circle;
    }
    return found;
}

class CircleWindowTest : public LaunchedAppTest {
protected:
    // Tools > Circle; the circle window then open.
    WCircle* ChooseCircle()
    {
        MenuBar::Instance().Invoke(QStringLiteral("MenuWinCircle"));
        const QList<WCircle*> open = CircleWindows();
        return open.size() == 1 ? open.first() : nullptr;
    }

    void ChooseKey(int row) { hv::test::Child<HVListBox>(main_, "keyList")->setCurrentRow(row); }
};

TEST_F(CircleWindowTest, ToolsCircleOpensOneWindowBesideTheMainWindow)
{
    EXPECT_FALSE(app_->Windows().IsOpen(hv::WindowKind::Circle));
    WCircle* circle = ChooseCircle();
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(app_->Windows().IsOpen(hv::WindowKind::Circle));
    EXPECT_EQ(app_->GetCircleWindow(), circle);
    EXPECT_EQ(circle->windowTitle(), QStringLiteral("Circle"));
    EXPECT_EQ(circle->size(), QSize(400, 400));
    EXPECT_TRUE(circle->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(circle->pos(), QPoint(100 + main_->frameGeometry().width() + 20, 60));
    EXPECT_TRUE(Child<QCheckBox>(circle, "followTonality")->isChecked());
    EXPECT_EQ(Child<QCheckBox>(circle, "followTonality")->text(), QStringLiteral("Follow Tonality"));
    EXPECT_EQ(Child<PopArrow>(circle, "tableArrow")->Facing, 0);
    EXPECT_EQ(Ring(*circle, "outerRing"), kCMajorOuter);
    EXPECT_EQ(Ring(*circle, "middleRing"), kCMajorMiddle);
    EXPECT_EQ(Ring(*circle, "innerRing"), kCMajorInner);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(RingLabel(*circle, "outerRing", i)->geometry(), QRect(WCircle::OuterAt(i), QSize(40, 20)));
        EXPECT_EQ(RingLabel(*circle, "middleRing", i)->geometry(),
                  QRect(WCircle::MiddleAt(i), QSize(40, 20)));
        EXPECT_EQ(RingLabel(*circle, "innerRing", i)->geometry(), QRect(WCircle::InnerAt(i), QSize(40, 20)));
    }
    EXPECT_EQ(WCircle::OuterAt(3), QPoint(364, 182));
    EXPECT_EQ(WCircle::InnerAt(8), QPoint(96, 245));

    // Again, with the main window in front: the same window comes to the front, first in the
    // registry at once (the next front-window lookup finds it before the window system's
    // activation arrives), and still first once that activation has arrived.
    main_->activateWindow();
    ASSERT_EVENTUALLY_EQ(app_->Windows().Windows().first(), main_);
    EXPECT_EQ(ChooseCircle(), circle);
    EXPECT_EQ(app_->Windows().Windows().first(), circle);
    EXPECT_EVENTUALLY_EQ(QApplication::activeWindow(), circle);
    EXPECT_EQ(CircleWindows().size(), 1);
    EXPECT_EQ(app_->Windows().Windows().first(), circle);
    EXPECT_TRUE(app_->Windows().IsOpen(hv::WindowKind::Circle));
}

TEST_F(CircleWindowTest, RingsFollowKeySpellingAndMarkerMode)
{
    WCircle* circle = ChooseCircle();
    ASSERT_NE(circle, nullptr);
    struct Step {
        const char* name;
        std::function<void()> act;
        QString outer;
        QString middle;
        QString inner;
    };
    const QString none = ", , , , , , , , , , , ";
    const QString fromG = "1#, 2#, 3#, 4#, 5#, 6# 6b, 7# 5b, 4b, 3b, 2b, 1b, 0";
    const QString fromDFlat = "7# 5b, 4b, 3b, 2b, 1b, 0, 1#, 2#, 3#, 4#, 5#, 6# 6b";
    const Step steps[] = {
        {"key G", [this] { ChooseKey(7); }, "G, D, A, E, B, F♯, C♯, A♭, E♭, B♭, F, C",
         "Em, Bm, F♯m, C♯m, G♯m, D♯m, A♯m, Fm, Cm, Gm, Dm, Am", fromG},
        {"key C♯", [this] { ChooseKey(1); }, "C♯, A♭, E♭, B♭, F, C, G, D, A, E, B, F♯",
         "A♯m, Fm, Cm, Gm, Dm, Am, Em, Bm, F♯m, C♯m, G♯m, D♯m", fromDFlat},
        {"flat spelling", [this] { hv::test::Child<QToolButton>(main_, "flatSpelling")->click(); },
         "D♭, A♭, E♭, B♭, F, C, G, D, A, E, B, G♭", "B♭m, Fm, Cm, Gm, Dm, Am, Em, Bm, F♯m, C♯m, G♯m, E♭m",
         fromDFlat},
        {"interval names",
         [this] {
             QTest::mouseClick(hv::test::Child<KeyboardPanel>(main_, "keyboardPanel")->RadioButton2(),
                               Qt::LeftButton);
         },
         "T, 5, 2, 6, 3, 7, A4, m2, A5, m3, m7, 4", none, fromDFlat},
        {"order numbers",
         [this] {
             QTest::mouseClick(hv::test::Child<KeyboardPanel>(main_, "keyboardPanel")->RadioButton3(),
                               Qt::LeftButton);
         },
         "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12", none, fromDFlat},
        {"note names again, key C",
         [this] {
             QTest::mouseClick(hv::test::Child<KeyboardPanel>(main_, "keyboardPanel")->RadioButton1(),
                               Qt::LeftButton);
             ChooseKey(0);
         },
         "C, G, D, A, E, B, G♭, D♭, A♭, E♭, B♭, F", "Am, Em, Bm, F♯m, C♯m, G♯m, E♭m, B♭m, Fm, Cm, Gm, Dm",
         kCMajorInner},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(Ring(*circle, "outerRing"), s.outer) << s.name;
        EXPECT_EQ(Ring(*circle, "middleRing"), s.middle) << s.name;
        EXPECT_EQ(Ring(*circle, "innerRing"), s.inner) << s.name;
    }
    // The keyboard keeps the marker mode it was given.
    QTest::mouseClick(hv::test::Child<KeyboardPanel>(main_, "keyboardPanel")->RadioButton2(), Qt::LeftButton);
    EXPECT_EQ(main_->CircleMarkerMode(), 2);
}

TEST_F(CircleWindowTest, UntickedBoxFreezesTheRingsUntilTickedAgain)
{
    WCircle* circle = ChooseCircle();
    ASSERT_NE(circle, nullptr);
    Child<QCheckBox>(circle, "followTonality")->click();
    ASSERT_FALSE(Child<QCheckBox>(circle, "followTonality")->isChecked());
    ChooseKey(7);
    QTest::mouseClick(hv::test::Child<KeyboardPanel>(main_, "keyboardPanel")->RadioButton2(), Qt::LeftButton);
    EXPECT_EQ(Ring(*circle, "outerRing"), kCMajorOuter);
    EXPECT_EQ(Ring(*circle, "middleRing"), kCMajorMiddle);
    EXPECT_EQ(Ring(*circle, "innerRing"), kCMajorInner);

    Child<QCheckBox>(circle, "followTonality")->click();
    EXPECT_EQ(Ring(*circle, "outerRing"), "T, 5, 2, 6, 3, 7, A4, m2, A5, m3, m7, 4");
    EXPECT_EQ(RingLabel(*circle, "innerRing", 0)->text(), "1#");
}

TEST_F(CircleWindowTest, WithoutAMainWindowNothingOpensAndTheRingsKeepTheirBuiltTexts)
{
    main_->hide();
    ASSERT_EQ(app_->GetFrontWindow(), nullptr);
    EXPECT_EQ(ChooseCircle(), nullptr);
    EXPECT_FALSE(app_->Windows().IsOpen(hv::WindowKind::Circle));

    auto* circle = new WCircle(app_->ForPractice());
    circle->show();
    EXPECT_EQ(Ring(*circle, "outerRing"), "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1");
    EXPECT_EQ(Ring(*circle, "middleRing"), "Am, Em, Em, Em, Em, Em, Em, Em, Em, Em, Em, Em");
    EXPECT_EQ(Ring(*circle, "innerRing"), "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0");
    app_->CircleDraw(*circle);
    EXPECT_EQ(RingLabel(*circle, "outerRing", 0)->text(), "1");
    circle->close();
    EXPECT_FALSE(app_->Windows().IsOpen(hv::WindowKind::Circle));
}

TEST_F(CircleWindowTest, TriangleUnfoldsTheKeySignatureTableAndFoldsItAgain)
{
    WCircle* circle = ChooseCircle();
    ASSERT_NE(circle, nullptr);
    const QRect table = Child<TonalityHelper>(circle, "keySignatureTable")->geometry();
    EXPECT_EQ(table, QRect(20, 400, 360, TonalityHelper::kHeight));
    EXPECT_FALSE(circle->rect().intersects(table));

    Child<PopArrow>(circle, "tableArrow")->PressAt(5, 5);
    EXPECT_EQ(Child<PopArrow>(circle, "tableArrow")->Facing, 1);
    EXPECT_EQ(circle->size(), QSize(400, 672));
    EXPECT_TRUE(circle->rect().contains(table));
    EXPECT_EQ(circle->height() - table.bottom() - 1, 18);

    Child<PopArrow>(circle, "tableArrow")->PressAt(5, 5);
    EXPECT_EQ(Child<PopArrow>(circle, "tableArrow")->Facing, 0);
    EXPECT_EQ(circle->size(), QSize(400, 400));
}

TEST_F(CircleWindowTest, ClosingStoresOnlyThePlaceAndTheNextWindowStartsAfresh)
{
    WCircle* circle = ChooseCircle();
    ASSERT_NE(circle, nullptr);
    Child<PopArrow>(circle, "tableArrow")->PressAt(5, 5);
    Child<MascotCanvas>(circle, "mascot")->PressAt(50, 50);
    Child<QCheckBox>(circle, "followTonality")->click();
    // The place stored is the window's inside.
    circle->setGeometry(QRect(QPoint(500, 300), circle->size()));
    const QPointer<WCircle> closed(circle);
    circle->close();
    EXPECT_EVENTUALLY_TRUE(!app_->Windows().IsOpen(hv::WindowKind::Circle));
    EXPECT_EQ(app_->GetCircleWindow(), nullptr);
    WindowPositions stored;
    ASSERT_TRUE(DB::ReadWindowPositions(app_->ZQDB(), stored).ok());
    EXPECT_EQ(stored.CircleTop, 300);
    EXPECT_EQ(stored.CircleLeft, 500);

    ASSERT_EVENTUALLY_TRUE(closed.isNull()); // the closed window goes
    WCircle* again = ChooseCircle();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->geometry().topLeft(), QPoint(500, 300));
    EXPECT_EQ(again->size(), QSize(400, 400));
    EXPECT_EQ(Child<PopArrow>(again, "tableArrow")->Facing, 0);
    EXPECT_FALSE(Child<MascotCanvas>(again, "mascot")->PindleOn);
    EXPECT_TRUE(Child<QCheckBox>(again, "followTonality")->isChecked());
    EXPECT_EQ(Ring(*again, "outerRing"), kCMajorOuter);
}

TEST_F(CircleWindowTest, OpensInTheChosenColourAndFollowsTheBackgroundSetting)
{
    app_->prefs().Pref_Interface_Window_Background_Color = QColor(0x20, 0x40, 0x60);
    app_->prefs().Pref_Interface_WithBackGround = false;
    WCircle* circle = ChooseCircle();
    ASSERT_NE(circle, nullptr);
    // A new window follows the setting as every other window does.
    EXPECT_FALSE(hv::HasOwnBackground(circle));
    app_->prefs().Pref_Interface_WithBackGround = true;
    circle->Event_ContentsChanged();
    EXPECT_TRUE(hv::HasOwnBackground(circle));
    EXPECT_EQ(circle->palette().color(QPalette::Window), QColor(0x20, 0x40, 0x60));
}

// Revealed, the key table stays within the screen's available area, moving the window up and
// showing fewer rows where the screen is small (the offscreen screen is 800 x 600).
TEST_F(CircleWindowTest, TheRevealedKeyTableStaysOnTheScreen)
{
    WCircle* circle = ChooseCircle();
    ASSERT_NE(circle, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(circle));
    const QRect area = hv::AvailableAreaOf(circle);
    circle->move(area.left() + 10, area.bottom() - circle->frameGeometry().height() - 5);
    Child<PopArrow>(circle, "tableArrow")->PressAt(5, 5);
    EXPECT_EVENTUALLY_TRUE(area.contains(circle->frameGeometry()));
    auto* table = Child<QWidget>(circle, "keySignatureTable");
    EXPECT_TRUE(circle->rect().contains(QRect(table->pos(), table->size())));
    EXPECT_GT(table->height(), 100);
    Child<PopArrow>(circle, "tableArrow")->PressAt(5, 5);
    EXPECT_EQ(circle->height(), WCircle::kHeight);
}

// The captions "Fourths" and "Fifths" stay apart and inside the arrows, from a small desktop
// font to a large one.
TEST_F(CircleWindowTest, CaptionsNeverOverlap)
{
    const QFont desktop = QApplication::font();
    for (int pixels : {9, 11, 13, 16, 20, 26}) {
        QFont font = desktop;
        font.setPixelSize(pixels);
        QApplication::setFont(font);
        const CircleArrows::Captions captions = CircleArrows::CaptionPlaces();
        EXPECT_FALSE(captions.fourths.intersects(captions.fifths)) << pixels << " px";
        EXPECT_TRUE(QRect(0, 0, CircleArrows::kWidth, CircleArrows::kHeight).contains(captions.fourths))
            << pixels;
        EXPECT_TRUE(QRect(0, 0, CircleArrows::kWidth, CircleArrows::kHeight).contains(captions.fifths))
            << pixels;
        EXPECT_LT(captions.fourths.right(), captions.fifths.left()) << "Fourths stays on the left";
    }
    QApplication::setFont(desktop);
}

// Pixels of the window, at the window's own coordinates.
QImage Shot(QWidget* w)
{
    return w->grab().toImage().scaled(w->size());
}

int NonWhitePixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
    return n;
}

TEST_F(CircleWindowTest, DrawsTheDiscAnArrowAndTheMascot)
{
    WCircle* circle = ChooseCircle();
    ASSERT_NE(circle, nullptr);
    const QImage before = Shot(circle);
    const auto rgb = [&before](int x, int y) { return before.pixel(x, y) & 0xFFFFFFu; };
    EXPECT_EQ(rgb(200, 100), WCircle::kDiscColour) << "inside the disc";
    EXPECT_EQ(rgb(40, 200), WCircle::kDiscBorderColour) << "the disc's left edge";
    EXPECT_EQ(rgb(200, 359), WCircle::kDiscBorderColour) << "the disc's bottom edge";
    EXPECT_EQ(rgb(390, 30), hv::RgbFromColor(app_->prefs().Pref_Interface_Window_Background_Color))
        << "outside the disc";
    // The right arrow's head hangs below the end of its shaft, at (150, 50) of the arrows.
    const QColor tinge = CircleArrows::TingeColour(Child<CircleArrows>(circle, "directionArrows")->palette());
    EXPECT_EQ(rgb(WCircle::kArrowsAt.x() + 151, WCircle::kArrowsAt.y() + 53), hv::RgbFromColor(tinge));
    EXPECT_EQ(rgb(WCircle::kArrowsAt.x() + 11, WCircle::kArrowsAt.y() + 53), hv::RgbFromColor(tinge));

    const QRect square(WCircle::kMascotAt, QSize(MascotCanvas::kSize, MascotCanvas::kSize));
    EXPECT_EQ(NonWhitePixels(before, square), 0);
    Child<MascotCanvas>(circle, "mascot")->PressAt(10, 10);
    EXPECT_TRUE(Child<MascotCanvas>(circle, "mascot")->PindleOn);
    EXPECT_GT(NonWhitePixels(Shot(circle), square), 500);
    Child<MascotCanvas>(circle, "mascot")->PressAt(10, 10);
    EXPECT_FALSE(Child<MascotCanvas>(circle, "mascot")->PindleOn);
    EXPECT_EQ(NonWhitePixels(Shot(circle), square), 0);
}

} // namespace
