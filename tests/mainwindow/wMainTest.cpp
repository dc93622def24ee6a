#include "mainwindow/wMain.h"

#include "FakeShell.h"
#include "PacedOutput.h"
#include "RecordingVoice.h"

#include "degrees/DegreePanel.h"
#include "degrees/DegreeSwatch.h"
#include "keyboard/KeyBoard.h"
#include "keyboard/KeyboardPanel.h"
#include "mainwindow/HVListBox.h"
#include "mainwindow/HeldNote.h"
#include "mainwindow/MenuBar.h"
#include "mainwindow/Mnemonics.h"
#include "mainwindow/NotePlayerVoice.h"
#include "platform/HeldKeys.h"
#include "sound/MyNotePlayer.h"
#include "sound/SoundEngine.h"
#include "support/Eventually.h"
#include "support/HeldKey.h"
#include "support/NamedChild.h"
#include "support/TabStops.h"
#include "widgets/CustomSlider.h"
#include "widgets/DegreeHighlightTimer.h"
#include "widgets/GradientTabBar.h"
#include "widgets/SliderContainer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// The window's controls, found by name as an accessibility tool finds them.
QWidget* Content(const QObject* w)
{
    return hv::test::Child<QWidget>(w, "content");
}
HVListBox* KeyList(const QObject* w)
{
    return hv::test::Child<HVListBox>(w, "keyList");
}
KeyboardPanel* PanelOf(const QObject* w)
{
    return hv::test::Child<KeyboardPanel>(w, "keyboardPanel");
}
QCheckBox* CloseVoicing(const QObject* w)
{
    return hv::test::Child<QCheckBox>(w, "closeVoicing");
}
QToolButton* SharpSpelling(const QObject* w)
{
    return hv::test::Child<QToolButton>(w, "sharpSpelling");
}
GradientTabBar* ModeTabs(const QObject* w)
{
    return hv::test::Child<GradientTabBar>(w, "modeTabs");
}
HVListBox* ScaleList(const QObject* w)
{
    return hv::test::Child<HVListBox>(w, "scaleList");
}
HVListBox* ChordList(const QObject* w)
{
    return hv::test::Child<HVListBox>(w, "chordList");
}
// The tonic's degree cell: in note-name mode the tonic as the window spells it.
QString TonicCell(const wMain* w)
{
    return hv::test::Child<QLabel>(w->TheDegreePanel(), "cellText", 0)->text();
}

struct Window {
    FakeShell shell;
    wMain* w;
    // With the MIDI device bar the settings open it with.
    enum Bar { NoMidiBar, WithMidiBar };
    explicit Window(Bar bar = NoMidiBar) : w(Open(shell, bar))
    {
        shell.count = 1;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    ~Window() { delete w; }
    static wMain* Open(FakeShell& shell, Bar bar)
    {
        shell.settings.Pref_MD_LoadMidiDeviceOnLaunch = bar == WithMidiBar;
        return new wMain(shell);
    }
    KeyBoard& k() { return *PanelOf(w)->TheKeyBoard(); }
    const hv::Selection& s() const { return w->TheSelection().Current(); }
    QString degrees() const { return hv::DegreesText(s().degrees); }
    template <typename Edit>
    void Change(Edit&& edit)
    {
        w->TheSelection().Change(std::forward<Edit>(edit));
    }
};

void ChooseTab(wMain& w, int tab)
{
    ModeTabs(&w)->TabSelected = tab;
    w.ModeTabs_Action();
}

// The degree cells that show a note, by column.
QList<int> FilledCells(const wMain& w)
{
    QList<int> filled;
    for (int i = 0; i < 12; ++i)
        if (!hv::test::Child<QLabel>(w.TheDegreePanel(), "cellText", i)->text().isEmpty())
            filled << i;
    return filled;
}

QString Row(const HVListBox* list, int row)
{
    return list->item(row)->text();
}

// The window's real voice on the synthesiser, recording each note queued with its moment and
// the channel it is queued on.
class ObservedVoice : public NotePlayerVoice {
public:
    ObservedVoice(SoundEngine& engine, int instrument, NoteLog& log, QSet<int>& channels)
        : NotePlayerVoice(engine, instrument), log_(log), channels_(channels)
    {
    }
    void PlayNoteAt(int note, int velocity, double atMs) override
    {
        log_.Add(note, velocity, qint64(atMs * 1e6));
        channels_ << Player().PlayingChannel();
        NotePlayerVoice::PlayNoteAt(note, velocity, atMs);
    }

private:
    NoteLog& log_;
    QSet<int>& channels_;
};

void ObserveNotes(wMain& w, SoundEngine& engine, NoteLog& log, QSet<int>& channels)
{
    w.SetVoiceFactory([&engine, &log, &channels](int instrument) {
        return std::make_unique<ObservedVoice>(engine, instrument, log, channels);
    });
}

QList<int> NotesOn(const NoteLog& log)
{
    QList<int> notes;
    for (const NoteEvent& e : log.events)
        if (e.velocity > 0)
            notes << e.note;
    return notes;
}

} // namespace

TEST(wMainOpening, OpensOnCMajorWithTheDesignLayout)
{
    Window win;
    wMain& w = *win.w;
    EXPECT_TRUE(w.UpdateControls);
    EXPECT_TRUE(win.shell.writePref);
    EXPECT_EQ(w.windowTitle(), "Harmovia");
    EXPECT_EQ(Content(&w)->minimumSize(), QSize(850, 590));
    EXPECT_EQ(Content(&w)->size(), QSize(850, 590));
    EXPECT_EQ(w.Page(), 0);
    EXPECT_EQ(ModeTabs(&w)->TabSelected, 1);
    ASSERT_EQ(KeyList(&w)->count(), 12);
    EXPECT_EQ(Row(KeyList(&w), 1), QString::fromUtf8("C\u266F"));
    EXPECT_EQ(KeyList(&w)->currentRow(), 0);
    EXPECT_EQ(ScaleList(&w)->count(), 23);
    EXPECT_EQ(ChordList(&w)->count(), 23);
    EXPECT_EQ(win.degrees(), "1,3,5,6,8,10,12");
    EXPECT_EQ(w.GetCanvasNeckRelativeType(), 0);
    EXPECT_EQ(win.s().key, 0);
    EXPECT_FALSE(CloseVoicing(&w)->isChecked());
    EXPECT_TRUE(hv::test::Child<QLabel>(&w, "suggestedChordsCaption")->isHidden());
    EXPECT_EQ(hv::test::Child<QGroupBox>(&w, "keyGroup")->geometry(), QRect(100, 28, 730, 273));
    EXPECT_EQ(PanelOf(&w)->geometry(), QRect(20, 320, 810, 240));
    EXPECT_EQ(TonicCell(&w), "C");
    EXPECT_FALSE(win.shell.calls.contains("ShowMidiDeviceBar"));
    // The selected octave is there before anything is painted, so the first frame is final.
    EXPECT_EQ(hv::test::Child<QLabel>(&w, "selectedOctave")->text(), QString::number(win.s().octave));
    // Drawing is on: the window's picture shows the keyboard's keys.
    w.grab();
    EXPECT_GT(win.k().Shown().keys.size(), 0u);
}

