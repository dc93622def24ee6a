#include "sound/SoundFontHeadStart.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <exception>
#include <fluidsynth.h>
#include <mutex>
#include <optional>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The file is read in pieces of this size, so that a cancel is seen within one of them.
constexpr fluid_long_long_t kPieceBytes = 4 << 20;
constexpr fluid_long_long_t kParallelBytes = 16 << 20;
// The sample work (the read, then FluidSynth's pass over the samples) is split over half the
// processors, at most this many.
constexpr int kMostSampleThreads = 4;
constexpr int kPrefaultThreads = 2;
constexpr int kPrefaultNice = 10;
// Only this process's own loader opens a name with this prefix: when it gives up (cancelled),
// FluidSynth's default loader, tried next, finds no such file instead of reading the font again.
constexpr char kNamePrefix[] = "harmovia-head-start:";

std::atomic<bool> g_cancelled{false};
// The sample data's read waits here while the launch's window is built: read at full speed into
// huge pages beside it, it mapped the window 35 to 75 ms later.
constexpr auto kLongestHold = std::chrono::seconds(2);
std::mutex g_gateMutex;
std::condition_variable g_gateOpened;
bool g_gateOpen = true;

void OpenGate()
{
    {
        const std::lock_guard lock(g_gateMutex);
        g_gateOpen = true;
    }
    g_gateOpened.notify_all();
}

void* OpenFile(const char* name)
{
    const QByteArray prefixed(name);
    if (!prefixed.startsWith(kNamePrefix))
        return nullptr;
    return std::fopen(prefixed.constData() + sizeof kNamePrefix - 1, "rb");
}

// Reads count bytes at offset of the file, a piece at a time while no cancel came.
bool ReadPieces(int fd, char* out, fluid_long_long_t count, off_t offset)
{
    while (count > 0) {
        if (g_cancelled.load(std::memory_order_relaxed))
            return false;
        const ssize_t read = pread(fd, out, size_t(std::min(count, kPieceBytes)), offset);
        if (read <= 0)
            return false;
        out += read;
        offset += read;
        count -= read;
    }
    return true;
}

// The sample data goes into fresh memory FluidSynth has just allocated: in 4 KB pages, filling
// FluidR3's 148 MB took 37,000 page faults, most of the read (340 of 370 ms on a busy machine,
// 37 ms in 2 MB pages). Where the kernel gives none, the read simply takes the small pages.
void AskForHugePages(void* buffer, fluid_long_long_t count)
{
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(buffer) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + uintptr_t(count)) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// The processors this process may run on.
int AllowedProcessors()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&allowed));
}

// Threads for the sample work. Under one busy loop a core every thread gets its share of a
// processor, so the work goes as much faster as it has threads; half the processors leave the
// others to the window's thread and the X server.
int SampleThreads()
{
    return std::clamp(AllowedProcessors() / 2, 1, kMostSampleThreads);
}

// The processors nobody wants right now: those this process may run on, less the tasks running
// on the machine (the fourth field of /proc/loadavg, which counts the calling thread too).
int IdleProcessors()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 0;
    FILE* loadavg = std::fopen("/proc/loadavg", "re");
    if (!loadavg)
        return 0;
    int running = 0;
    const bool read = std::fscanf(loadavg, "%*s %*s %*s %d", &running) == 1;
    std::fclose(loadavg);
    return read ? CPU_COUNT(&allowed) - (running - 1) : 0;
}

