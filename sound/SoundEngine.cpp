// FluidSynth set-up in stages (settings, synth, soundfont, audio driver) with graded failures:
// no synth is fatal, no soundfont or no device only makes the application silent.
#include "sound/SoundEngine.h"

#include "sound/JackClient.h"
#include "sound/ServerStreamOutput.h"
#include "sound/SoundFontHeadStart.h"
#include "sound/SoundStrings.h"
#include "sound/SynthSoundFont.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <fluidsynth.h>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The longest the launch waits for a JACK server's answer before the sound server is tried: a
// JACK open takes tens of milliseconds, a busy machine's under a second.
constexpr auto kJackAnswerWait = std::chrono::seconds(5);

Q_LOGGING_CATEGORY(lcSynth, "harmovia.sound", QtInfoMsg)

void LogToQt(int level, const char* message, void*)
{
    // Failed driver probes are expected; keep them out of the user's terminal unless asked
    // for (QT_LOGGING_RULES="harmovia.sound.debug=true").
    if (level <= FLUID_WARN)
        qCDebug(lcSynth, "fluidsynth: %s", message);
}

bool IsMelodic(int instrument)
{
    return instrument >= 1 && instrument <= 128;
}

} // namespace

void SoundEngine::FluidDeleter::operator()(_fluid_hashtable_t* settings) const
{
    delete_fluid_settings(settings);
}

void SoundEngine::FluidDeleter::operator()(_fluid_synth_t* synth) const
{
    delete_fluid_synth(synth);
}

void SoundEngine::FluidDeleter::operator()(_fluid_audio_driver_t* driver) const
{
    delete_fluid_audio_driver(driver);
}

void SoundEngine::FluidDeleter::operator()(_fluid_sequencer_t* sequencer) const
{
    delete_fluid_sequencer(sequencer);
}

QString SoundEngine::FindSoundFont()
{
    return hv::FindSoundFont();
}

QString SoundEngine::LibraryVersion()
{
    return QString::fromLatin1(fluid_version_str());
}

SoundEngine::SoundEngine(Output output, QObject* parent, Loading loading) : QObject(parent), output_(output)
{
    connect(&stream_, &SynthServerStream::lost, this, [this] {
        silentClock_.Start(sampleRate_);
        emit serverNotice(SoundStrings::kSoundServerGone());
    });
    connect(&stream_, &SynthServerStream::back, this, &SoundEngine::serverBack);
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, LogToQt, nullptr);

    settings_.reset(new_fluid_settings());
    if (!settings_)
        throw std::runtime_error("FluidSynth settings could not be created");
    // Every sample in memory from the load on: FluidSynth 2.3's dynamic sample loading plays
    // data past the end of a sample that is not followed by enough silence, and the metronome's
    // clicks were heard twice. The load runs on the engine's own thread at launch.
    fluid_settings_setint(settings_.get(), "synth.dynamic-sample-loading", 0);
    // Locking the samples in memory costs the load time and is refused to a user anyway.
    fluid_settings_setint(settings_.get(), "synth.lock-memory", 0);
    fluid_settings_setint(settings_.get(), "audio.period-size", kPeriodSize);
    fluid_settings_setint(settings_.get(), "audio.periods", kPeriods);
    fluid_settings_setint(settings_.get(), "synth.midi-channels", kSynthChannelCount);
    fluid_settings_setstr(settings_.get(), "audio.jack.id", "Harmovia");
    soundFontPath_ = FindSoundFont();
    // Under JACK the synthesiser renders at the server's rate: asked before the synthesiser is
    // made, so that the soundfont is loaded and its level measured once, not again at that rate.
    // Whether a JACK server runs is known by opening the client (it starts none).
    const bool askJack = output_ == Output::Audio;
    if (loading == Loading::InBackground) {
        // The JACK client, the synthesiser, the soundfont and the output all open off the
        // caller's thread: a sound server slow to answer never holds the window.
        // Offline the synthesiser is made at once (no server involved), so that a player has it
        // from the start; with an audio output it waits for the JACK server's answer, and its
        // rate when one answers.
        if (askJack)
            Jack().OpenInBackground();
        else
            CreateSynth();
        synthMadeFirst_ = synth_ != nullptr;
        loader_ = std::thread([this, askJack] {
            int id = -1;
            try {
                // A JACK server that hangs would hold the open, and every sound, for ever: past
                // the bound the synthesiser is made at its own rate and plays through the sound
                // server if one runs (JACK's open goes on, for the MIDI input).
                const bool jackAnswered = !askJack || jack_->WaitForAnswer(kJackAnswerWait);
                if (askJack && jackAnswered && jack_->IsOpen() && jack_->SampleRate() > 0)
                    fluid_settings_setnum(settings_.get(), "synth.sample-rate", jack_->SampleRate());
                if (!synth_)
                    CreateSynth();
                LoadSoundFont();
                id = soundFontId_;
                // Played as soon as it is loaded, whatever the caller's thread is doing.
                if (id >= 0 && output_ == Output::Audio)
                    loaderOutput_ = OpenAudio(jackAnswered);
            } catch (...) {
                loadFailure_ = std::current_exception();
            }
            // Dropped with the engine when it goes first: the destructor waits for this thread.
            loaded_.store(true, std::memory_order_release);
            QMetaObject::invokeMethod(
                this,
                [this, id] {
                    if (loader_.joinable())
                        FinishLoading(id);
                },
                Qt::QueuedConnection);
        });
        return;
    }
    if (askJack && Jack().Open() && Jack().SampleRate() > 0)
        fluid_settings_setnum(settings_.get(), "synth.sample-rate", Jack().SampleRate());
    CreateSynth();
    LoadSoundFont();
    FinishLoading(soundFontId_);
}