TEST(wMainOpening, SwatchesShowTheDegreeColoursFromTheStart)
{
    Window win;
    int white = 0;
    for (int d = 1; d <= 12; ++d) {
        const QColor shown = win.w->TheDegreePanel()->RectDegre(d)->FillColor();
        EXPECT_EQ(shown, win.w->Look().TabColor[d]) << "degree " << d;
        white += shown == QColor(Qt::white);
    }
    EXPECT_LT(white, 12);
}

TEST(wMainOpening, ADegreeColourChosenOnThePanelReachesTheKeyboardAndTheSettings)
{
    Window win;
    const QColor chosen(0x12, 0x34, 0x56);
    win.w->TheDegreePanel()->SetColorPicker([&](const QColor&, const QString&, QWidget*) { return chosen; });
    QTest::mouseClick(win.w->TheDegreePanel()->RectDegre(5), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(win.w->Look().TabColor[5], chosen);
    EXPECT_EQ(win.shell.settings.Pref_TabColor[5], chosen);
    EXPECT_EQ(win.w->TheDegreePanel()->RectDegre(5)->FillColor(), chosen);
}

TEST(wMainOpening, SavedMalletLayoutAndMidiBarFollowTheSettings)
{
    FakeShell shell;
    shell.settings.Pref_HVDIsplay = 1;
    shell.settings.Pref_MD_LoadMidiDeviceOnLaunch = true;
    std::unique_ptr<wMain> w(new wMain(shell));
    EXPECT_EQ(w->TheSelection().Current().layout, 1);
    EXPECT_EQ(PanelOf(w.get())->PopupMenu1()->currentIndex(), 1);
    EXPECT_TRUE(shell.calls.contains("ShowMidiDeviceBar"));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
}

TEST(wMainLayout, AnchorsFollowAResize)
{
    Window win;
    wMain& w = *win.w;
    w.show();
    const int extraHeight = w.height() - Content(&w)->height();
    w.resize(950, 640 + extraHeight);
    ASSERT_EVENTUALLY_EQ(Content(&w)->size(), QSize(950, 640));
    EXPECT_EQ(hv::test::Child<QStackedWidget>(&w, "modePages")->geometry(), QRect(100, 32, 830, 266));
    EXPECT_EQ(PanelOf(&w)->geometry(), QRect(20, 320, 910, 290));
    EXPECT_EQ(hv::test::Child<QGroupBox>(&w, "keyGroup")->geometry(), QRect(100, 28, 830, 273));
    EXPECT_EQ(hv::test::Child<QPlainTextEdit>(&w, "suggestedChords")->width(), 471);
    EXPECT_EQ(KeyList(&w)->geometry(), QRect(20, 53, 40, 236));
    EXPECT_EQ(hv::test::Child<QToolButton>(&w, "flatSpelling")->geometry(), QRect(41, 28, 20, 20));
    EXPECT_EQ(ModeTabs(&w)->geometry(), QRect((950 - 310) / 2, 18, 310, 20));
    EXPECT_EQ(win.shell.settings.Pref_WinWidth, w.width());
    EXPECT_EQ(win.shell.settings.Pref_WinHeight, w.height());
}

// The Scales / Chords / Custom bar stands in the middle of the window as the window shows and
// after a resize: the content takes its size after the window, and the bar must follow it.
TEST(wMainLayout, ModeBarCentredInTheWindow)
{
    Window win;
    wMain& w = *win.w;
    const auto expectCentred = [&](const char* when) {
        SCOPED_TRACE(when);
        const QRect bar(ModeTabs(&w)->mapTo(&w, QPoint()), ModeTabs(&w)->size());
        EXPECT_NEAR(bar.x() + bar.width() / 2.0, w.width() / 2.0, 1.0) << bar.x() << " in " << w.width();
    };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    expectCentred("shown");
    const int extraHeight = w.height() - Content(&w)->height();
    w.resize(1001, 640 + extraHeight);
    ASSERT_EVENTUALLY_EQ(Content(&w)->size(), QSize(1001, 640));
    expectCentred("resized");
}

TEST(wMainLayout, FixedTextsFitTheirBoxes)
{
    Window win;
    wMain& w = *win.w;
    for (QLabel* label : {hv::test::Child<QLabel>(&w, "relativeScaleCaption"),
                          hv::test::Child<QLabel>(&w, "suggestedChordsCaption")}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    }
    EXPECT_LE(CloseVoicing(&w)->sizeHint().width(), CloseVoicing(&w)->width());
}

TEST(wMainLayout, KeyboardControlStripShowsTheWindowBehindIt)
{
    // Without a background the strip kept stale pixels: black behind the
    // octave number and radio captions, and old velocity knobs after a drag.
    Window win;
    wMain& w = *win.w;
    w.show();
    const QImage image = Content(&w)->grab().toImage();
    const QPoint panel = PanelOf(&w)->pos();
    const QRgb windowBack = image.pixel(panel.x() - 10, panel.y() + 30);
    EXPECT_EQ(image.pixel(panel + QPoint(380, 32)), windowBack);
    EXPECT_EQ(image.pixel(panel + QPoint(300, 32)), windowBack);
    EXPECT_NE(qGray(windowBack), 0);
}

TEST(wMainSelection, KeysScalesAndChordsSetTheDegreeList)
{
    Window win;
    wMain& w = *win.w;
    EXPECT_EQ(FilledCells(w), (QList<int>{0, 2, 4, 5, 7, 9, 11}));
    EXPECT_EQ(TonicCell(&w), "C");

    // A key chosen is one change of the selection: the markers are planned once.
    QSignalSpy changes(&w.TheSelection(), &hv::SelectionModel::Changed);
    KeyList(&w)->setCurrentRow(2);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(win.s().key, 2);
    EXPECT_EQ(TonicCell(&w), "D");

    ScaleList(&w)->setCurrentRow(1); // Harmonic Minor
    EXPECT_EQ(win.degrees(), "1,3,4,6,8,9,12");
    EXPECT_EQ(w.GetCanvasNeckRelativeType(), 1);
    EXPECT_EQ(FilledCells(w), (QList<int>{0, 2, 3, 5, 7, 8, 11}));

    ChooseTab(w, 2);
    EXPECT_EQ(w.Page(), 1);
    EXPECT_EQ(win.degrees(), "1,5,8");
    EXPECT_EQ(FilledCells(w), (QList<int>{0, 4, 7}));
    EXPECT_EQ(KeyList(&w)->hasFocus() || !w.isVisible(), true);

    KeyList(&w)->setCurrentRow(0);
    ChordList(&w)->setCurrentRow(2); // 7M: C and G major hold it
    EXPECT_EQ(win.degrees(), "1,5,8,12");
    EXPECT_EQ(hv::DegreesText(win.s().voicingSource), "1,5,8,12");
    EXPECT_EQ(hv::test::Child<QLabel>(&w, "relativeScale")->text(), "C G ");
    ChordList(&w)->setCurrentRow(13); // m7
    EXPECT_EQ(hv::test::Child<QLabel>(&w, "relativeScale")->text(),
              QString::fromUtf8("B\u266D A\u266D E\u266D "));
    ChordList(&w)->setCurrentRow(4); // 9: no relative scale
    EXPECT_EQ(hv::test::Child<QLabel>(&w, "relativeScale")->text(), "");
    EXPECT_EQ(win.degrees(), "1,5,8,11,15");

    ChooseTab(w, 1);
    EXPECT_EQ(win.degrees(), "1,3,4,6,8,9,12");
}

TEST(wMainSelection, TheUserCannotClearAListSelection)
{
    Window win;
    HVListBox* list = ScaleList(win.w);
    win.w->show();
    const QPoint selected = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, selected);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->selectedItems().size(), 1);
}

