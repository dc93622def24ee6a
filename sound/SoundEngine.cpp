// FluidSynth set-up in stages (settings, synth, soundfont, audio driver) with graded failures:
// no synth is fatal, no soundfont or no device only makes the application silent.
#include "sound/SoundEngine.h"

#include "sound/AlsaDevices.h"
#include "sound/JackClient.h"
#include "sound/OutputWatch.h"
#include "sound/ServerOutput.h"
#include "sound/SoundFontHeadStart.h"
#include "sound/SoundStrings.h"
#include "theory/Numbers.h"

#include <QDebug>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fluidsynth.h>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Low latency without dropouts on a desktop: 128 frames twice, about 5.8 ms at 44.1 kHz.
constexpr int kPeriodSize = 128;
constexpr int kPeriods = 2;
// Through PulseAudio or PipeWire: a short buffer while notes sound, 512 frames (about 11 ms at
// 44.1 kHz) asked for 128 at a time, doubled each time it runs dry while sounding, up to 4096 (93 ms, asked
// for 1024 at a time: pipewire-pulse takes the request as the node's latency, PipeWire's default
// quantum there), and short again after half a second of silence. While nothing has sounded for three
// seconds the stream is corked: neither the process nor the server wakes for it.
constexpr int kServerShortestFrames = 512;
constexpr int kServerShortestRequest = 128;
constexpr int kServerLongestFrames = 4096;
constexpr double kServerQuietSeconds = 3.0;
// A buffer grown while notes sounded is short again after half a second of silence.
constexpr double kServerShrinkSeconds = 0.5;
// While notes placed ahead (a metronome, an arpeggio) play and none is played live: 2048 frames,
// about 46 ms at 44.1 kHz, as a desktop's media players ask.
constexpr int kServerPlacedAheadFrames = 2048;
// Quieter than this (about -80 dBFS) a rendered block is silence: a reverb's tail still sounds.
constexpr float kSilenceLevel = 1e-4f;
// The longest the launch waits for a JACK server's answer before the sound server is tried: a
// JACK open takes tens of milliseconds, a busy machine's under a second.
constexpr auto kJackAnswerWait = std::chrono::seconds(5);
// While the output is down the synthesiser is rendered into nothing in blocks of this size.
constexpr int kSilentBlockFrames = 256;

Q_LOGGING_CATEGORY(lcSynth, "harmovia.sound", QtInfoMsg)

void LogToQt(int level, const char* message, void*)
{
    // Failed driver probes are expected; keep them out of the user's terminal unless asked
    // for (QT_LOGGING_RULES="harmovia.sound.debug=true").
    if (level <= FLUID_WARN)
        qCDebug(lcSynth, "fluidsynth: %s", message);
}