// Fresh memory is most of the read's cost: the kernel clears every page as it is first written,
// and a virtual machine's host often backs the page only then (FluidR3's 148 MB: 40 ms when the
// memory was just in use, 140 to 270 ms after a few idle seconds). While the read waits for the
// window, these threads take the pages, so that the read then mostly copies; they go on beside
// it. Only on processors left over once the window's thread and the X server have one each, and
// at nice 10: at the lowest class (SCHED_IDLE) a busy machine starved them, and the read's end,
// which waits for them to stop, came a second late. Writes, not MADV_POPULATE_WRITE: that holds
// the address space's lock for each piece, and the window's own mappings waited behind it
// (shown 250 ms later).
class Prefault {
public:
    Prefault(void* buffer, fluid_long_long_t count)
    {
        const int threads = std::clamp(IdleProcessors() - 2, 0, kPrefaultThreads);
        const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
        const auto begin = reinterpret_cast<uintptr_t>(buffer);
        for (int i = 0; i < threads; ++i) {
            const uintptr_t from = (begin + uintptr_t(count) * i / threads + page - 1) & ~(page - 1);
            const uintptr_t to = (begin + uintptr_t(count) * (i + 1) / threads) & ~(page - 1);
            try {
                threads_.emplace_back([this, from, to, page] { Touch(from, to, page); });
            } catch (const std::exception&) {
                // The read takes those pages itself.
            }
        }
    }
    ~Prefault()
    {
        stop_.store(true, std::memory_order_relaxed);
        for (std::thread& thread : threads_)
            thread.join();
    }
    Prefault(const Prefault&) = delete;
    Prefault& operator=(const Prefault&) = delete;

private:
    void Touch(uintptr_t at, uintptr_t end, uintptr_t page)
    {
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kPrefaultNice);
        for (; at < end && !stop_.load(std::memory_order_relaxed)
             && !g_cancelled.load(std::memory_order_relaxed);
             at += page)
            // An atomic or of nothing: a write that keeps whatever the read may have put there.
            __atomic_fetch_or(reinterpret_cast<char*>(at), char(0), __ATOMIC_RELAXED);
    }

    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

int ReadFile(void* buffer, fluid_long_long_t count, void* handle)
{
    // The sample data, most of the file, in one call: read in parts side by side, one a sample
    // thread (into 2 MB pages most of the time is the kernel's clearing of fresh memory, which
    // each thread does for its own part).
    FILE* file = static_cast<FILE*>(handle);
    if (g_cancelled.load(std::memory_order_relaxed))
        return FLUID_FAILED;
    // The many small reads of the font's headers go through the stream's buffer.
    if (count < kParallelBytes)
        return std::fread(buffer, 1, size_t(count), file) == size_t(count) ? FLUID_OK : FLUID_FAILED;
    AskForHugePages(buffer, count);
    std::optional<Prefault> prefault;
    {
        std::unique_lock lock(g_gateMutex);
        if (!g_gateOpen) {
            lock.unlock();
            prefault.emplace(buffer, count);
            lock.lock();
            // Not for ever: a launch that stops before its window is shown still gets its sound.
            g_gateOpened.wait_for(lock, kLongestHold, [] { return g_gateOpen || g_cancelled.load(); });
        }
    }
    const off_t start = ftello(file);
    const int parts = SampleThreads();
    const fluid_long_long_t part = count / parts;
    std::vector<std::thread> helpers;
    std::atomic<bool> failed{false};
    auto readPart = [&](int i) {
        const fluid_long_long_t from = i * part;
        const fluid_long_long_t size = i == parts - 1 ? count - from : part;
        if (!ReadPieces(fileno(file), static_cast<char*>(buffer) + from, size, start + off_t(from)))
            failed.store(true);
    };
    for (int i = 1; i < parts; ++i) {
        // (No exception may cross FluidSynth's C frames: a thread that cannot start leaves its
        // part to this one.)
        try {
            helpers.emplace_back(readPart, i);
        } catch (const std::exception&) {
            readPart(i);
        }
    }
    readPart(0);
    for (std::thread& helper : helpers)
        helper.join();
    prefault.reset();
    if (failed.load() || fseeko(file, start + off_t(count), SEEK_SET) != 0)
        return FLUID_FAILED;
    return FLUID_OK;
}

int SeekFile(void* file, fluid_long_long_t offset, int origin)
{
    return fseeko(static_cast<FILE*>(file), off_t(offset), origin) == 0 ? FLUID_OK : FLUID_FAILED;
}

fluid_long_long_t TellFile(void* file)
{
    return ftello(static_cast<FILE*>(file));
}

int CloseFile(void* file)
{
    return std::fclose(static_cast<FILE*>(file)) == 0 ? FLUID_OK : FLUID_FAILED;
}

// Until the engine installs its own: a load's warnings stay off the user's terminal, as the
// engine's do.
void Discard(int, const char*, void*) { }

struct HeadStart {
    std::mutex mutex;
    std::condition_variable done;
    std::thread thread;
    QString path;
    // Begun and not taken yet.
    bool pending = false;
    bool loading = false;
    // The holder of the loaded font until it is taken, with its settings.
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* holder = nullptr;
    fluid_sfont_t* font = nullptr;

