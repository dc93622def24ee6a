#include "sound/NoteSequencer.h"

#include "sound/SoundEngine.h"
#include "theory/Numbers.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct EventDeleter {
    void operator()(fluid_event_t* e) const { delete_fluid_event(e); }
};

} // namespace

NoteSequencer::NoteSequencer(SoundEngine& engine)
    : sequencer_(engine.Sequencer())
    , synth_(engine.SequencerSynth())
{
    if (!sequencer_)
        return;
    // A client without a callback only marks the events it sends as its own.
    client_ = fluid_sequencer_register_client(sequencer_, "NoteSequencer", nullptr, nullptr);
    if (client_ == FLUID_FAILED)
        sequencer_ = nullptr;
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
    if (!sequencer_)
        return 0.0;
    return 1000.0 * fluid_sequencer_get_tick(sequencer_) / fluid_sequencer_get_time_scale(sequencer_);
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
    if (!sequencer_ || key < 0 || key > 127 || channel < 0)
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
    // Ticks are whole units of the sequencer's scale: the nearest one to the moment asked.
    const double ticks = std::max(0.0, atMs) * fluid_sequencer_get_time_scale(sequencer_) / 1000.0;
    const auto at = static_cast<unsigned int>(hv::Int(std::round(ticks)));
    fluid_sequencer_send_at(sequencer_, event.get(), at, 1);
}

void NoteSequencer::CancelPending()
{
    if (sequencer_)
        fluid_sequencer_remove_events(sequencer_, client_, -1, -1);
}
