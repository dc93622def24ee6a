#include "sound/MidiFilePlayer.h"

#include "sound/SoundEngine.h"

#include <QFile>

#include <algorithm>

#include <fluidsynth.h>

namespace {

constexpr int kVolumeController = 7;
// The channel volume that a MIDI file starts with until it sets its own.
constexpr int kDefaultChannelVolume = 100;
constexpr int kControlChange = 0xB0;

int Scaled(int fileVolume, int volume)
{
    return fileVolume * volume / 127;
}

} // namespace

void MidiFilePlayer::PlayerDeleter::operator()(_fluid_player_t* player) const
{
    delete_fluid_player(player);
}

MidiFilePlayer::MidiFilePlayer(SoundEngine& engine, QObject* parent)
    : QObject(parent)
    , engine_(engine)
{
    endCheck_.setInterval(kPollMs);
    connect(&endCheck_, &QTimer::timeout, this, &MidiFilePlayer::CheckEnd);
    restoreLater_.setSingleShot(true);
    restoreLater_.setInterval(kRingOutMs);
    connect(&restoreLater_, &QTimer::timeout, this, &MidiFilePlayer::RestoreChannels);
}

MidiFilePlayer::~MidiFilePlayer()
{
    Unload();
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
    data_ = data;
    return true;
}

void MidiFilePlayer::Unload()
{
    ReleasePlayer();
    data_.clear();
}

void MidiFilePlayer::Play()
{
    if (playing_ || data_.isEmpty())
        return;
    fluid_synth_t* synth = engine_.Synth();
    // Under JACK the synthesiser is made once the server has answered: nothing to play on yet.
    if (!synth)
        return;
    if (ended_) {
        // Paused just as it ended: it starts again from the beginning, like a finished file.
        audioSidePlayer_ = nullptr;
        player_.reset();
    }
    if (!player_) {
        // The player must not reset the whole synthesiser when it starts the file: the
        // engine's other players keep their instruments while the file is only loaded.
        fluid_settings_setint(fluid_synth_get_settings(synth), "player.reset-synth", 0);
        player_.reset(new_fluid_player(synth));
        if (!player_)
            return;
        fluid_player_set_playback_callback(player_.get(), &MidiFilePlayer::HandleEvent, this);
        fluid_player_set_tick_callback(player_.get(), &MidiFilePlayer::HandleTick, this);
        if (fluid_player_add_mem(player_.get(), data_.constData(), size_t(data_.size())) != FLUID_OK) {
            player_.reset();
            return;
        }
        for (auto& v : fileVolumes_)
            v = kDefaultChannelVolume;
        ended_ = false;
        audioSidePlayer_ = player_.get();
    }
    // The file takes the channels now; a reset still pending would undo its instruments.
    restoreLater_.stop();
    channelsBorrowed_ = true;
    SendChannelVolumes();
    if (fluid_player_play(player_.get()) != FLUID_OK)
        return;
    playing_ = true;
    endCheck_.start();
}

void MidiFilePlayer::Pause()
{
    if (!playing_)
        return;
    playing_ = false;
    endCheck_.stop();
    fluid_player_stop(player_.get());
    // The file's sounding notes would otherwise hold until it resumes.
    for (int ch = 0; ch < SoundEngine::kChannelCount; ++ch)
        fluid_synth_all_notes_off(engine_.Synth(), ch);
}

void MidiFilePlayer::SetLoop(bool loop)
{
    loop_ = loop;
}

void MidiFilePlayer::SetVolume(int volume)
{
    volume_ = std::clamp(volume, 0, 127);
    if (playing_)
        SendChannelVolumes();
}

int MidiFilePlayer::HandleEvent(void* self, fluid_midi_event_t* event)
{
    auto* player = static_cast<MidiFilePlayer*>(self);
    fluid_synth_t* synth = player->engine_.Synth();
    const int channel = fluid_midi_event_get_channel(event);
    if (fluid_midi_event_get_type(event) == kControlChange && fluid_midi_event_get_control(event) == kVolumeController
        && channel >= 0 && channel < SoundEngine::kChannelCount) {
        const int fileVolume = fluid_midi_event_get_value(event);
        player->fileVolumes_[size_t(channel)] = fileVolume;
        return fluid_synth_cc(synth, channel, kVolumeController, Scaled(fileVolume, player->volume_));
    }
    return fluid_synth_handle_midi_event(synth, event);
}

void MidiFilePlayer::SendChannelVolumes()
{
    for (int ch = 0; ch < SoundEngine::kChannelCount; ++ch)
        fluid_synth_cc(engine_.Synth(), ch, kVolumeController, Scaled(fileVolumes_[size_t(ch)], volume_));
}

int MidiFilePlayer::HandleTick(void* self, int tick)
{
    // The end is the last event of the file, found here rather than from the player's status,
    // which FluidSynth 2.3 leaves at "playing" after the last event.
    auto* player = static_cast<MidiFilePlayer*>(self);
    fluid_player_t* fluidPlayer = player->audioSidePlayer_;
    if (!fluidPlayer || player->ended_ || tick < fluid_player_get_total_ticks(fluidPlayer))
        return FLUID_OK;
    if (player->loop_)
        fluid_player_seek(fluidPlayer, 0);
    else
        player->ended_ = true;
    return FLUID_OK;
}

void MidiFilePlayer::CheckEnd()
{
    if (!ended_)
        return;
    endCheck_.stop();
    playing_ = false;
    audioSidePlayer_ = nullptr;
    player_.reset();
    restoreLater_.start();
    emit finished();
}

void MidiFilePlayer::ReleasePlayer()
{
    endCheck_.stop();
    playing_ = false;
    audioSidePlayer_ = nullptr;
    player_.reset();
    if (channelsBorrowed_)
        RestoreChannels();
}

void MidiFilePlayer::RestoreChannels()
{
    restoreLater_.stop();
    channelsBorrowed_ = false;
    // Give the channels back as the engine's players left them.
    fluid_synth_system_reset(engine_.Synth());
    for (int ch = 0; ch < SoundEngine::kChannelCount; ++ch) {
        if (const int instrument = engine_.InstrumentOn(ch))
            engine_.SetInstrument(ch, instrument);
    }
}
