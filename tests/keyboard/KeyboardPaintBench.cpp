// Paint times of a five-octave keyboard at 810 x 200, at pixel ratio 1 and 2, each with its
// goal beside it: a full paint (markers drawn again over the cached bare keyboard), one MIDI
// key change (just that key's column, as its paint event asks), and, for reference, a paint
// that must draw the bare keyboard again (a new size or look).
#include "TestHost.h"

#include "keyboard/KeyBoard.h"
#include "keyboard/MarkerPlan.h"
#include "settings/Prefs.h"
#include "theory/Numbers.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

struct Bench {
    Bench(int layout, qreal ratio) : board(prefs), shown(board)
    {
        hv::ResetDisplayAndSoundSettings(prefs);
        prefs.Pref_HVBackGroundColor = hv::RgbColor(0xE6E6E6);
        prefs.Pref_VibHVKeyColor = hv::RgbColor(0xFFFFFF);
        prefs.Pref_VibKeyUseWoodOrColor = 1;
        board.resize(810, 200);
        KeyboardLook look;
        look.TabColor = prefs.Pref_TabColor;
        board.SetLook(look);
        shown.Octaves(5);
        shown.Layout(layout);
        shown.PianoOrder(prefs.Pref_MalletDisplayAsAPiano);
        board.SetDrawingOn(true);
        shown.Degrees(QStringLiteral("1,3,5,6,8,10,12"));
        target = QImage(hv::Int(810 * ratio), hv::Int(200 * ratio), QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(ratio);
        Paint();
    }

    void Paint(const QRect& clip = {})
    {
        QPainter painter(&target);
        if (!clip.isEmpty())
            painter.setClipRect(clip);
        board.MyRefresh(painter);
    }

    Prefs prefs;
    KeyBoard board;
    TestSelection shown;
    QImage target;
};

const char* Goal(benchmark::State& state, const char* atOne, const char* atTwo)
{
    return state.range(1) == 1 ? atOne : atTwo;
}

void FullPaint(benchmark::State& state)
{
    Bench b(static_cast<int>(state.range(0)), static_cast<qreal>(state.range(1)));
    int mode = 1;
    for (auto _ : state) {
        mode = mode == 1 ? 2 : 1; // a new marker text: every marker is drawn again
        b.shown.Mode(mode);
        b.Paint();
    }
    state.SetLabel(Goal(state, "goal < 1 ms", "goal < 3 ms"));
}

void MidiKeyChange(benchmark::State& state)
{
    Bench b(static_cast<int>(state.range(0)), static_cast<qreal>(state.range(1)));
    const int first = state.range(0) == 0 ? b.prefs.Pref_FirstMidiNote : b.prefs.Pref_VibFirstMidiNote;
    const int note = first + 30;
    const int key = 30;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        b.board.HandleMidiEvent({on, note, on ? 100 : 0, 0});
        b.Paint(b.board.KeyArea(key));
    }
    state.SetLabel("goal < 0.2 ms");
}

void BarePaint(benchmark::State& state)
{
    Bench b(static_cast<int>(state.range(0)), static_cast<qreal>(state.range(1)));
    bool dark = false;
    for (auto _ : state) {
        dark = !dark; // a new background colour: the bare keyboard is drawn again
        b.prefs.Pref_HVBackGroundColor = hv::RgbColor(dark ? 0xD0D0D0 : 0xE6E6E6);
        b.Paint();
    }
    state.SetLabel("no goal (size or look changed)");
}

void Cases(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"mallet", "ratio"});
    for (int layout : {0, 1})
        for (int ratio : {1, 2})
            bench->Args({layout, ratio});
    bench->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(FullPaint)->Apply(Cases);
BENCHMARK(MidiKeyChange)->Apply(Cases);
BENCHMARK(BarePaint)->Apply(Cases);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
