/*
 * Plays a parsed MIDI song by queuing its messages on the sequencer's clock. Play works out where
 * the pass starts on that clock and calls Feed, which queues the moments within its lead and then
 * a timer for its own next run. OnTimer tells feeds from moments by the tag and has ApplyMessages
 * send a moment's messages to FluidSynth. At the end Feed only sets ended_; the endCheck_ timer
 * notices it and finishes on the GUI thread. Pause cancels what is queued before it silences the
 * channels.
 */
#include "sound/MidiFilePlayer.h"

#include "sound/SoundEngine.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <fluidsynth.h>

namespace {

constexpr int kVolumeController = 7;
constexpr int kSustainController = 64;
constexpr int kResetControllers = 121;
// What a MIDI file may take for granted when it starts (General MIDI's power-on values).
constexpr int kDefaultChannelVolume = 100;
constexpr int kDrumBank = 128;
// A file restarted after a pause starts a little after the clock, so its first notes are not late.
constexpr double kStartDelayMs = 10.0;

int Scaled(int fileVolume, int volume)
{
    // Multiplying first keeps the precision of the whole-number division: 100 at volume 64 gives
    // 6400 / 127 = 50, and volume 127 leaves the file's value unchanged.
    return fileVolume * volume / 127;
}

int SynthChannel(int fileChannel)
{
    return SoundEngine::kFileChannelBase + fileChannel;
}

// A moment's call back carries where its messages start and how many there are; 0 is a feed.
std::uintptr_t MomentTag(size_t first, size_t count)
{
    // The upper 32 bits hold the first index and the lower 32 the count, which needs a 64-bit
    // integer. Feed puts at least one message in a moment, so the count, and with it the tag, is
    // never 0, even for a moment that starts at index 0.
    static_assert(sizeof(std::uintptr_t) >= 8);
    return (std::uintptr_t(first) << 32) | std::uintptr_t(count);
}

} // namespace

MidiFilePlayer::MidiFilePlayer(SoundEngine& engine, QObject* parent)
    : QObject(parent), engine_(engine), sequencer_(engine)
{
    sequencer_.SetTimerHandler([this](std::uintptr_t tag) { OnTimer(tag); });
    endCheck_.setInterval(kPollMs);
    connect(&endCheck_, &QTimer::timeout, this, &MidiFilePlayer::CheckEnd);
}

MidiFilePlayer::~MidiFilePlayer()
{
    Unload();
}

bool MidiFilePlayer::Load(const QString& path)
{
    // The old song goes first, so a load that fails leaves none.
    Unload();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (!IsStandardMidi(data))
        return false;
    song_ = ReadMidiSong(data);
    return song_.has_value();
}

void MidiFilePlayer::Unload()
{
    // Pausing cancels the call backs that read song_ before it is reset. It also stores a
    // position, so pausedAtMs_ is cleared only afterwards.
    Pause();
    song_.reset();
    pausedAtMs_ = 0.0;
    ended_ = false;
}

void MidiFilePlayer::Play()
{
    if (playing_ || !song_)
        return;
    if (!sequencer_.IsReady()) {
        if (engine_.IsReady())
            return;
        // The soundfont still loads: the file starts once it is there.
        playing_ = true;
        // playing_ is already set, so IsPlaying is true during the wait and Pause can call it off
        // by clearing waitingForEngine_.
        waitingForEngine_ = true;
        connect(
            &engine_, &SoundEngine::ready, this,
            [this] {
                // Play, Pause and Play again during the wait leave two connections: the first to
                // run clears the flag and the second returns here.
                if (!waitingForEngine_)
                    return;
                waitingForEngine_ = false;
                // Play returns at once while playing_ is set, so it is cleared before the second
                // attempt.
                playing_ = false;
                Play();
                if (!playing_)
                    emit finished();
            },
            Qt::SingleShotConnection);
        return;
    }
    // Only a start from the beginning resets the channels; a resumed file needs the programs and
    // controllers it has set so far.
    if (ended_ || pausedAtMs_ <= 0.0) {
        ended_ = false;
        pausedAtMs_ = 0.0;
        ResetFileChannels();
    }
    const std::vector<MidiFileEvent>& events = song_->events;
    // The first event at or after the pause comes next; events sharing that time are all still
    // ahead.
    next_ = size_t(std::lower_bound(events.begin(), events.end(), pausedAtMs_,
                                    [](const MidiFileEvent& e, double ms) { return e.ms < ms; })
                   - events.begin());
    const double now = sequencer_.NowMs();
    // The start of the pass is set back by the part already played: at clock 5000, resuming from
    // 1200 gives 3810, so the event at 1200 sounds at 5010.
    passStartMs_ = now + kStartDelayMs - pausedAtMs_;
    playing_ = true;
    // Nothing of this player is queued yet: no callback runs until Feed queues the next feed.
    Feed(now);
    endCheck_.start();
}

