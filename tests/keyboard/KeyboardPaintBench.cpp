// Time of one full paint of a five-octave keyboard at 810 x 200, at pixel ratio 1 and 2.
#include "keyboard/KeyBoard.h"
#include "keyboard/MarkerPlan.h"
#include "settings/Prefs.h"
#include "theory/Numbers.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void KeyboardPaint(benchmark::State& state, int layout)
{
    const qreal ratio = static_cast<qreal>(state.range(0));
    Prefs prefs;
    GuitarModule::Pref_DefaultValues(prefs);
    prefs.Pref_HVBackGroundColor = hv::RgbColor(0xE6E6E6);
    prefs.Pref_VibHVKeyColor = hv::RgbColor(0xFFFFFF);
    prefs.Pref_VibKeyUseWoodOrColor = 1;
    KeyBoard board(prefs);
    board.resize(810, 200);
    board.SetNbOctaves(5);
    board.SetLayout(layout);
    board.SetDrawingOn(true);
    board.ShowDegrees(QStringLiteral("1,3,5,6,8,10,12"));
    board.SetBlinkingNote(hv::kNoBlinkingNote);

    QImage target(hv::Int(810 * ratio), hv::Int(200 * ratio), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        QPainter painter(&target);
        board.MyRefresh(painter);
    }
}

void PianoPaint(benchmark::State& state)
{
    KeyboardPaint(state, 0);
}

void MalletPaint(benchmark::State& state)
{
    KeyboardPaint(state, 1);
}

} // namespace

BENCHMARK(PianoPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(MalletPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
