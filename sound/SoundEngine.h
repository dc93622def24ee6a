// The one FluidSynth synthesiser of the process and the audio output it plays through.
// The application creates one engine and hands it to whoever sounds notes; note players
// lease MIDI channels from it so that players on different instruments never disturb
// each other. Its parts: the render calls of the outputs' threads (SynthRender), the sound
// server's stream (SynthServerStream), the silent clock while an output is down (SilentClock),
// the soundfont's search and level (SynthSoundFont); the output's choice is SoundEngineOutput.cpp.
#pragma once

#include "sound/SilentClock.h"
#include "sound/SynthRender.h"
#include "sound/SynthServerStream.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

class JackClient;
class ServerStreamOutput;
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;
struct _fluid_sequencer_t;

class SoundEngine : public QObject {
    Q_OBJECT
public:
    // Audio: open a sound device (or run silent when none opens).
    // Offline: no device at all; the owner pulls samples with Render (tests, benchmarks).
    enum class Output { Audio, Offline };
    // AtOnce: the soundfont is loaded and the output opened before the constructor returns.
    // InBackground: the JACK client opens, the synthesiser is made, the soundfont is loaded (and
    // its level measured) and the output opens on threads of their own while the caller goes on
    // (the launch shows its window meanwhile); then ready() is emitted on the caller's thread. Notes asked
    // for before then are dropped (and there is no sequencer yet); instruments chosen before then are
    // selected when the soundfont is there.
    enum class Loading { AtOnce, InBackground };

    // General MIDI drum kit as an instrument number (program numbers count from 1).
    static constexpr int kDrumKit = 16385;
    static constexpr int kPercussionChannel = 9;
    // The channels the engine leases to its players. The tenth of each block of sixteen is a
    // percussion channel.
    static constexpr int kChannelCount = 16;
    // The synthesiser's channels: the leased ones, then sixteen of a MIDI file's own
    // (MidiFilePlayer), so that a file never takes a player's instrument.
    static constexpr int kFileChannelBase = kChannelCount;
    static constexpr int kSynthChannelCount = kFileChannelBase + 16;
    // Level of middle C on the piano at velocity 100, to which the gain is matched for the
    // soundfont in use: soundfonts differ by 5 dB and more, and at this level a four-note chord
    // at velocity 127 stays below full scale.
    static constexpr double kReferencePeakDbfs = -14.0;

    explicit SoundEngine(Output output = Output::Audio, QObject* parent = nullptr,
                         Loading loading = Loading::AtOnce);
    ~SoundEngine() override;

    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // True when notes are heard: a soundfont loaded and an audio device open (Audio mode),
    // or a soundfont loaded (Offline mode).
    bool IsAudible() const;
    // False while the soundfont is still loading in the background.
    bool IsReady() const { return !loader_.joinable(); }
    // True while the background loader still works (the soundfont, the synthesiser or the
    // output): a quit then goes without it.
    bool IsLoading() const;
    // True while the JACK client waits for the server's answer (the launch's open, or the open
    // on a server's return).
    bool WaitsOnServer() const;
    // Empty while all is well; otherwise the one text that says why the application is silent.
    QString SilentReason() const;
    // Name of the audio output in use ("jack", "pipewire" (a node of our own in PipeWire's graph),
    // "pulseaudio" (PulseAudio or PipeWire's pipewire-pulse), "alsa"), empty if none.
    QString AudioDriver() const { return driverName_; }
    // Latency of the audio buffers in milliseconds (period size x periods / sample rate);
    // 0 when silent or under JACK, whose server sets the period.
    double PeriodMs() const;
    int PeriodSize() const { return periodSize_; }
    // How far the synthesiser's clock can move on at once: the output renders up to a period in
    // one go (a JACK cycle, a request of the sound server's, a caller's Render).
    double ClockStepMs() const;
    double SampleRate() const { return sampleRate_; }
    QString SoundFontPath() const { return soundFontPath_; }

    // A channel for a player of the given instrument: the percussion channel for the drum
    // kit, otherwise a free melodic channel (shared with the least used one when all are taken).
    int LeaseChannel(int instrument);
    void ReleaseChannel(int channel);
    // Selects the instrument (program counted from 1, or kDrumKit) on a leased channel.
    void SetInstrument(int channel, int instrument);
    // Dry: no reverb or chorus on a leased channel (its reverb and chorus send levels 0);
    // otherwise the sends its sounds bring. Kept for the channel until changed.
    void SetDry(int channel, bool dry);
    void NoteOn(int channel, int note, int velocity);
    void NoteOff(int channel, int note);

    // Instrument last selected on a channel, 0 when none.
    int Instrument(int channel) const;
    struct Voice {
        int channel;
        int key;
        int velocity;
    };
    // Notes started and not yet ended, one entry per synthesiser voice.
    std::vector<Voice> HeldVoices() const;

