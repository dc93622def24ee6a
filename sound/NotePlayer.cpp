/*
 * Turns note requests into calls on the engine, leasing a channel only once a note or
 * PlayingChannel needs one. Instrument and dryness set before that are just stored, and
 * EnsureChannel applies them to the new lease. A separate table remembers the channel of each
 * sounding note, so note-offs do not depend on the current lease.
 */
#include "sound/NotePlayer.h"

#include "sound/SoundEngine.h"

NotePlayer::NotePlayer(SoundEngine& engine, QObject* parent) : QObject(parent), engine_(engine)
{
    noteChannel_.fill(-1);
}

NotePlayer::~NotePlayer()
{
    ReleaseChannel();
}

void NotePlayer::SetInstrument(int instrument)
{
    const bool wasDrum = instrument_ == SoundEngine::kDrumKit;
    instrument_ = instrument;
    if (channel_ < 0)
        return;
    // Only crossing between drums and melody swaps the lease: 1 to 16385 does, 1 to 41 just
    // changes the program. EnsureChannel reads instrument_, so it is stored first.
    if (wasDrum != (instrument == SoundEngine::kDrumKit)) {
        ReleaseChannel();
        EnsureChannel();
    } else {
        engine_.SetInstrument(channel_, instrument_);
    }
}

void NotePlayer::PlayNote(int note, int velocity)
{
    if (note < 0 || note > 127)
        return;
    auto& started = noteChannel_[static_cast<size_t>(note)];
    // Handled before EnsureChannel, so ending a note never leases a channel.
    if (velocity == 0) {
        if (started >= 0)
            engine_.NoteOff(started, note);
        started = -1;
        return;
    }
    EnsureChannel();
    engine_.NoteOn(channel_, note, velocity);
    started = static_cast<signed char>(channel_);
}

void NotePlayer::SetDry(bool dry)
{
    dry_ = dry;
    if (channel_ >= 0)
        engine_.SetDry(channel_, dry_);
}

int NotePlayer::PlayingChannel()
{
    EnsureChannel();
    return channel_;
}

void NotePlayer::StopAll()
{
    for (size_t note = 0; note < noteChannel_.size(); ++note) {
        if (noteChannel_[note] >= 0)
            engine_.NoteOff(noteChannel_[note], int(note));
        noteChannel_[note] = -1;
    }
}

void NotePlayer::Close()
{
    // The hook and directly connected slots run while any leased channel is still held.
    Event_Close();
    emit closed();
    ReleaseChannel();
}

void NotePlayer::EnsureChannel()
{
    if (channel_ >= 0)
        return;
    channel_ = engine_.LeaseChannel(instrument_);
    engine_.SetDry(channel_, dry_);
    engine_.SetInstrument(channel_, instrument_);
}

void NotePlayer::ReleaseChannel()
{
    if (channel_ < 0)
        return;
    // The channel's next player hears the effects again.
    if (dry_)
        engine_.SetDry(channel_, false);
    engine_.ReleaseChannel(channel_);
    channel_ = -1;
}
