#include "AudioAnalysis.h"

#include <algorithm>
#include <cmath>

namespace hv::test {

namespace {

double EnergyDb(const std::vector<float>& mono, long from, long frames)
{
    double sum = 0.0;
    long n = 0;
    for (long i = std::max(0L, from); i < std::min<long>(from + frames, long(mono.size())); ++i, ++n)
        sum += double(mono[size_t(i)]) * mono[size_t(i)];
    return n == 0 ? -200.0 : 10.0 * std::log10(sum / n + 1e-20);
}

// The attack near a step found to rise: on a peak envelope (the loudest sample of the 8 ms up to
// each millisecond, longer than a low note's period), the level before it is the quietest point
// of the 30 ms before, the level of the attack the loudest point of the 30 ms after; the attack
// is the first millisecond past half-way between them (in decibels), then the first sample of it
// above that level. Half-way holds steady where a sample's attack comes in two steps.
long RefineAttack(const std::vector<float>& mono, double sampleRate, long at)
{
    const long ms = std::max(1L, long(sampleRate / 1000));
    const long from = std::max(0L, at - 30 * ms);
    const long to = std::min<long>(at + 30 * ms, long(mono.size()) - ms);
    auto envelope = [&](long f) {
        float peak = 0.0f;
        for (long i = std::max(0L, f - 7 * ms); i < f + ms; ++i)
            peak = std::max(peak, std::fabs(mono[size_t(i)]));
        return peak;
    };
    if (to <= from)
        return at;
    float quiet = envelope(from), loud = 0.0f;
    long quietest = from;
    for (long f = from; f <= at && f < to; f += ms)
        if (const float e = envelope(f); e < quiet) {
            quiet = e;
            quietest = f;
        }
    for (long f = quietest; f < to; f += ms)
        loud = std::max(loud, envelope(f));
    const float half = std::sqrt(std::max(quiet, 1e-6f) * loud);
    for (long f = quietest; f < to; f += ms)
        if (envelope(f) >= half) {
            for (long i = f; i < f + ms; ++i)
                if (std::fabs(mono[size_t(i)]) >= half)
                    return i;
            return f;
        }
    return at;
}

} // namespace

namespace {

// How strongly each 5 ms step starts something new: how far the energy of the 20 ms window there
// rises, in the signal and in its first difference (which keeps a struck note's bright attack and
// drops most of a ringing tail), above the loudest window that ended before it within 60 ms (so
// that a brief dip and its recovery is no rise). Steps quieter than -60 dBFS score nothing.
std::vector<double> AttackStrength(const std::vector<float>& mono, long hop)
{
    const size_t windowHops = 4, lookBackHops = 12;
    std::vector<float> difference(mono.size(), 0.0f);
    for (size_t i = 1; i < mono.size(); ++i)
        difference[i] = mono[i] - mono[i - 1];
    std::vector<double> level, bright;
    for (long at = 0; at + long(windowHops) * hop <= long(mono.size()); at += hop) {
        level.push_back(EnergyDb(mono, at, long(windowHops) * hop));
        bright.push_back(EnergyDb(difference, at, long(windowHops) * hop));
    }
    auto rise = [&](const std::vector<double>& e, size_t k) {
        double before = -200.0; // what lies before the recording's start counts as silence
        for (size_t b = k >= lookBackHops ? k - lookBackHops : 0; b + windowHops <= k; ++b)
            before = std::max(before, e[b]);
        return std::min(e[k] - before, 60.0);
    };
    std::vector<double> strength(level.size(), 0.0);
    for (size_t k = 0; k < level.size(); ++k)
        if (level[k] > -60.0)
            strength[k] = std::max(0.0, rise(level, k)) + std::max(0.0, rise(bright, k));
    return strength;
}

} // namespace

std::vector<long> FindAttacks(const std::vector<float>& mono, double sampleRate, double minGapMs, int count)
{
    const long hop = std::max(1L, long(sampleRate * 0.005));
    const long gapHops = std::max(1L, long(minGapMs / 5.0));
    const std::vector<double> strength = AttackStrength(mono, hop);
    // The strongest steps first, each keeping the others within the gap away; without a count,
    // every step that rises clearly (9 dB in all) counts.
    std::vector<size_t> order(strength.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return strength[a] > strength[b]; });
    std::vector<size_t> chosen;
    for (size_t k : order) {
        if (strength[k] < (count > 0 ? 3.0 : 9.0) || (count > 0 && int(chosen.size()) == count))
            break;
        const bool near = std::any_of(chosen.begin(), chosen.end(),
                                      [&](size_t c) { return long(c > k ? c - k : k - c) < gapHops; });
        if (!near)
            chosen.push_back(k);
    }
    std::sort(chosen.begin(), chosen.end());
    std::vector<long> attacks;
    for (size_t k : chosen)
        attacks.push_back(RefineAttack(mono, sampleRate, long(k + 4) * hop));
    return attacks;
}