TEST(wMainSelection, EveryLineOfTheLongestSuggestionCanBeReached)
{
    Window win;
    wMain& w = *win.w;
    w.show();
    ChooseTab(w, 3);
    QString longest;
    QList<int> longestTicks;
    for (int a = 0; a < 12; ++a)
        for (int b = a + 1; b < 12; ++b)
            for (int c = b + 1; c < 12; ++c) {
                for (int i = 0; i < 12; ++i)
                    w.TheDegreePanel()->CBCustom(i)->setChecked(i == a || i == b || i == c);
                w.TheDegreePanel()->CBCustom_Action();
                const QString text = hv::test::Child<QPlainTextEdit>(&w, "suggestedChords")->toPlainText();
                if (text.size() > longest.size()) {
                    longest = text;
                    longestTicks = {a, b, c};
                }
            }
    for (int i = 0; i < 12; ++i)
        w.TheDegreePanel()->CBCustom(i)->setChecked(longestTicks.contains(i));
    w.TheDegreePanel()->CBCustom_Action();
    QPlainTextEdit* area = hv::test::Child<QPlainTextEdit>(&w, "suggestedChords");
    ASSERT_EQ(area->toPlainText(), longest);
    EXPECT_EQ(area->size(), QSize(371, 70));
    area->moveCursor(QTextCursor::End);
    area->ensureCursorVisible();
    EXPECT_LE(area->cursorRect().bottom(), area->viewport()->height()) << longest.toStdString();
    EXPECT_TRUE(area->isReadOnly());
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0)
        << "needs scrolling at " << area->font().pixelSize() << " px";
    if (const QByteArray out = qgetenv("HV_TEST_OUTPUT"); !out.isEmpty())
        w.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/main-window-custom-suggestions.png"));
}

TEST(wMainSelection, CustomPageBuildsTheListFromTheTicks)
{
    Window win;
    wMain& w = *win.w;
    w.show();
    ChooseTab(w, 3);
    EXPECT_EQ(win.degrees(), "");
    EXPECT_TRUE(w.TheDegreePanel()->CBCustom(0)->isVisible());
    for (int i : {0, 4, 7})
        w.TheDegreePanel()->CBCustom(i)->setChecked(true);
    w.TheDegreePanel()->CBCustom_Action();
    EXPECT_EQ(win.degrees(), "1,5,8");

    ChooseTab(w, 1);
    EXPECT_FALSE(w.TheDegreePanel()->CBCustom(0)->isVisible());
    EXPECT_EQ(w.TheDegreePanel()->CBCustom(0)->y(), -30);
    ChooseTab(w, 3);
    EXPECT_EQ(win.degrees(), "1,5,8");
    EXPECT_EQ(w.TheDegreePanel()->CBCustom(0)->y(), 1);
}

