/*
 * Stands in front of FluidSynth's note on, note off and float render: functions defined here under
 * the library's names log the notes, or stretch the render, and pass the call on to the real one.
 * Start allocates the log before opening it, so a recorded call claims its slot with one atomic
 * step and neither locks nor allocates. Calls and Overflowed read the result, and CountStrikes
 * replays such a list key by key.
 */
#include "SynthCallLog.h"

#include <atomic>
#include <dlfcn.h>
#include <fluidsynth.h>
#include <map>
#include <memory>

namespace {

std::unique_ptr<hv::test::SynthCall[]> log;
size_t room = 0;
std::atomic<size_t> next{0};
std::atomic<bool> logging{false};
std::atomic<std::chrono::microseconds::rep> renderPad{0};
std::atomic<uint32_t (*)(void*)> cycleClock{nullptr};
std::atomic<void*> clockUser{nullptr};

void Record(bool on, int channel, int key, int velocity)
{
    if (!logging.load(std::memory_order_acquire))
        return;
    // The index runs on past room: with room for 4 and 6 calls, next ends at 6, Calls returns 4
    // and Overflowed gives 2.
    const size_t at = next.fetch_add(1, std::memory_order_relaxed);
    if (at < room) {
        uint32_t (*read)(void*) = cycleClock.load(std::memory_order_acquire);
        log[at] = {on, channel, key, velocity, read ? read(clockUser.load()) : 0};
    }
}

template <class Function>
Function Real(const char* name)
{
    // RTLD_NEXT searches past this object; a default lookup could find the wrapper itself, which
    // would then call itself without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fluid_synth_noteon(fluid_synth_t* synth, int channel, int key, int velocity)
{
    static const auto real = Real<int (*)(fluid_synth_t*, int, int, int)>("fluid_synth_noteon");
    // In MIDI a note on with velocity 0 is a release, so it is logged as one.
    Record(velocity > 0, channel, key, velocity);
    return real(synth, channel, key, velocity);
}

extern "C" int fluid_synth_noteoff(fluid_synth_t* synth, int channel, int key)
{
    static const auto real = Real<int (*)(fluid_synth_t*, int, int)>("fluid_synth_noteoff");
    Record(false, channel, key, 0);
    return real(synth, channel, key);
}

extern "C" int fluid_synth_write_float(fluid_synth_t* synth, int frames, void* left, int leftOffset,
                                       int leftStep, void* right, int rightOffset, int rightStep)
{
    static const auto real
        = Real<int (*)(fluid_synth_t*, int, void*, int, int, void*, int, int)>("fluid_synth_write_float");
    const auto began = std::chrono::steady_clock::now();
    const int result = real(synth, frames, left, leftOffset, leftStep, right, rightOffset, rightStep);
    // The pad is a least duration, not an addition: with a pad of 500 and a render of 200
    // microseconds, the loop spins for 300.
    const auto until = began + std::chrono::microseconds(renderPad.load(std::memory_order_relaxed));
    while (std::chrono::steady_clock::now() < until) { }
    return result;
}

namespace hv::test {

void SynthCallLog::SetClock(uint32_t (*read)(void*), void* user)
{
    // The user goes first: the release store after it lets a recorder that sees the new function
    // see its user too.
    clockUser.store(user);
    cycleClock.store(read, std::memory_order_release);
}

void SynthCallLog::PadRenders(std::chrono::microseconds least)
{
    renderPad.store(least.count());
}

void SynthCallLog::Start(size_t capacity)
{
    logging.store(false);
    // No wrapped call may be in progress here, as it could still be writing to the array being
    // replaced.
    log = std::make_unique<SynthCall[]>(capacity);
    room = capacity;
    next.store(0);
    logging.store(true, std::memory_order_release);
}

void SynthCallLog::Stop()
{
    logging.store(false);
}

std::vector<SynthCall> SynthCallLog::Calls()
{
    const size_t count = std::min(next.load(), room);
    return {log.get(), log.get() + count};
}

size_t SynthCallLog::Overflowed()
{
    const size_t count = next.load();
    return count > room ? count - room : 0;
}

SynthStrikes CountStrikes(const std::vector<SynthCall>& calls, const std::set<int>& ignoredChannels,
                          int lowestKey, int keys)
{
    SynthStrikes strikes;
    // A key starts out released, so a note off with no note on before it counts in releasedTwice.
    struct KeyState {
        int sounding = -1; // the velocity it was struck with, -1 when released
        bool released = true;
    };
    std::map<std::pair<int, int>, KeyState> state;
    for (const SynthCall& call : calls) {
        if (ignoredChannels.contains(call.channel) || call.key < lowestKey || call.key >= lowestKey + keys)
            continue;
        KeyState& key = state[{call.channel, call.key}];
        if (call.on) {
            ++strikes.noteOns;
            // Two strikes at 100 with no release between them count as one repeat; 100 then 90
            // does not count.
            if (key.sounding == call.velocity)
                ++strikes.struckTwice;
            key.sounding = call.velocity;
            key.released = false;
        } else {
            if (key.released)
                ++strikes.releasedTwice;
            key.sounding = -1;
            key.released = true;
        }
    }
    return strikes;
}

} // namespace hv::test