    // Something is to sound: the sound server's stream, corked after a quiet spell, plays again
    // (NoteOn does so itself). Safe from any thread.
    void Wake();
    // As Wake, for a note just started as it was asked for (NoteOn does so itself). Safe from any
    // thread.
    void WakeLive();
    // As Wake, and neither is the stream corked nor do the effects rest (EffectsRest) before the
    // sequencer's clock has passed tick (an event queued for then).
    void KeepAwakeUntil(unsigned int tick);
    // What the audio clock (the samples rendered, as the sequencer counts them) lacks of the time
    // the sound server's stream stood corked, in whole synthesiser blocks (64 frames): the clock
    // keeps time while corked, and a note still starts on a block's first sample. Grows only
    // while corked, when nothing is queued.
    std::int64_t ClockOffsetFrames() const;

    // The sound server's stream while there is one (tests and benchmarks read its state).
    const ServerStreamOutput* ServerStream() const { return stream_.Live(); }

    // The synthesiser's event sequencer, clocked by the samples the synth renders, so that a
    // note handed to it ahead of time starts on its own audio block whatever the GUI does.
    // Made on first use; null when there is no synthesiser or it is still loading.
    _fluid_sequencer_t* Sequencer();
    // The sequencer's address of the synthesiser (valid once Sequencer() returned non-null).
    short SequencerSynth() const { return sequencerSynth_; }
    // The synthesiser itself, for FluidSynth's MIDI file player; channels stay the engine's.
    // Under JACK it is null until the load has ended (it is made at the server's rate).
    _fluid_synth_t* Synth() const { return IsReady() || synthMadeFirst_ ? synth_.get() : nullptr; }
    // The process's one JACK client "Harmovia" (made on first use, opened when a server
    // runs): the synthesiser's outputs under JACK and JACK MIDI input share it.
    JackClient& Jack();

    // Offline mode: writes frames of interleaved stereo samples (silence while the soundfont loads).
    void Render(float* interleavedStereo, int frames);

    // Finds the General MIDI soundfont: Debian's default alternative, then known file names.
    static QString FindSoundFont();
    // The version of the FluidSynth library in use ("2.3.1").
    static QString LibraryVersion();

signals:
    // Emitted once, from the event loop after construction, when the application runs silent.
    void silentNotice(const QString& reason);
    // A background load ended: the soundfont is there (or the engine is silent) and the
    // output open.
    void ready();
    // The JACK server or the sound server this engine plays through stopped: said once for
    // each loss.
    void serverNotice(const QString& text);
    // That server runs again and the engine plays through it: what serverNotice said is over.
    void serverBack();

private:
    // Low latency without dropouts on a desktop: 128 frames twice, about 5.8 ms at 44.1 kHz.
    static constexpr int kPeriodSize = 128;
    static constexpr int kPeriods = 2;
    // What opening the audio output found: the driver that plays, or why none does.
    struct OutputOpened {
        QString driverName;
        QString silentReason;
        int periodSize = 0;
        int periods = 0;
    };
    // Called on the background loader's thread too, which then writes nothing the caller's
    // thread reads: the result is taken on that thread when the load ends.
    // JACK, then the sound server, then ALSA. jackAnswered false: JACK's open had not ended
    // when asked; it is waited for only when no sound server runs.
    OutputOpened OpenAudio(bool jackAnswered = true);
    bool OpenJackAudio(OutputOpened& opened);
    void TakeOutput(const OutputOpened& opened);
    void CreateSynth();
    void LoadSoundFont();
    void FinishLoading(int soundFontId);
    // IsReady(), after ending a load that is done but whose end has not been handled yet.
    bool Ready();
    static bool IsPercussionChannel(int channel) { return channel % 16 == kPercussionChannel; }

    struct FluidDeleter {
        void operator()(_fluid_hashtable_t* settings) const;
        void operator()(_fluid_synth_t* synth) const;
        void operator()(_fluid_audio_driver_t* driver) const;
        void operator()(_fluid_sequencer_t* sequencer) const;
    };

    std::unique_ptr<_fluid_hashtable_t, FluidDeleter> settings_;
    std::unique_ptr<_fluid_synth_t, FluidDeleter> synth_;
    std::unique_ptr<_fluid_audio_driver_t, FluidDeleter> driver_;
    // What the outputs' threads call to render the synthesiser.
    SynthRender render_;
    SilentClock silentClock_{render_};
    SynthServerStream stream_{render_, silentClock_};
    std::unique_ptr<_fluid_sequencer_t, FluidDeleter> sequencer_;
    short sequencerSynth_ = -1;
    std::unique_ptr<JackClient> jack_;
    // The background load; it touches only the synthesiser (whose calls FluidSynth serialises).
    std::thread loader_;
    std::exception_ptr loadFailure_;
    // The loader's output, written on its thread and read once it has been joined.
    OutputOpened loaderOutput_;
    std::atomic<bool> loaded_{false};
    // Made by the constructor, before the background load began.
    bool synthMadeFirst_ = false;
    int soundFontId_ = -1;
    QString soundFontPath_;
    QString driverName_;
    QString silentReason_;
    Output output_;
    int periodSize_ = 0;
    int periods_ = 0;
    double sampleRate_ = 44100.0;
    std::vector<int> leases_ = std::vector<int>(kChannelCount, 0);
    std::vector<int> programs_ = std::vector<int>(kChannelCount, 0);
    std::vector<bool> dry_ = std::vector<bool>(kChannelCount, false);
};