SoundEngine::~SoundEngine()
{
    // A quit during the load does not wait for the rest of the file.
    hv::CancelSoundFontLoad();
    if (loader_.joinable())
        loader_.join();
    // The output's thread may report a failure until it has ended: unhook the watch, end the
    // output, then let the watch go.
    stream_.Unhook();
    silentClock_.Stop();
    driver_.reset();
    stream_.Close();
    // Reverse order of the start: stop the audio callbacks before the synth goes away.
    jack_.reset();
    render_.SetSequencer(nullptr);
    sequencer_.reset();
    synth_.reset();
    settings_.reset();
}

void SoundEngine::CreateSynth()
{
    fluid_settings_getnum(settings_.get(), "synth.sample-rate", &sampleRate_);
    synth_.reset(new_fluid_synth(settings_.get()));
    render_.SetSynth(synth_.get(), sampleRate_);
    if (!synth_)
        throw std::runtime_error("FluidSynth synthesiser could not be created");
    soundFontId_ = -1;
}

void SoundEngine::LoadSoundFont()
{
    soundFontId_ = -1;
    // The launch began reading the font before the synthesiser could be made.
    if (const std::optional<int> early = hv::TakeSoundFont(synth_.get(), soundFontPath_))
        soundFontId_ = *early;
    else if (!soundFontPath_.isEmpty())
        soundFontId_ = fluid_synth_sfload(synth_.get(), soundFontPath_.toLocal8Bit().constData(), 1);
    if (soundFontId_ == FLUID_FAILED)
        soundFontId_ = -1;
    if (soundFontId_ >= 0)
        hv::MatchSoundFontLevel(synth_.get(), soundFontId_, sampleRate_, kReferencePeakDbfs);
}

void SoundEngine::FinishLoading(int soundFontId)
{
    const bool inBackground = loader_.joinable();
    if (inBackground)
        loader_.join();
    if (loadFailure_)
        std::rethrow_exception(std::exchange(loadFailure_, nullptr));
    soundFontId_ = soundFontId;
    if (soundFontId_ < 0) {
        silentReason_ = SoundStrings::kNoSoundFont();
    } else {
        if (output_ == Output::Audio)
            TakeOutput(inBackground ? std::exchange(loaderOutput_, {}) : OpenAudio());
        // Instruments chosen while the soundfont loaded.
        for (int channel = 0; channel < kChannelCount; ++channel)
            if (programs_[channel] != 0)
                SetInstrument(channel, programs_[channel]);
    }
    if (!silentReason_.isEmpty())
        QTimer::singleShot(0, this, [this] { emit silentNotice(silentReason_); });
    if (inBackground)
        emit ready();
}

bool SoundEngine::IsLoading() const
{
    return loader_.joinable() && !loaded_.load(std::memory_order_acquire);
}

int SoundEngine::LeaseChannel(int instrument)
{
    int channel = kPercussionChannel;
    if (instrument != kDrumKit) {
        // A free melodic channel first, then one already on the same instrument, then the
        // least used: more than fifteen players at once share channels.
        int best = -1;
        auto rank = [&](int ch) { return std::pair(programs_[ch] == instrument ? 0 : 1, leases_[ch]); };
        for (int ch = 0; ch < kChannelCount; ++ch) {
            if (IsPercussionChannel(ch))
                continue;
            if (leases_[ch] == 0) {
                best = ch;
                break;
            }
            if (best < 0 || rank(ch) < rank(best))
                best = ch;
        }
        channel = best;
    }
    ++leases_[channel];
    return channel;
}