// A marked note has one name wherever it shows: the keyboard's markers, the degree panel and
// the printout's header name C♯ dim's fifth G (its degree), not F♯♯ (the key's name for it).
TEST(wMainSelection, MarkedNotesAreNamedByTheirDegreeEverywhere)
{
    Window win;
    wMain& w = *win.w;
    const auto markers = [&win] {
        win.w->grab();
        QStringList titles;
        for (const Key& key : win.k().Shown().keys)
            if (key.Visible)
                titles << key.name;
        return titles.join(u' ');
    };
    const auto texts = [&w](const char* name) {
        QStringList shown;
        for (const int i : {0, 3, 6})
            shown << hv::test::Child<QLabel>(w.TheDegreePanel(), name, i)->text();
        return shown.join(u' ');
    };
    KeyList(&w)->setCurrentRow(1);
    ChooseTab(w, 2);
    ChordList(&w)->setCurrentRow(20); // dim
    ASSERT_EQ(win.degrees(), "1,4,7");
    EXPECT_EQ(markers(), "C♯ E G");
    EXPECT_EQ(texts("cellText"), "C♯ E G");
    EXPECT_EQ(w.TheDegreePanel()->PrintContent().noteNames, " C♯ E G");

    QTest::mouseClick(PanelOf(&w)->RadioButton2(), Qt::LeftButton);
    EXPECT_EQ(markers(), "T m3 d5");
    EXPECT_EQ(texts("cellText"), "T m3 d5");
    EXPECT_EQ(texts("rowText"), "C♯ E G");

    // Ticks carry no interval: the key's own names.
    ChooseTab(w, 3);
    for (const int i : {0, 3, 6})
        w.TheDegreePanel()->CBCustom(i)->setChecked(true);
    w.TheDegreePanel()->CBCustom_Action();
    ASSERT_EQ(win.degrees(), "1,4,7");
    EXPECT_EQ(markers(), "T m3 A4");
    EXPECT_EQ(texts("rowText"), "C♯ E F♯♯");
}

TEST(wMainSelection, SpellingButtonsRespellTheKeyPerWindow)
{
    Window a;
    Window b;
    KeyList(a.w)->setCurrentRow(1);
    KeyList(b.w)->setCurrentRow(1);

    a.w->BtnBemol_Action();
    EXPECT_EQ(Row(KeyList(a.w), 1), QString::fromUtf8("D\u266D"));
    EXPECT_EQ(KeyList(a.w)->currentRow(), 1);
    EXPECT_EQ(a.s().key, 1);
    EXPECT_EQ(TonicCell(a.w), QString::fromUtf8("D\u266D"));
    // The other window keeps its own spelling.
    EXPECT_EQ(TonicCell(b.w), QString::fromUtf8("C\u266F"));
    EXPECT_EQ(Row(KeyList(b.w), 1), QString::fromUtf8("C\u266F"));

    a.w->BtnDiese_Action();
    EXPECT_EQ(TonicCell(a.w), QString::fromUtf8("C\u266F"));
}

TEST(wMainVoicing, InversionsAndTheirButtons)
{
    Window win;
    wMain& w = *win.w;
    w.show();
    ChooseTab(w, 2);
    ASSERT_EQ(win.degrees(), "1,5,8");
    // The keyboard's marker plan decides the buttons, with no paint: a triad cannot go down
    // from the first octave.
    EXPECT_FALSE(hv::test::Child<QToolButton>(&w, "invertDown")->isEnabled());
    EXPECT_TRUE(hv::test::Child<QToolButton>(&w, "invertUp")->isEnabled());
    EXPECT_FALSE(CloseVoicing(&w)->isEnabled());

    w.BBR_Action();
    EXPECT_EQ(win.degrees(), "5,8,13");
    EXPECT_EQ(hv::DegreesText(win.s().voicingSource), "1,5,8");
    w.LBChords_Change(); // choosing the chord again drops the inversion
    EXPECT_EQ(win.degrees(), "1,5,8");
    w.BBL_Action();
    EXPECT_EQ(win.degrees(), "-4,1,5");

    // The buttons follow each input of the keyboard's plan at once.
    win.Change([](hv::Selection& s) {
        s.degrees = {1, 5, 8};
        s.octaveCount = 2;
        s.octave = 1;
    });
    EXPECT_FALSE(hv::test::Child<QToolButton>(&w, "invertDown")->isEnabled());
    EXPECT_TRUE(hv::test::Child<QToolButton>(&w, "invertUp")->isEnabled());
    EXPECT_FALSE(CloseVoicing(&w)->isEnabled());
    win.Change([](hv::Selection& s) { s.degrees = {13, 17, 20}; });
    EXPECT_TRUE(hv::test::Child<QToolButton>(&w, "invertDown")->isEnabled());
    EXPECT_FALSE(hv::test::Child<QToolButton>(&w, "invertUp")->isEnabled());
    win.Change([](hv::Selection& s) { s.octave = 2; }); // a degree beyond the last key
    EXPECT_FALSE(hv::test::Child<QToolButton>(&w, "invertUp")->isEnabled());
    win.Change([](hv::Selection& s) { s.voicingSource = {1, 5, 8, 15}; });
    EXPECT_TRUE(CloseVoicing(&w)->isEnabled());
    win.Change([](hv::Selection& s) { s.closeVoicing = true; });
    EXPECT_FALSE(hv::test::Child<QToolButton>(&w, "invertDown")->isEnabled());
    EXPECT_FALSE(hv::test::Child<QToolButton>(&w, "invertUp")->isEnabled());
    win.Change([](hv::Selection& s) { s.closeVoicing = false; });

    CloseVoicing(&w)->setChecked(true);
    w.CBCloseVoicing_Action();
    EXPECT_TRUE(win.s().closeVoicing);
}

TEST(wMainKeyboard, PanelChoicesChangeTheSelectionAndWhatFollowsIt)
{
    Window win;
    wMain& w = *win.w;
    KeyboardPanel* strip = PanelOf(&w);

    // Interval names: the selection takes the mode, the degree panel and the circle follow.
    QSignalSpy names(&w, &wMain::NoteNamesChanged);
    QTest::mouseClick(strip->RadioButton2(), Qt::LeftButton);
    EXPECT_EQ(win.s().markerMode, 2);
    EXPECT_EQ(TonicCell(&w), "T");
    EXPECT_EQ(names.count(), 1);

    // Fewer octaves than the chosen one: the selection moves down to the last.
    win.Change([](hv::Selection& s) {
        s.octaveCount = 4;
        s.octave = 4;
    });
    strip->PMOctave()->setCurrentIndex(strip->PMOctave()->findText("3"));
    EXPECT_EQ(win.s().octaveCount, 3);
    EXPECT_EQ(win.s().octave, 3);
    EXPECT_FALSE(strip->RButton()->isEnabled());

    // Back on the piano from mallet rows drawn from F, a chord is worked out again (its
    // inversion dropped); from rows in piano order it stays as it is.
    const struct {
        bool pianoOrder;
        const char* after;
    } cases[] = {{false, "1,5,8"}, {true, "5,8,13"}};
    for (const auto& c : cases) {
        ChooseTab(w, 2);
        win.Change([&c](hv::Selection& s) { s.malletPianoOrder = c.pianoOrder; });
        strip->PopupMenu1()->setCurrentIndex(1);
        EXPECT_EQ(win.s().layout, 1);
        w.LBChords_Change();
        w.BBR_Action();
        ASSERT_EQ(win.degrees(), "5,8,13");
        strip->PopupMenu1()->setCurrentIndex(0);
        EXPECT_EQ(win.s().layout, 0);
        EXPECT_EQ(win.degrees(), c.after) << "piano order " << c.pianoOrder;
    }
}

