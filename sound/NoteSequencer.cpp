#include "sound/NoteSequencer.h"

#include "sound/SoundEngine.h"
#include "theory/Numbers.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <fluidsynth.h>
#include <memory>

namespace {

// Each note placed later than asked, for a person or a test reading a run's timing
// (QT_LOGGING_RULES="harmovia.sound.sequencer.debug=true").
Q_LOGGING_CATEGORY(lcSequencer, "harmovia.sound.sequencer", QtInfoMsg)

struct EventDeleter {
    void operator()(fluid_event_t* e) const { delete_fluid_event(e); }
};

} // namespace

NoteSequencer::NoteSequencer(SoundEngine& engine) : engine_(engine)
{
    Attached();
}

bool NoteSequencer::Attached() const
{
    if (sequencer_)
        return true;
    fluid_sequencer_t* sequencer = engine_.Sequencer();
    if (!sequencer)
        return false;
    // The client marks the events it sends as its own and receives its timer events.
    const short client = fluid_sequencer_register_client(
        sequencer, "NoteSequencer", &NoteSequencer::HandleEvent, const_cast<NoteSequencer*>(this));
    if (client == FLUID_FAILED)
        return false;
    sequencer_ = sequencer;
    client_ = client;
    synth_ = engine_.SequencerSynth();
    sampleRate_ = engine_.SampleRate();
    return true;
}

NoteSequencer::~NoteSequencer()
{
    if (!sequencer_)
        return;
    CancelPending();
    fluid_sequencer_unregister_client(sequencer_, client_);
}

double NoteSequencer::NowMs() const
{
    if (!Attached())
        return 0.0;
    return 1000.0 * fluid_sequencer_get_tick(sequencer_) / fluid_sequencer_get_time_scale(sequencer_)
        + OffsetMs();
}

double NoteSequencer::OffsetMs() const
{
    return 1000.0 * double(engine_.ClockOffsetFrames()) / sampleRate_;
}

double NoteSequencer::AlignedMs(double atMs) const
{
    const double blockMs = 1000.0 * kBlockFrames / sampleRate_;
    // A block is handed its events while the one before it is rendered, and the output renders
    // up to a period at one go: a note nearer the clock than that may find it already passed
    // (and sound late) by the time it is queued.
    const double nowMs = NowMs();
    const double stepMs = engine_.ClockStepMs();
    const double earliestMs = std::max(atMs, nowMs + stepMs + 2 * blockMs);
    if (earliestMs > atMs)
        qCDebug(
            lcSequencer,
            "a note asked for %.1f ms goes to %.1f ms: the clock stood at %.1f ms, rendering %.1f ms at once",
            atMs, earliestMs, nowMs, stepMs);
    // A hair of tolerance, so that a moment already on a block start stays on it.
    return std::ceil(std::max(0.0, earliestMs) / blockMs - 1e-9) * blockMs;
}

void NoteSequencer::NoteOnAt(int channel, int key, int velocity, double atMs)
{
    Send(channel, key, std::clamp(velocity, 1, 127), true, atMs);
}

void NoteSequencer::NoteOffAt(int channel, int key, double atMs)
{
    Send(channel, key, 0, false, atMs);
}

void NoteSequencer::Send(int channel, int key, int velocity, bool on, double atMs)
{
    if (key < 0 || key > 127 || channel < 0 || !Attached())
        return;
    std::unique_ptr<fluid_event_t, EventDeleter> event(new_fluid_event());
    if (!event)
        return;
    fluid_event_set_source(event.get(), client_);
    fluid_event_set_dest(event.get(), synth_);
    if (on)
        fluid_event_noteon(event.get(), channel, static_cast<short>(key), static_cast<short>(velocity));
    else
        fluid_event_noteoff(event.get(), channel, static_cast<short>(key));
    // First a corked output plays again (and the clock's offset stands still), then the event is
    // queued, and the output's first render takes it.
    engine_.Wake();
    const unsigned int tick = DispatchTick(atMs);
    engine_.KeepAwakeUntil(tick);
    fluid_sequencer_send_at(sequencer_, event.get(), tick, 1);
}

unsigned int NoteSequencer::DispatchTick(double atMs) const
{
    // The synthesiser renders blocks of 64 frames. Before each block the sequencer is told the
    // whole milliseconds rendered so far and hands over every event due by then; a note handed
    // over there sounds from the next block. So the note is due at the block before the one
    // whose edge lies nearest the moment asked, expressed as that block's (whole) millisecond.
    constexpr double kBlock = kBlockFrames;
    // On the sequencer's own count: the clock's offset is whole blocks.
    const double frame = std::max(0.0, atMs * sampleRate_ / 1000.0 - double(engine_.ClockOffsetFrames()));
    const double handOverBlock = std::max(0.0, std::round(frame / kBlock) - 1.0);
    return SequencerTick(std::floor(handOverBlock * kBlock * 1000.0 / sampleRate_));
}

unsigned int NoteSequencer::TickOf(double atMs) const
{
    return SequencerTick(atMs - OffsetMs());
}

unsigned int NoteSequencer::SequencerTick(double sequencerMs) const
{
    if (!Attached())
        return 0;
    const double ticks = std::max(0.0, sequencerMs) * fluid_sequencer_get_time_scale(sequencer_) / 1000.0;
    return static_cast<unsigned int>(hv::Int(ticks));
}

bool NoteSequencer::TimerAt(double atMs, std::uintptr_t tag)
{
    if (!Attached())
        return false;
    std::unique_ptr<fluid_event_t, EventDeleter> event(new_fluid_event());
    if (!event)
        return false;
    fluid_event_set_source(event.get(), client_);
    fluid_event_set_dest(event.get(), client_);
    fluid_event_timer(event.get(), reinterpret_cast<void*>(tag));
    engine_.Wake();
    const unsigned int tick = TickOf(atMs);
    engine_.KeepAwakeUntil(tick);
    return fluid_sequencer_send_at(sequencer_, event.get(), tick, 1) == FLUID_OK;
}

void NoteSequencer::HandleEvent(unsigned int, fluid_event_t* event, fluid_sequencer_t*, void* self)
{
    auto* sequencer = static_cast<NoteSequencer*>(self);
    if (fluid_event_get_type(event) == FLUID_SEQ_TIMER && sequencer->timerHandler_)
        sequencer->timerHandler_(reinterpret_cast<std::uintptr_t>(fluid_event_get_data(event)));
}

void NoteSequencer::CancelPending()
{
    // The sequencer calls its clients under the lock that this removal takes too.
    if (sequencer_)
        fluid_sequencer_remove_events(sequencer_, client_, -1, -1);
}