void MidiFilePlayer::Pause()
{
    if (!playing_)
        return;
    playing_ = false;
    if (waitingForEngine_) {
        waitingForEngine_ = false;
        return;
    }
    endCheck_.stop();
    // Cancelled before the channels are silenced, or a message still queued could start a note
    // afterwards.
    sequencer_.CancelPending();
    // After the end the position is left alone, as ended_ makes the next Play start over. Feed may
    // have moved passStartMs_ ahead to the next pass of a loop; the difference is then negative
    // and is clamped to that pass's beginning.
    if (!ended_ && song_ && song_->lengthMs > 0)
        pausedAtMs_ = std::clamp(sequencer_.NowMs() - passStartMs_, 0.0, song_->lengthMs);
    // The file's sounding notes would otherwise hold until it resumes.
    SilenceFileChannels();
}

void MidiFilePlayer::SetLoop(bool loop)
{
    loop_ = loop;
}

void MidiFilePlayer::SetVolume(int volume)
{
    volume_ = std::clamp(volume, 0, 127);
    if (!playing_)
        return;
    // Rescales what the file last asked for on each channel, so the change is heard without
    // waiting for the file's next volume message.
    for (int ch = 0; ch < 16; ++ch)
        fluid_synth_cc(engine_.Synth(), SynthChannel(ch), kVolumeController,
                       Scaled(fileVolumes_[size_t(ch)], volume_));
}

void MidiFilePlayer::OnTimer(std::uintptr_t tag)
{
    if (tag == 0)
        Feed(sequencer_.NowMs());
    else
        ApplyMessages(size_t(tag >> 32), size_t(tag & 0xFFFFFFFFu));
}

void MidiFilePlayer::Feed(double nowMs)
{
    const std::vector<MidiFileEvent>& events = song_->events;
    const double horizon = nowMs + kLeadMs;
    while (true) {
        if (next_ >= events.size()) {
            const double passEnd = passStartMs_ + song_->lengthMs;
            // A song under 1 ms is not repeated: with a length of 0 passEnd would never get beyond
            // the horizon and this loop would not end.
            if (!loop_ || song_->lengthMs < 1.0) {
                // All messages are queued by now, but the song lasts until passEnd, so feeds go on
                // until then. The return queues no further feed.
                if (nowMs >= passEnd) {
                    ended_ = true;
                    return;
                }
                break;
            }
            if (passEnd > horizon)
                break;
            // The next pass starts exactly where this one ends, whatever the time of this feed, so
            // lateness does not add up over the passes.
            passStartMs_ = passEnd;
            next_ = 0;
            continue;
        }
        const double at = passStartMs_ + events[next_].ms;
        if (at > horizon)
            break;
        // Every message of one tick goes in one call back, applied in the file's order: the
        // sequencer keeps no order between what is due at the same tick.
        const unsigned int tick = sequencer_.TickOf(at);
        const size_t first = next_;
        // The first comparison is of the event that gave tick, so next_ moves on by at least one
        // and the outer loop advances.
        while (next_ < events.size() && sequencer_.TickOf(passStartMs_ + events[next_].ms) == tick)
            ++next_;
        sequencer_.TimerAt(at, MomentTag(first, next_ - first));
    }
    // Feeding every 100 ms with a lead of 200 ms leaves about 100 ms for a feed to run late before
    // the queue is empty.
    sequencer_.TimerAt(nowMs + kFeedEveryMs);
}