bool DriverCompiledIn(fluid_settings_t* settings, const char* name)
{
    struct Probe {
        const char* wanted;
        bool found;
    } probe{name, false};
    fluid_settings_foreach_option(settings, "audio.driver", &probe,
                                  [](void* data, const char*, const char* option) {
                                      auto* p = static_cast<Probe*>(data);
                                      if (qstrcmp(p->wanted, option) == 0)
                                          p->found = true;
                                  });
    return probe.found;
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
    static const char* const kCandidates[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",        "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/soundfonts/default.sf2",           "/usr/share/soundfonts/FluidR3_GM.sf2",
        "/usr/share/sounds/sf3/MuseScore_General.sf3",
    };
    for (const char* path : kCandidates) {
        const QFileInfo info(QString::fromUtf8(path));
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return {};
}

QString SoundEngine::LibraryVersion()
{
    return QString::fromLatin1(fluid_version_str());
}

SoundEngine::SoundEngine(Output output, QObject* parent, Loading loading) : QObject(parent), output_(output)
{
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
    watch_.store(nullptr);
    StopSilentClock();
    driver_.reset();
    SetServerOutput(nullptr);
    outputWatch_.reset();
    // Reverse order of the start: stop the audio callbacks before the synth goes away.
    jack_.reset();
    renderSequencer_.store(nullptr);
    sequencer_.reset();
    synth_.reset();
    settings_.reset();
}

void SoundEngine::CreateSynth()
{
    fluid_settings_getnum(settings_.get(), "synth.sample-rate", &sampleRate_);
    effectsRest_.SetSampleRate(sampleRate_);
    synth_.reset(new_fluid_synth(settings_.get()));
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
        MatchLevel(soundFontId_);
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

void SoundEngine::MatchLevel(int soundFontId)
{
    // Measured offline before any output plays it, dry: with the effects off nothing of the
    // note stays in their delay lines once its voice is killed.
    constexpr int kNote = 60;
    constexpr int kVelocity = 100;
    constexpr double kSeconds = 0.3;
    constexpr int kBlock = 256;
    fluid_synth_set_gain(synth_.get(), 1.0f);
    fluid_synth_reverb_on(synth_.get(), -1, 0);
    fluid_synth_chorus_on(synth_.get(), -1, 0);
    fluid_synth_program_select(synth_.get(), 0, soundFontId, 0, 0);
    fluid_synth_noteon(synth_.get(), 0, kNote, kVelocity);
    std::vector<float> block(size_t(kBlock) * 2);
    float peak = 0.0f;
    for (int done = 0; done < hv::Int(sampleRate_ * kSeconds); done += kBlock) {
        fluid_synth_write_float(synth_.get(), kBlock, block.data(), 0, 2, block.data(), 1, 2);
        for (float sample : block)
            peak = std::max(peak, std::fabs(sample));
    }
    fluid_synth_all_sounds_off(synth_.get(), -1);
    fluid_synth_write_float(synth_.get(), kBlock, block.data(), 0, 2, block.data(), 1, 2);
    fluid_synth_system_reset(synth_.get());
    fluid_synth_reverb_on(synth_.get(), -1, 1);
    fluid_synth_chorus_on(synth_.get(), -1, 1);
    // A soundfont whose piano is silent keeps FluidSynth's own gain.
    constexpr float kDefaultGain = 0.2f;
    float gain = kDefaultGain;
    if (peak > 1e-6f)
        gain = std::clamp(float(std::pow(10.0, kReferencePeakDbfs / 20.0) / peak), 0.05f, 10.0f);
    fluid_synth_set_gain(synth_.get(), gain);
}

JackClient& SoundEngine::Jack()
{
    if (!jack_)
        jack_ = std::make_unique<JackClient>(QStringLiteral("Harmovia"));
    return *jack_;
}

void SoundEngine::RenderInto(void* engine, float* left, float* right, int frames)
{
    auto* self = static_cast<SoundEngine*>(engine);
    // JACK's real-time thread never waits: while the silent clock still renders (the server has
    // just come back), this cycle plays silence.
    std::unique_lock lock(self->renderMutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    self->renderedAtOnce_.store(frames, std::memory_order_relaxed);
    fluid_synth_t* synth = self->synth_.get();
    self->effectsRest_.BeforeRender(synth, self->renderSequencer_.load(std::memory_order_acquire));
    fluid_synth_write_float(synth, frames, left, 0, 1, right, 0, 1);
    self->effectsRest_.AfterRender(synth, left, right, frames);
}

bool SoundEngine::RenderInterleaved(void* engine, float* interleaved, int frames)
{
    auto* self = static_cast<SoundEngine*>(engine);
    // Rested under JACK, which has gone since: the sound server's output has them all the time.
    self->effectsRest_.Wake(self->synth_.get());
    fluid_synth_write_float(self->synth_.get(), frames, interleaved, 0, 2, interleaved, 1, 2);
    if (fluid_synth_get_active_voice_count(self->synth_.get()) > 0)
        return true;
    // Something queued on the sequencer is still to sound (or to be handled: a metronome's
    // next feed).
    if (fluid_sequencer_t* sequencer = self->renderSequencer_.load();
        sequencer && fluid_sequencer_get_tick(sequencer) <= self->awakeUntilTick_.load())
        return true;
    const auto [low, high] = std::minmax_element(interleaved, interleaved + 2 * frames);
    return frames > 0 && std::max(-*low, *high) > kSilenceLevel;
}

bool SoundEngine::OpenJackAudio(OutputOpened& opened)
{
    // The client opened at the start when a server answered; the loader thread uses only that
    // one (a QObject of the caller's thread).
    if (!(jack_ && jack_->IsOpen()))
        return false;
    JackClient& jack = *jack_;
    // The synthesiser renders at the server's rate: made anew (before it plays) when the two differ.
    if (jack.SampleRate() > 0 && jack.SampleRate() != sampleRate_) {
        fluid_settings_setnum(settings_.get(), "synth.sample-rate", jack.SampleRate());
        CreateSynth();
        LoadSoundFont();
    }
    if (!jack.StartAudio(&SoundEngine::RenderInto, this))
        return false;
    connect(&jack, &JackClient::serverGone, this, [this] {
        StartSilentClock();
        emit serverNotice(SoundStrings::kServerGone());
    });
    connect(&jack, &JackClient::serverBack, this, [this] {
        StopSilentClock();
        emit serverBack();
    });
    if (jack.PlaybackConnections() == 0)
        opened.silentReason = SoundStrings::kNoPlaybackPort();
    return true;
}

void SoundEngine::TakeOutput(const OutputOpened& opened)
{
    driverName_ = opened.driverName;
    silentReason_ = opened.silentReason;
    periodSize_ = opened.periodSize;
    periods_ = opened.periods;
}

SoundEngine::OutputOpened SoundEngine::OpenAudio(bool jackAnswered)
{
    // A JACK server that answered takes the synthesiser, whatever else runs (a studio bridges
    // its desktop's sound server into JACK): our own client plays it, so that one client holds
    // both the audio outputs and the MIDI input. Then the desktop's sound server (PulseAudio,
    // or PipeWire through pipewire-pulse), then ALSA: FluidSynth's own default ("alsa") fails
    // where there is no sound card.
    OutputOpened opened;
    if (OpenJackAudio(opened)) {
        opened.driverName = QStringLiteral("jack");
        return opened;
    }
    SetServerOutput(OpenServerOutput());
    if (serverOutput_) {
        opened.driverName = QStringLiteral("pulseaudio");
        opened.periodSize = kServerShortestRequest;
        opened.periods = kServerShortestFrames / kServerShortestRequest;
        WatchOutput();
        return opened;
    }
    // JACK late to answer, and no sound server: JACK is the output left (ALSA's device is
    // JACK's while it runs). A server waiting out a dead client's time-out answers in seconds.
    if (!jackAnswered && jack_ && jack_->WaitUntilOpened() && OpenJackAudio(opened)) {
        opened.driverName = QStringLiteral("jack");
        return opened;
    }
    if (DriverCompiledIn(settings_.get(), "alsa") && hv::AlsaPlaybackPresent()
        && fluid_settings_setstr(settings_.get(), "audio.driver", "alsa") == FLUID_OK) {
        fluid_settings_setint(settings_.get(), "audio.period-size", kPeriodSize);
        fluid_settings_setint(settings_.get(), "audio.periods", kPeriods);
        driver_.reset(new_fluid_audio_driver(settings_.get(), synth_.get()));
        if (driver_) {
            opened.driverName = QStringLiteral("alsa");
            fluid_settings_getint(settings_.get(), "audio.period-size", &opened.periodSize);
            fluid_settings_getint(settings_.get(), "audio.periods", &opened.periods);
            return opened;
        }
    }
    opened.silentReason = SoundStrings::kNoAudioDevice();
    return opened;
}

std::unique_ptr<ServerOutput> SoundEngine::OpenServerOutput()
{
    ServerOutput::Buffer buffer;
    buffer.frames = kServerShortestFrames;
    buffer.request = kServerShortestRequest;
    buffer.longestFrames = kServerLongestFrames;
    buffer.quietFrames = hv::Int(kServerQuietSeconds * sampleRate_);
    buffer.shrinkAfterFrames = hv::Int(kServerShrinkSeconds * sampleRate_);
    buffer.placedAheadFrames = kServerPlacedAheadFrames;
    return ServerOutput::Open("Synthesiser", sampleRate_, buffer, &SoundEngine::RenderInterleaved, this,
                              [this] {
                                  if (OutputWatch* watch = watch_.load())
                                      watch->Notify();
                              });
}

void SoundEngine::SetServerOutput(std::unique_ptr<ServerOutput> output)
{
    {
        // A Wake from another thread no longer finds the one that goes, and the clock keeps what
        // it stood corked. The output's thread may read the clock until it has ended: the lock is
        // not held while it ends.
        const std::lock_guard lock(clockMutex_);
        if (serverOutput_)
            pastCorkedNs_ += serverOutput_->CorkedNs();
        liveOutput_.store(nullptr);
    }
    serverOutput_ = std::move(output);
    const std::lock_guard lock(clockMutex_);
    liveOutput_.store(serverOutput_.get());
}

std::int64_t SoundEngine::ClockOffsetFrames() const
{
    std::int64_t corkedNs = 0;
    {
        const std::lock_guard lock(clockMutex_);
        corkedNs = pastCorkedNs_;
        if (const ServerOutput* output = liveOutput_.load())
            corkedNs += output->CorkedNs();
    }
    constexpr double kBlock = 64.0;
    return std::llround(double(corkedNs) * sampleRate_ / 1e9 / kBlock) * std::int64_t(kBlock);
}

void SoundEngine::Wake()
{
    if (ServerOutput* output = liveOutput_.load())
        output->Wake();
}

void SoundEngine::KeepAwakeUntil(unsigned int tick)
{
    unsigned int until = awakeUntilTick_.load();
    while (until < tick && !awakeUntilTick_.compare_exchange_weak(until, tick)) { }
    effectsRest_.AwakeUntil(tick);
    if (ServerOutput* output = liveOutput_.load())
        output->WakePlacedAhead();
}

bool SoundEngine::IsLoading() const
{
    return loader_.joinable() && !loaded_.load(std::memory_order_acquire);
}

bool SoundEngine::WaitsOnServer() const
{
    // At launch the loader waits for it; after a server loss the return is opened alone.
    return jack_ && jack_->IsWaitingOnServer();
}

void SoundEngine::WatchOutput()
{
    // Made on the engine's own thread, whichever thread opened the output.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (outputWatch_)
                return;
            outputWatch_
                = std::make_unique<OutputWatch>([this] { return serverOutput_ && serverOutput_->Failed(); },
                                                [this] {
                                                    StopSilentClock();
                                                    SetServerOutput(nullptr);
                                                    SetServerOutput(OpenServerOutput());
                                                    if (!serverOutput_)
                                                        StartSilentClock();
                                                    return serverOutput_ != nullptr;
                                                });
            connect(outputWatch_.get(), &OutputWatch::lost, this, [this] {
                StartSilentClock();
                emit serverNotice(SoundStrings::kSoundServerGone());
            });
            connect(outputWatch_.get(), &OutputWatch::back, this, &SoundEngine::serverBack);
            watch_.store(outputWatch_.get());
        },
        Qt::QueuedConnection);
}

void SoundEngine::StartSilentClock()
{
    if (silentClock_.joinable())
        return;
    silentClockRuns_.store(true);
    silentClock_ = std::thread([this] {
        using Clock = std::chrono::steady_clock;
        const auto block = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(kSilentBlockFrames / sampleRate_));
        std::vector<float> samples(size_t(kSilentBlockFrames) * 2);
        auto next = Clock::now();
        while (silentClockRuns_.load()) {
            {
                const std::lock_guard lock(renderMutex_);
                fluid_synth_write_float(synth_.get(), kSilentBlockFrames, samples.data(), 0, 2,
                                        samples.data(), 1, 2);
            }
            next += block;
            // A thread held up for long (a suspended machine) goes on from now, not in a burst.
            if (Clock::now() - next > std::chrono::seconds(1))
                next = Clock::now();
            std::this_thread::sleep_until(next);
        }
    });
}