void SoundEngine::ReleaseChannel(int channel)
{
    if (channel < 0 || channel >= kChannelCount || leases_[channel] == 0)
        return;
    --leases_[channel];
}

bool SoundEngine::Ready()
{
    // A note asked for once the loader is done is heard, even before its queued end of loading
    // has reached the event loop.
    if (loader_.joinable() && loaded_.load(std::memory_order_acquire))
        FinishLoading(soundFontId_);
    return IsReady();
}

void SoundEngine::SetInstrument(int channel, int instrument)
{
    if (channel < 0 || channel >= kChannelCount)
        return;
    if (!Ready()) {
        // Selected once the soundfont is there.
        if (instrument == kDrumKit || IsMelodic(instrument))
            programs_[channel] = instrument;
        return;
    }
    if (soundFontId_ < 0)
        return;
    if (instrument == kDrumKit) {
        fluid_synth_set_channel_type(synth_.get(), channel, CHANNEL_TYPE_DRUM);
        fluid_synth_program_select(synth_.get(), channel, soundFontId_, 128, 0);
    } else if (IsMelodic(instrument)) {
        if (!IsPercussionChannel(channel))
            fluid_synth_set_channel_type(synth_.get(), channel, CHANNEL_TYPE_MELODIC);
        fluid_synth_program_select(synth_.get(), channel, soundFontId_, 0, instrument - 1);
    } else {
        return;
    }
    programs_[channel] = instrument;
    // Also for a channel chosen while the soundfont loaded.
    if (dry_[channel])
        SetDry(channel, true);
}

void SoundEngine::SetDry(int channel, bool dry)
{
    if (channel < 0 || channel >= kChannelCount)
        return;
    dry_[channel] = dry;
    if (!Ready() || !synth_)
        return;
    // The soundfont's own zones set most of a sound's sends (a drum kit's among them), not the
    // channel's controllers: the channel's offset of -100 % takes any of them to nothing; 0
    // leaves them as the soundfont has them.
    const float offset = dry ? -1000.0f : 0.0f;
    fluid_synth_set_gen(synth_.get(), channel, GEN_REVERBSEND, offset);
    fluid_synth_set_gen(synth_.get(), channel, GEN_CHORUSSEND, offset);
}

void SoundEngine::NoteOn(int channel, int note, int velocity)
{
    // While the soundfont loads the synthesiser measures its level: a note would be measured too.
    if (channel < 0 || channel >= kChannelCount || note < 0 || note > 127 || !Ready())
        return;
    velocity = std::clamp(velocity, 0, 127);
    if (velocity == 0)
        fluid_synth_noteoff(synth_.get(), channel, note);
    else
        fluid_synth_noteon(synth_.get(), channel, note, velocity);
    // After the note is the synthesiser's: the stream's first render after the wake takes it.
    WakeLive();
}

void SoundEngine::WakeLive()
{
    if (ServerStreamOutput* output = stream_.Live())
        output->WakeLive();
}

void SoundEngine::NoteOff(int channel, int note)
{
    if (channel < 0 || channel >= kChannelCount || note < 0 || note > 127 || !Ready())
        return;
    fluid_synth_noteoff(synth_.get(), channel, note);
}

_fluid_sequencer_t* SoundEngine::Sequencer()
{
    if (sequencer_ || !Ready() || !synth_)
        return sequencer_.get();
    // No system timer: the sequencer's clock advances with the samples the synth renders, in
    // the audio callback and in Render alike.
    sequencer_.reset(new_fluid_sequencer2(0));
    if (!sequencer_)
        return nullptr;
    sequencerSynth_ = fluid_sequencer_register_fluidsynth(sequencer_.get(), synth_.get());
    if (sequencerSynth_ == FLUID_FAILED)
        sequencer_.reset();
    render_.SetSequencer(sequencer_.get());
    return sequencer_.get();
}

int SoundEngine::Instrument(int channel) const
{
    if (channel < 0 || channel >= kChannelCount)
        return 0;
    return programs_[channel];
}

std::vector<SoundEngine::Voice> SoundEngine::HeldVoices() const
{
    if (!IsReady())
        return {};
    constexpr int kMaxVoices = 256;
    fluid_voice_t* voices[kMaxVoices] = {};
    fluid_synth_get_voicelist(synth_.get(), voices, kMaxVoices, -1);
    std::vector<Voice> held;
    for (fluid_voice_t* voice : voices) {
        if (!voice)
            break;
        if (fluid_voice_is_on(voice))
            held.push_back({fluid_voice_get_channel(voice), fluid_voice_get_key(voice),
                            fluid_voice_get_velocity(voice)});
    }
    return held;
}