void MidiFilePlayer::ApplyMessages(size_t first, size_t count)
{
    const std::vector<MidiFileEvent>& events = song_->events;
    fluid_synth_t* synth = engine_.Synth();
    for (size_t i = first; i < std::min(first + count, events.size()); ++i) {
        const MidiFileEvent& e = events[i];
        const int channel = SynthChannel(e.Channel());
        switch (e.Type()) {
        case 0x80:
            fluid_synth_noteoff(synth, channel, e.data1);
            break;
        case 0x90:
            // In MIDI a note-on with velocity 0 is a release.
            if (e.data2 > 0)
                fluid_synth_noteon(synth, channel, e.data1, e.data2);
            else
                fluid_synth_noteoff(synth, channel, e.data1);
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth, channel, e.data1, e.data2);
            break;
        case 0xB0:
            if (e.data1 == kVolumeController) {
                // The unscaled value is kept, so that SetVolume can scale it anew without rounding
                // twice.
                fileVolumes_[size_t(e.Channel())] = e.data2;
                fluid_synth_cc(synth, channel, kVolumeController, Scaled(e.data2, volume_));
            } else {
                fluid_synth_cc(synth, channel, e.data1, e.data2);
            }
            break;
        case 0xC0:
            fluid_synth_program_change(synth, channel, e.data1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth, channel, e.data1);
            break;
        case 0xE0:
            // Two 7-bit halves, low one first: data1 0 and data2 64 give 8192, the centre.
            fluid_synth_pitch_bend(synth, channel, e.data1 | (e.data2 << 7));
            break;
        default:
            break;
        }
    }
}

void MidiFilePlayer::SilenceFileChannels()
{
    for (int ch = 0; ch < 16; ++ch) {
        // A pedal left down would keep notes sounding in spite of their note-offs.
        fluid_synth_cc(engine_.Synth(), SynthChannel(ch), kSustainController, 0);
        fluid_synth_all_notes_off(engine_.Synth(), SynthChannel(ch));
    }
}

void MidiFilePlayer::ResetFileChannels()
{
    fluid_synth_t* synth = engine_.Synth();
    for (int ch = 0; ch < 16; ++ch) {
        const int channel = SynthChannel(ch);
        const bool drums = ch == SoundEngine::kPercussionChannel;
        fluid_synth_all_notes_off(synth, channel);
        // Resetting controllers leaves volume, pan, bank and program as they were, so these are
        // set one by one below.
        fluid_synth_cc(synth, channel, kResetControllers, 0);
        fluid_synth_set_channel_type(synth, channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
        // The program change that follows picks its instrument from the bank chosen here, so the
        // bank comes first.
        fluid_synth_bank_select(synth, channel, drums ? kDrumBank : 0);
        fluid_synth_program_change(synth, channel, 0);
        fluid_synth_pitch_bend(synth, channel, 8192);
        fluid_synth_cc(synth, channel, 10, 64);
        fileVolumes_[size_t(ch)] = kDefaultChannelVolume;
        fluid_synth_cc(synth, channel, kVolumeController, Scaled(kDefaultChannelVolume, volume_));
    }
}

void MidiFilePlayer::CheckEnd()
{
    if (!ended_)
        return;
    endCheck_.stop();
    // Cleared before finished() is emitted, so that a slot connected to it may call Play directly.
    // ended_ stays set and makes that Play start from the beginning.
    playing_ = false;
    sequencer_.CancelPending();
    pausedAtMs_ = 0.0;
    emit finished();
}