void SoundEngine::StopSilentClock()
{
    silentClockRuns_.store(false);
    if (silentClock_.joinable())
        silentClock_.join();
}

bool SoundEngine::IsAudible() const
{
    return silentReason_.isEmpty();
}

QString SoundEngine::SilentReason() const
{
    return silentReason_;
}

double SoundEngine::PeriodMs() const
{
    // Under JACK the server's buffer size decides, not ours. The output is the loader's until
    // the load has ended.
    if (!IsReady() || !(driver_ || serverOutput_) || sampleRate_ <= 0 || driverName_ == QLatin1String("jack"))
        return 0.0;
    // The sound server's stream grows its buffer when it runs dry.
    if (serverOutput_)
        return 1000.0 * serverOutput_->BufferFrames() / sampleRate_;
    return 1000.0 * periodSize_ * periods_ / sampleRate_;
}

double SoundEngine::ClockStepMs() const
{
    if (sampleRate_ <= 0)
        return 0.0;
    // Our own outputs' periods are known; JACK's cycle and a caller's Render are as last seen.
    // The sound server asks for the whole buffer at once when its stream starts or is uncorked.
    if (ServerOutput* output = liveOutput_.load())
        return 1000.0 * output->BufferFrames() / sampleRate_;
    const int frames = driver_ ? periodSize_ : renderedAtOnce_.load(std::memory_order_relaxed);
    return 1000.0 * frames / sampleRate_;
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
    if (ServerOutput* output = liveOutput_.load())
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
    renderSequencer_.store(sequencer_.get(), std::memory_order_release);
    return sequencer_.get();
}

void SoundEngine::Render(float* interleavedStereo, int frames)
{
    if (frames <= 0)
        return;
    renderedAtOnce_.store(frames, std::memory_order_relaxed);
    // The loading thread renders the level measurement on the synthesiser meanwhile.
    if (!Ready()) {
        std::fill(interleavedStereo, interleavedStereo + 2 * frames, 0.0f);
        return;
    }
    fluid_synth_write_float(synth_.get(), frames, interleavedStereo, 0, 2, interleavedStereo, 1, 2);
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
