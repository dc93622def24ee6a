#include "sound/MidiFilePlayer.h"

#include "sound/SoundEngine.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <memory>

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

struct EventDeleter {
    void operator()(fluid_event_t* e) const { delete_fluid_event(e); }
};

int Scaled(int fileVolume, int volume)
{
    return fileVolume * volume / 127;
}

int SynthChannel(int fileChannel)
{
    return SoundEngine::kFileChannelBase + fileChannel;
}

bool IsNote(const MidiFileEvent& e)
{
    return e.Type() == 0x80 || e.Type() == 0x90;
}

} // namespace

MidiFilePlayer::MidiFilePlayer(SoundEngine& engine, QObject* parent)
    : QObject(parent)
    , engine_(engine)
{
    endCheck_.setInterval(kPollMs);
    connect(&endCheck_, &QTimer::timeout, this, &MidiFilePlayer::CheckEnd);
}

MidiFilePlayer::~MidiFilePlayer()
{
    Unload();
    if (sequencer_)
        fluid_sequencer_unregister_client(sequencer_, client_);
}

bool MidiFilePlayer::Load(const QString& path)
{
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
    Pause();
    song_.reset();
    pausedAtMs_ = 0.0;
    ended_ = false;
}

bool MidiFilePlayer::Attach()
{
    if (sequencer_)
        return true;
    fluid_sequencer_t* sequencer = engine_.Sequencer();
    if (!sequencer)
        return false;
    const short client = fluid_sequencer_register_client(sequencer, "MidiFilePlayer", &MidiFilePlayer::HandleSequencerEvent, this);
    if (client == FLUID_FAILED)
        return false;
    sequencer_ = sequencer;
    client_ = client;
    synth_ = engine_.SequencerSynth();
    return true;
}

double MidiFilePlayer::NowMs() const
{
    return 1000.0 * fluid_sequencer_get_tick(sequencer_) / fluid_sequencer_get_time_scale(sequencer_);
}

void MidiFilePlayer::Play()
{
    if (playing_ || !song_)
        return;
    if (!Attach()) {
        if (engine_.IsReady())
            return;
        // The soundfont still loads: the file starts once it is there.
        playing_ = true;
        waitingForEngine_ = true;
        connect(&engine_, &SoundEngine::ready, this, [this] {
            if (!waitingForEngine_)
                return;
            waitingForEngine_ = false;
            playing_ = false;
            Play();
            if (!playing_)
                emit finished();
        }, Qt::SingleShotConnection);
        return;
    }
    if (ended_ || pausedAtMs_ <= 0.0) {
        ended_ = false;
        pausedAtMs_ = 0.0;
        ResetFileChannels();
    }
    const std::vector<MidiFileEvent>& events = song_->events;
    next_ = size_t(std::lower_bound(events.begin(), events.end(), pausedAtMs_,
                                    [](const MidiFileEvent& e, double ms) { return e.ms < ms; })
                   - events.begin());
    const double now = NowMs();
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
    StopSequencing();
    if (!ended_ && song_ && song_->lengthMs > 0)
        pausedAtMs_ = std::clamp(NowMs() - passStartMs_, 0.0, song_->lengthMs);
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
    for (int ch = 0; ch < 16; ++ch)
        fluid_synth_cc(engine_.Synth(), SynthChannel(ch), kVolumeController, Scaled(fileVolumes_[size_t(ch)], volume_));
}

void MidiFilePlayer::HandleSequencerEvent(unsigned int, fluid_event_t* event, fluid_sequencer_t*, void* self)
{
    if (fluid_event_get_type(event) != FLUID_SEQ_TIMER)
        return;
    auto* player = static_cast<MidiFilePlayer*>(self);
    if (const auto index = reinterpret_cast<uintptr_t>(fluid_event_get_data(event)))
        player->ApplyControls(size_t(index - 1));
    else
        player->Feed(player->NowMs());
}

void MidiFilePlayer::Feed(double nowMs)
{
    const std::vector<MidiFileEvent>& events = song_->events;
    const double horizon = nowMs + kLeadMs;
    std::unique_ptr<fluid_event_t, EventDeleter> note(new_fluid_event());
    if (!note)
        return;
    fluid_event_set_source(note.get(), client_);
    fluid_event_set_dest(note.get(), synth_);
    while (true) {
        if (next_ >= events.size()) {
            const double passEnd = passStartMs_ + song_->lengthMs;
            if (!loop_ || song_->lengthMs < 1.0) {
                if (nowMs >= passEnd) {
                    ended_ = true;
                    return;
                }
                break;
            }
            if (passEnd > horizon)
                break;
            passStartMs_ = passEnd;
            next_ = 0;
            continue;
        }
        const MidiFileEvent& e = events[next_];
        const double at = passStartMs_ + e.ms;
        if (at > horizon)
            break;
        if (IsNote(e)) {
            const int channel = SynthChannel(e.Channel());
            if (e.Type() == 0x90 && e.data2 > 0)
                fluid_event_noteon(note.get(), channel, short(e.data1), short(e.data2));
            else
                fluid_event_noteoff(note.get(), channel, short(e.data1));
            fluid_sequencer_send_at(sequencer_, note.get(), unsigned(std::max(0.0, at)), 1);
            ++next_;
            continue;
        }
        // The controllers, programs and bends of one moment go as one group, applied in the
        // file's order: the sequencer keeps no order between messages of the same moment.
        QueueAt(at, reinterpret_cast<const void*>(uintptr_t(next_ + 1)));
        const double ms = e.ms;
        while (next_ < events.size() && events[next_].ms == ms && !IsNote(events[next_]))
            ++next_;
    }
    QueueAt(nowMs + kFeedEveryMs, nullptr);
}

void MidiFilePlayer::QueueAt(double atMs, const void* data)
{
    std::unique_ptr<fluid_event_t, EventDeleter> timer(new_fluid_event());
    if (!timer)
        return;
    fluid_event_set_source(timer.get(), client_);
    fluid_event_set_dest(timer.get(), client_);
    fluid_event_timer(timer.get(), const_cast<void*>(data));
    fluid_sequencer_send_at(sequencer_, timer.get(), unsigned(std::max(0.0, atMs)), 1);
}

void MidiFilePlayer::ApplyControls(size_t first)
{
    const std::vector<MidiFileEvent>& events = song_->events;
    fluid_synth_t* synth = engine_.Synth();
    for (size_t i = first; i < events.size() && events[i].ms == events[first].ms && !IsNote(events[i]); ++i) {
        const MidiFileEvent& e = events[i];
        const int channel = SynthChannel(e.Channel());
        switch (e.Type()) {
        case 0xA0:
            fluid_synth_key_pressure(synth, channel, e.data1, e.data2);
            break;
        case 0xB0:
            if (e.data1 == kVolumeController) {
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
            fluid_synth_pitch_bend(synth, channel, e.data1 | (e.data2 << 7));
            break;
        default:
            break;
        }
    }
}

void MidiFilePlayer::StopSequencing()
{
    // The callback runs under the sequencer's lock, which this takes too: once it returns no
    // callback of this player runs and none is queued.
    if (sequencer_)
        fluid_sequencer_remove_events(sequencer_, client_, -1, -1);
}

void MidiFilePlayer::SilenceFileChannels()
{
    for (int ch = 0; ch < 16; ++ch) {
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
        fluid_synth_cc(synth, channel, kResetControllers, 0);
        fluid_synth_set_channel_type(synth, channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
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
    playing_ = false;
    StopSequencing();
    pausedAtMs_ = 0.0;
    emit finished();
}