double Fundamental(const std::vector<float>& mono, long from, long frames, double sampleRate, double minHz,
                   double maxHz)
{
    const long minLag = std::max(2L, long(sampleRate / maxHz));
    const long maxLag = long(sampleRate / minHz);
    const long window = frames - maxLag;
    if (from < 0 || window <= 0 || from + frames > long(mono.size()))
        return 0.0;
    // Cumulative mean normalised difference (YIN); the first dip below the threshold is the period.
    std::vector<double> d(size_t(maxLag + 1), 0.0);
    double running = 0.0;
    for (long lag = 1; lag <= maxLag; ++lag) {
        double sum = 0.0;
        for (long i = 0; i < window; ++i) {
            const double diff = double(mono[size_t(from + i)]) - mono[size_t(from + i + lag)];
            sum += diff * diff;
        }
        running += sum;
        d[size_t(lag)] = running > 0 ? sum * lag / running : 1.0;
    }
    // The first dip below the threshold; failing that (a recorded piano's partials are not quite
    // harmonic), the deepest dip if it is clear enough.
    constexpr double kThreshold = 0.15, kClear = 0.6;
    long best = 0;
    for (long lag = minLag; lag < maxLag; ++lag) {
        if (d[size_t(lag)] < kThreshold) {
            while (lag + 1 < maxLag && d[size_t(lag + 1)] < d[size_t(lag)])
                ++lag;
            best = lag;
            break;
        }
    }
    if (best == 0) {
        best = minLag;
        for (long lag = minLag; lag < maxLag; ++lag)
            if (d[size_t(lag)] < d[size_t(best)])
                best = lag;
        if (d[size_t(best)] >= kClear || best == minLag)
            return 0.0;
    }
    // Parabolic interpolation around the dip for a fraction of a sample.
    const double a = d[size_t(best - 1)], b = d[size_t(best)], c = d[size_t(best + 1)];
    const double denominator = a - 2 * b + c;
    const double shift = denominator != 0 ? 0.5 * (a - c) / denominator : 0.0;
    return sampleRate / (best + shift);
}

double PeakDbfs(const std::vector<float>& mono, long from, long to)
{
    float peak = 0.0f;
    for (long i = std::max(0L, from); i < std::min<long>(to, long(mono.size())); ++i)
        peak = std::max(peak, std::fabs(mono[size_t(i)]));
    return peak > 0 ? 20.0 * std::log10(peak) : -200.0;
}

std::vector<FoundNote> FindNotes(const std::vector<float>& mono, double sampleRate, int count)
{
    std::vector<FoundNote> notes;
    const long settle = long(sampleRate * 0.04);
    const long span = long(sampleRate * 0.3);
    for (long onset : FindAttacks(mono, sampleRate, 150.0, count)) {
        FoundNote note;
        note.onsetFrame = onset;
        note.frequency = Fundamental(mono, onset + settle, span, sampleRate);
        note.peakDbfs = PeakDbfs(mono, onset, onset + span);
        notes.push_back(note);
    }
    return notes;
}

double MidiPitch(double frequency)
{
    return frequency > 0 ? 69.0 + 12.0 * std::log2(frequency / 440.0) : 0.0;
}

} // namespace hv::test