    ~HeadStart()
    {
        g_cancelled.store(true);
        OpenGate();
        if (thread.joinable())
            thread.join();
        Release();
    }

    void Release()
    {
        // The font goes with its holder when nobody took it.
        if (holder)
            delete_fluid_synth(std::exchange(holder, nullptr));
        if (settings)
            delete_fluid_settings(std::exchange(settings, nullptr));
        font = nullptr;
    }

    void Load(const QByteArray& file)
    {
        // FluidSynth prepares the samples on a team of OpenMP threads, by default one a core. On
        // one thread the pass took the longest part of the launch under one busy loop a core
        // (window to sound 131 -> 643 ms); a team of one a core, beside the busy loops and the
        // window, took longer still (at load 38, two to eight times one thread's time). The
        // sample threads' count is the middle (A/B at load 16: sound 289 ms against 334 on one).
        if (auto* setThreads = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
            setThreads(SampleThreads());
        fluid_synth_t* synth = new_fluid_synth(settings);
        fluid_sfont_t* loaded = nullptr;
        if (synth) {
            fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
            if (loader
                && fluid_sfloader_set_callbacks(loader, OpenFile, ReadFile, SeekFile, TellFile, CloseFile)
                    == FLUID_OK) {
                fluid_synth_add_sfloader(synth, loader);
                const int id = fluid_synth_sfload(synth, (kNamePrefix + file).constData(), 0);
                if (id != FLUID_FAILED)
                    loaded = fluid_synth_get_sfont_by_id(synth, id);
            } else if (loader) {
                delete_fluid_sfloader(loader);
            }
        }
        const std::lock_guard lock(mutex);
        holder = synth;
        font = loaded;
        loading = false;
        done.notify_all();
    }
};

HeadStart g_headStart;

} // namespace

namespace hv {

void StartSoundFontLoad(const QString& path, ReadSamples read)
{
    HeadStart& h = g_headStart;
    const std::lock_guard lock(h.mutex);
    if (path.isEmpty() || h.thread.joinable())
        return;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, Discard, nullptr);
    h.settings = new_fluid_settings();
    if (!h.settings)
        return;
    // As the engine loads it: every sample in memory, none locked there.
    fluid_settings_setint(h.settings, "synth.dynamic-sample-loading", 0);
    fluid_settings_setint(h.settings, "synth.lock-memory", 0);
    fluid_settings_setint(h.settings, "synth.polyphony", 1);
    fluid_settings_setint(h.settings, "synth.reverb.active", 0);
    fluid_settings_setint(h.settings, "synth.chorus.active", 0);
    h.path = path;
    g_cancelled.store(false);
    {
        const std::lock_guard gate(g_gateMutex);
        g_gateOpen = read == ReadSamples::AtOnce;
    }
    try {
        h.thread = std::thread([&h, file = path.toLocal8Bit()] { h.Load(file); });
    } catch (const std::system_error&) {
        // The engine loads the font itself.
        h.Release();
        return;
    }
    h.pending = true;
    h.loading = true;
}

std::optional<int> TakeSoundFont(fluid_synth_t* synth, const QString& path)
{
    HeadStart& h = g_headStart;
    std::unique_lock lock(h.mutex);
    if (!h.pending || path != h.path)
        return std::nullopt;
    h.pending = false;
    h.done.wait(lock, [&h] { return !h.loading; });
    // The thread has let the lock go and only returns.
    h.thread.join();
    int id = -1;
    if (h.font && synth) {
        fluid_synth_remove_sfont(h.holder, h.font);
        id = fluid_synth_add_sfont(synth, h.font);
        if (id == FLUID_FAILED) {
            // Given back, so that it goes with its holder.
            fluid_synth_add_sfont(h.holder, h.font);
            id = -1;
        }
    }
    h.Release();
    return id;
}

void CancelSoundFontLoad()
{
    HeadStart& h = g_headStart;
    const std::lock_guard lock(h.mutex);
    if (h.loading)
        g_cancelled.store(true);
    OpenGate();
}

void ReadSoundFontSamples()
{
    OpenGate();
}

} // namespace hv