TEST(wMainPlayback, ArpeggioOfCMajorThroughTheNotePlayer)
{
    SoundEngine engine(SoundEngine::Output::Offline);
    // The runs follow the audio the synthesiser renders.
    PacedOutput output(engine);
    Window up;
    Window down;
    NoteLog upLog;
    NoteLog downLog;
    QSet<int> upChannels;
    QSet<int> downChannels;
    for (Window* win : {&up, &down}) {
        win->shell.settings.Pref_FirstMidiNote = 47;
        win->Change([](hv::Selection& s) { s.octave = 1; });
    }
    ObserveNotes(*up.w, engine, upLog, upChannels);
    ObserveNotes(*down.w, engine, downLog, downChannels);
    up.w->SetShiftQuery([] { return false; });
    down.w->SetShiftQuery([] { return true; });

    // Both play at once; each window has its own machine and players.
    up.w->PlayIt();
    down.w->PlayIt();
    EXPECT_EQ(up.w->PlaybackMachinery().highlight.Mode(), 2);
    ASSERT_EVENTUALLY_TRUE(!up.w->PlaybackMachinery().arpeggio.IsRunning()
                           && !down.w->PlaybackMachinery().arpeggio.IsRunning());

    EXPECT_EQ(NotesOn(upLog), (QList<int>{48, 50, 52, 53, 55, 57, 59}));
    EXPECT_EQ(NotesOn(downLog), (QList<int>{59, 57, 55, 53, 52, 50, 48}));
    ASSERT_EQ(upLog.events.size(), 14);
    for (int i = 0; i < 14; i += 2) {
        EXPECT_EQ(upLog.events[i + 1].note, upLog.events[i].note);
        EXPECT_EQ(upLog.events[i + 1].velocity, 0);
        EXPECT_GE(upLog.events[i + 1].atNs - upLog.events[i].atNs, 40LL * 1'000'000'000 / 60 - 1'000'000);
    }
    // Each window's notes are queued on a channel of its own.
    EXPECT_EQ(upChannels.size(), 1);
    EXPECT_EQ(downChannels.size(), 1);
    EXPECT_NE(upChannels, downChannels);
    EXPECT_EQ(up.s().blinkingNote, -1000);
    EXPECT_EQ(up.w->PlaybackMachinery().highlight.CellToHighlight, -1);
    EXPECT_TRUE(up.w->PlaybackMachinery().resetHV.isActive());
}

TEST(wMainPlayback, SpaceInAListStartsAndStopsTheArpeggio)
{
    Window win;
    NoteLog log;
    win.w->SetVoiceFactory([&log](int) { return std::make_unique<RecordingVoice>(log); });
    win.w->SetShiftQuery([] { return false; });
    ScaleList(win.w)->setCurrentRow(3);
    QTest::keyClick(ScaleList(win.w), Qt::Key_Space);
    ASSERT_EVENTUALLY_EQ(log.events.size(), 1);
    EXPECT_EQ(win.s().blinkingNote, 0);
    EXPECT_EQ(win.w->PlaybackMachinery().highlight.CellToHighlight, 0);

    QTest::keyClick(KeyList(win.w), Qt::Key_Space);
    EXPECT_FALSE(win.w->PlaybackMachinery().arpeggio.IsRunning());
    EXPECT_EQ(ScaleList(win.w)->currentRow(), 3);
    EXPECT_EQ(KeyList(win.w)->currentRow(), 0);
    ASSERT_EQ(log.events.size(), 2);
    EXPECT_EQ(log.events[1].velocity, 0);
    EXPECT_EQ(win.s().blinkingNote, -1000);
    EXPECT_EQ(win.w->PlaybackMachinery().highlight.CellToHighlight, -1);
    EXPECT_FALSE(win.w->PlaybackMachinery().highlight.isActive());
    EXPECT_FALSE(win.w->TheDegreePanel()->TimerNote().isActive());
}

// A held Space starts the arpeggio once: its repeats, taken as presses, would start and stop it
// in turn (nine of them, or the three Qt leaves unmarked, would leave it stopped).
TEST(wMainPlayback, AHeldSpaceInAListStartsTheArpeggioOnce)
{
    const hv::HeldKeys heldKeys(qApp); // the application's rule, as the application installs it
    NoteLog log; // outlives the window, whose closing stops the arpeggio
    Window win;
    win.w->SetVoiceFactory([&log](int) { return std::make_unique<RecordingVoice>(log); });
    win.w->SetShiftQuery([] { return false; });
    ScaleList(win.w)->setCurrentRow(3);
    hv::test::HoldKey(ScaleList(win.w), Qt::Key_Space, 1000, 9);
    EXPECT_TRUE(win.w->PlaybackMachinery().arpeggio.IsRunning());
    ASSERT_EVENTUALLY_EQ(log.events.size(), 1);
    EXPECT_GT(log.events[0].velocity, 0);
}

TEST(wMainLifecycle, CloseBoxWhilePlayingStopsEverything)
{
    FakeShell shell;
    shell.count = 2;
    NoteLog log;
    auto* w = new wMain(shell);
    QPointer<wMain> guard(w);
    w->SetVoiceFactory([&log](int) { return std::make_unique<RecordingVoice>(log); });
    w->SetShiftQuery([] { return false; });
    w->SetMouseButtonQuery([] { return true; });
    w->show();
    w->PlayIt();
    emit PanelOf(w)->HeldNoteWanted(72);
    ASSERT_EVENTUALLY_EQ(log.events.size(), 2); // held note and first arpeggio note sound

    w->close(); // the close box
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    ASSERT_EQ(log.events.size(), 4);
    EXPECT_EQ(log.events[2].velocity, 0);
    EXPECT_EQ(log.events[3].velocity, 0);
    QTest::qWait(30);
    EXPECT_EQ(log.events.size(), 4);
    EXPECT_TRUE(shell.calls.isEmpty()); // not the last window: no place stored, no quit
}

TEST(wMainLifecycle, LastWindowStoresItsPlaceAndQuitsOnce)
{
    FakeShell shell;
    shell.count = 1;
    auto* w = new wMain(shell);
    w->show();
    PanelOf(w)->SetVelocity(99);
    w->close();
    EXPECT_EQ(shell.calls, (QStringList{"WriteWindowPosition", "Quit"}));
    EXPECT_EQ(shell.settings.Pref_Volume, 99);
}

TEST(wMainSettings, ExchangeKeepsColoursAndClampsTheOctave)
{
    Window win;
    Prefs& p = win.shell.settings;
    const QList<QColor> colours = p.Pref_TabColor;
    ASSERT_EQ(colours.size(), 13);
    win.w->Pref_FromZQToApp();
    EXPECT_EQ(p.Pref_TabColor, colours);

    win.Change([](hv::Selection& s) {
        s.octaveCount = 4;
        s.octave = 4;
    });
    p.Pref_NbOctave = 2;
    p.Pref_Volume = 64;
    win.w->Pref_FromAppToZQ();
    EXPECT_EQ(win.s().octaveCount, 2);
    EXPECT_EQ(win.s().octave, 2);
    EXPECT_EQ(PanelOf(win.w)->Velocity(), 64);
    EXPECT_EQ(PanelOf(win.w)->PMOctave()->currentText(), "2");

    p.Pref_Interface_WithBackGround = false;
    win.w->Pref_FromAppToZQ();
    win.w->Pref_FromZQToApp();
    EXPECT_EQ(hv::RgbValue(p.Pref_Interface_Window_Background_Color), 0xD3EBFCu);
}

TEST(MenuBar, SharedActionsWithNamesAndShortcuts)
{
    MenuBar& bar = MenuBar::Instance();
    EXPECT_EQ(&bar, &MenuBar::Instance());
    EXPECT_EQ(bar.MenuNames(), (QStringList{"FileMenu", "EditMenu", "ToolsMenu", "HelpMenu"}));
    EXPECT_EQ(bar.ItemNames("FileMenu"),
              (QStringList{"FileNew", "FileClose", "UntitledSeparator2", "FichierImprimer",
                           "UntitledSeparator1", "FileQuit"}));
    EXPECT_EQ(bar.ItemNames("HelpMenu"), (QStringList{"Help", "HelpSeparator", "FileUpdate", "AboutMenu"}));
    EXPECT_EQ(bar.Item("EditUndo")->text().remove('&'), "Cancel");
    EXPECT_EQ(bar.Item("EditUndo")->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(bar.Item("PrefMenu")->shortcut(), QKeySequence("Ctrl+,"));
    for (const char* none : {"EditClear", "MenuWinMetro", "MenuWinCircle", "Help", "FileUpdate", "AboutMenu"})
        EXPECT_TRUE(bar.Item(none)->shortcut().isEmpty()) << none;

    int runs = 0;
    bar.Bind("MenuWinCircle", [&runs] {
        ++runs;
        return false;
    });
    bar.Item("MenuWinCircle")->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(bar.Invoke("EditCut"));

    // Every window shows the same actions; a menu switched off shows disabled in each.
    Window a;
    Window b;
    EXPECT_TRUE(a.w->menuBar()->findChild<QMenu*>("FileMenu")->actions().contains(bar.Item("FileNew")));
    EXPECT_TRUE(b.w->menuBar()->findChild<QMenu*>("FileMenu")->actions().contains(bar.Item("FileNew")));
    const QStringList locked{"FileNew", "FichierImprimer", "HelpMenu", "ToolsMenu", "PrefMenu"};
    {
        MenuBar::PreferencesDialogLock lock(bar);
        for (const QString& name : locked)
            EXPECT_FALSE(bar.Item(name)->isEnabled()) << name.toStdString();
        EXPECT_TRUE(bar.Item("FileClose")->isEnabled());
        EXPECT_FALSE(b.w->menuBar()->findChild<QMenu*>("ToolsMenu")->isEnabled());
    }
    // The dialog ended: everything it switched off is on again.
    for (const QString& name : locked)
        EXPECT_TRUE(bar.Item(name)->isEnabled()) << name.toStdString();
    EXPECT_TRUE(b.w->menuBar()->findChild<QMenu*>("ToolsMenu")->isEnabled());
    bar.Bind("MenuWinCircle", {});

    bar.SetHelpMenu(false);
    EXPECT_EQ(bar.ItemNames("HelpMenu"),
              (QStringList{"Help", "HelpSeparator", "FileUpdate", "AboutMenu", ""}));
}

TEST(MenuBar, EveryMenuAndItemHasItsOwnAltLetter)
{
    MenuBar& bar = MenuBar::Instance();
    const auto letters = [&bar](const QStringList& names, const char* where) {
        QSet<QChar> seen;
        for (const QString& name : names) {
            const QAction* a = bar.Item(name);
            if (!a || a->isSeparator())
                continue;
            const QString text = a->text();
            const qsizetype at = text.indexOf(QRegularExpression("&[^&]"));
            ASSERT_GE(at, 0) << where << ": no Alt letter in " << text.toStdString();
            EXPECT_FALSE(seen.contains(text[at + 1].toLower())) << where << ": " << text.toStdString();
            seen.insert(text[at + 1].toLower());
        }
    };
    letters(bar.MenuNames(), "menu bar");
    for (const QString& menu : bar.MenuNames())
        letters(bar.ItemNames(menu), qPrintable(menu));
    EXPECT_EQ(bar.Item("FileMenu")->text(), "&File");
    EXPECT_EQ(bar.Item("EditMenu")->text(), "&Edit");
    EXPECT_EQ(bar.Item("ToolsMenu")->text(), "&Tools");
    EXPECT_EQ(bar.Item("HelpMenu")->text(), "&Help");
}

TEST(Mnemonics, FirstFreeLetterOfAWordElseAnyCaptionsKeptAsShown)
{
    EXPECT_EQ(
        hv::WithMnemonics({"Cancel", "", "Cut", "Copy", "Paste", "Clear", "Select All", "Preferences"}),
        (QStringList{"&Cancel", "", "C&ut", "C&opy", "&Paste", "C&lear", "&Select All", "P&references"}));
    EXPECT_EQ(hv::WithMnemonics({"Check for update...", "Close"}),
              (QStringList{"&Check for update...", "C&lose"}));
    EXPECT_EQ(hv::WithMnemonics({"Rock & Roll", "Roll"}), (QStringList{"&Rock && Roll", "R&oll"}));
    EXPECT_EQ(hv::WithMnemonics({"ab", "ba", "ab"}), (QStringList{"&ab", "&ba", "ab"}));
}

TEST(wMainLayout, KeyboardAtTwoAndFiveOctavesInEachLayout)
{
    Window win;
    wMain& w = *win.w;
    w.show();
    const QString out = qEnvironmentVariable("HV_TEST_OUTPUT");
    for (const int layout : {0, 1}) {
        for (const int octaves : {2, 5}) {
            PanelOf(&w)->PopupMenu1()->setCurrentIndex(layout);
            PanelOf(&w)->PMOctave()->setCurrentIndex(octaves - 2);
            // The window's picture is the keyboard as the user sees it, painted at that count.
            const QImage shot = w.grab().toImage();
            EXPECT_EQ(win.s().layout, layout);
            EXPECT_EQ(win.k().Shown().geometry.NbWKeys, octaves * 7 + 1);
            if (!out.isEmpty())
                shot.save(out
                          + QStringLiteral("/main-window-%1-%2-octaves.png")
                                .arg(layout == 0 ? QStringLiteral("piano") : QStringLiteral("mallet"))
                                .arg(octaves));
        }
    }
}

namespace {

// The window shown and active, as a user has it.
void ShowActive(wMain& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

} // namespace

// Tab reaches every control of each page, in the order the page is read and nothing else: the
// MIDI device bar below the keyboard last, and the custom page's suggestions, which are then
// selected from the keyboard to be copied.
TEST(wMainKeyboard, TabWalksEveryControlInReadingOrder)
{
    Window a(Window::WithMidiBar);
    ShowActive(*a.w);
    KeyboardPanel* strip = PanelOf(a.w);
    DegreePanel* degrees = a.w->TheDegreePanel();
    const auto names = [](const QList<QWidget*>& controls) {
        QStringList n;
        for (const QWidget* c : controls)
            n << hv::test::StopName(c);
        return n.join(QStringLiteral(", ")).toStdString();
    };
    const auto expectWalk = [&](QList<QWidget*> expected, const char* page) {
        expected << strip->PMInstrument() << strip->PMOctave() << strip->LButton() << strip->RButton()
                 << strip->PopupMenu1() << strip->PlayButton() << strip->SliderContainer1()->TheSlider()
                 << strip->RadioButton1();
        for (const char* bar : {"midiDeviceMenu", "midiEcho", "midiSource"})
            expected << hv::test::Child<QWidget>(a.w, bar);
        const QList<QWidget*> walk = hv::test::TabWalk(SharpSpelling(a.w));
        EXPECT_EQ(names(walk), names(expected)) << page;
        for (QWidget* w : walk) {
            const QRect place(w->mapTo(a.w, QPoint(0, 0)), w->size());
            EXPECT_TRUE(a.w->rect().contains(place))
                << page << ": " << w->metaObject()->className() << " reached outside the window";
        }
    };
    // The octave arrows are enabled while another octave lies that way.
    a.Change([](hv::Selection& s) {
        s.octaveCount = 3;
        s.octave = 2;
    });
    ASSERT_TRUE(strip->LButton()->isEnabled() && strip->RButton()->isEnabled());

    expectWalk({SharpSpelling(a.w), ModeTabs(a.w), KeyList(a.w), ScaleList(a.w), degrees->PrintButton()},
               "scales");
    ChooseTab(*a.w, 2);
    // A chord that can go both ways and be voiced close: every voicing control enabled.
    a.w->BBR_Action();
    a.Change([](hv::Selection& s) { s.voicingSource = {1, 5, 8, 15}; });
    ASSERT_TRUE(CloseVoicing(a.w)->isEnabled() && hv::test::Child<QToolButton>(a.w, "invertDown")->isEnabled()
                && hv::test::Child<QToolButton>(a.w, "invertUp")->isEnabled());
    expectWalk({SharpSpelling(a.w), ModeTabs(a.w), KeyList(a.w), ChordList(a.w), CloseVoicing(a.w),
                hv::test::Child<QToolButton>(a.w, "invertDown"),
                hv::test::Child<QToolButton>(a.w, "invertUp"), degrees->PrintButton()},
               "chords");
    ChooseTab(*a.w, 3);
    for (const int degree : {0, 4, 7})
        degrees->CBCustom(degree)->click();
    auto* suggestions = hv::test::Child<QPlainTextEdit>(a.w, "suggestedChords");
    QList<QWidget*> custom{SharpSpelling(a.w), ModeTabs(a.w), KeyList(a.w), suggestions};
    for (int i = 0; i < 12; ++i)
        custom << degrees->CBCustom(i);
    expectWalk(custom << degrees->PrintButton(), "custom");

    suggestions->setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY_TRUE(suggestions->hasFocus());
    QTest::keyClick(suggestions, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_FALSE(suggestions->textCursor().selectedText().isEmpty()) << "no selection from the keyboard";
    EXPECT_TRUE(suggestions->isReadOnly());
}

// Return and the keypad's Enter press Play and a spelling side as Space does.
TEST(wMainKeyboard, ReturnAndEnterPressPlayAndTheSpelling)
{
    const hv::HeldKeys heldKeys(qApp); // the application's rule, as the application installs it
    NoteLog log;
    Window a;
    a.w->SetVoiceFactory([&log](int) { return std::make_unique<RecordingVoice>(log); });
    a.w->SetShiftQuery([] { return false; });
    ShowActive(*a.w);
    QToolButton* play = PanelOf(a.w)->PlayButton();
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Return), Qt::KeypadModifier | Qt::Key_Enter}) {
        play->setFocus(Qt::TabFocusReason);
        QTest::keyClick(play, key.key(), key.keyboardModifiers());
        EXPECT_TRUE(a.w->PlaybackMachinery().arpeggio.IsRunning()) << key.key();
        QTest::keyClick(play, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(a.w->PlaybackMachinery().arpeggio.IsRunning()) << key.key();

        hv::test::Child<QToolButton>(a.w, "flatSpelling")->click();
        ASSERT_TRUE(a.w->SpellsWithFlats());
        SharpSpelling(a.w)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(SharpSpelling(a.w), key.key(), key.keyboardModifiers());
        EXPECT_FALSE(a.w->SpellsWithFlats()) << key.key();
    }
}

// Return on an inversion arrow until the arrow disables itself leaves the focus on the other
// arrow, not on the next command of the Tab chain (Print), where one more Return would open the
// page setup; with both arrows disabled the focus goes on as Qt has it.
TEST(wMainKeyboard, AnArrowThatDisablesItselfLeavesTheFocusOnTheOther)
{
    const hv::HeldKeys heldKeys(qApp); // the application's rule, as the application installs it
    Window a;
    ShowActive(*a.w);
    ChooseTab(*a.w, 2);
    auto* down = hv::test::Child<QToolButton>(a.w, "invertDown");
    auto* up = hv::test::Child<QToolButton>(a.w, "invertUp");
    QToolButton* print = a.w->TheDegreePanel()->PrintButton();
    QSignalSpy printed(print, &QToolButton::clicked);
    const auto returnKey = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };

    up->setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY_TRUE(up->hasFocus());
    for (const auto& [from, to] : {std::pair{up, down}, std::pair{down, up}}) {
        SCOPED_TRACE(from->objectName().toStdString());
        ASSERT_EQ(QApplication::focusWidget(), from);
        for (int press = 0; press < 8 && from->isEnabled(); ++press)
            returnKey();
        ASSERT_FALSE(from->isEnabled());
        ASSERT_EQ(QApplication::focusWidget(), to)
            << "the focus went to " << QApplication::focusWidget()->toolTip().toStdString();
        // The other arrow takes the next Return: it turns the chord back, and opens nothing.
        const QString before = a.degrees();
        returnKey();
        EXPECT_NE(a.degrees(), before);
        EXPECT_TRUE(from->isEnabled());
        EXPECT_EQ(printed.count(), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // Close voicing disables both arrows at once.
    ASSERT_TRUE(up->hasFocus());
    a.Change([](hv::Selection& s) {
        s.voicingSource = {1, 5, 8, 15};
        s.closeVoicing = true;
    });
    ASSERT_FALSE(down->isEnabled() || up->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), print);
}

TEST(wMainKeyboard, DrawnControlsAnswerKeysAndShowTheFocus)
{
    Window a;
    ShowActive(*a.w);
    KeyboardPanel* strip = PanelOf(a.w);

    // The spelling toggle: one stop, the side in use pressed, an arrow turns it.
    EXPECT_TRUE(SharpSpelling(a.w)->isChecked());
    EXPECT_FALSE(hv::test::Child<QToolButton>(a.w, "flatSpelling")->isChecked());
    SharpSpelling(a.w)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(SharpSpelling(a.w), Qt::Key_Right);
    EXPECT_TRUE(a.w->SpellsWithFlats());
    EXPECT_TRUE(hv::test::Child<QToolButton>(a.w, "flatSpelling")->isChecked());
    EXPECT_FALSE(SharpSpelling(a.w)->isChecked());
    EXPECT_EQ(strip->RadioButton1()->isChecked(), true) << "the toggle leaves the marker buttons alone";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_FALSE(a.w->SpellsWithFlats());

    // The key list, reached with Tab, frames its current row.
    HVListBox* keys = KeyList(a.w);
    const QImage listUnfocused = keys->grab().toImage();
    keys->setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY_TRUE(keys->hasFocus());
    EXPECT_NE(keys->grab().toImage(), listUnfocused) << "no focus frame on the key list";

    // F10 opens the menu bar's first menu.
    QTest::keyClick(keys, Qt::Key_F10);
    EXPECT_EQ(a.w->menuBar()->activeAction(), a.w->menuBar()->actions().first());
    a.w->menuBar()->setActiveAction(nullptr);

    // The mode tabs: arrows choose the page and keep the focus, so that the next arrow goes on;
    // the focused tab is framed.
    GradientTabBar* tabs = ModeTabs(a.w);
    const QImage unfocused = tabs->grab().toImage();
    tabs->setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY_TRUE(tabs->hasFocus());
    EXPECT_NE(tabs->grab().toImage(), unfocused) << "no focus frame on the tabs";
    const std::pair<Qt::Key, int> arrows[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2},
                                              {Qt::Key_Left, 1},  {Qt::Key_Left, 0},  {Qt::Key_Right, 1}};
    for (const auto& [arrow, page] : arrows) {
        QTest::keyClick(QApplication::focusWidget(), arrow);
        EXPECT_EQ(a.w->Page(), page) << "after " << QKeySequence(arrow).toString().toStdString();
        EXPECT_TRUE(tabs->hasFocus()) << "the focus left the tabs for "
                                      << hv::test::StopName(QApplication::focusWidget()).toStdString();
    }

    // The velocity slider: arrows and Home/End, framed while focused.
    CustomSlider* slider = strip->SliderContainer1()->TheSlider();
    const QImage sliderUnfocused = slider->grab().toImage();
    slider->setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY_TRUE(slider->hasFocus());
    EXPECT_NE(slider->grab().toImage(), sliderUnfocused) << "no focus frame on the slider";
    const int before = strip->Velocity();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(strip->Velocity(), before + 1);
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(strip->Velocity(), 127);

    // N, D and O: one stop; arrows move the choice, which the keyboard follows.
    strip->RadioButton1()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(strip->RadioButton1(), Qt::Key_Right);
    EXPECT_TRUE(strip->RadioButton2()->isChecked());
    EXPECT_EQ(a.s().markerMode, 2);
}
