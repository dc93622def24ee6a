#include "sound/RealtimePriority.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <dbus/dbus.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kObject = "/org/freedesktop/RealtimeKit1";
// A bus that is there answers in milliseconds; one that hangs does not hold the caller long.
constexpr int kBusTimeoutMs = 500;

bool SetFifo(pid_t tid, int priority)
{
    sched_param param{};
    param.sched_priority = priority;
    // A process started from the thread does not inherit it.
    return sched_setscheduler(tid, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

// The system bus, a connection of our own (libdbus's shared one may be another library's).
class SystemBus {
public:
    SystemBus()
    {
        DBusError error;
        dbus_error_init(&error);
        bus_ = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
        dbus_error_free(&error);
        if (bus_)
            dbus_connection_set_exit_on_disconnect(bus_, FALSE);
    }
    ~SystemBus()
    {
        if (!bus_)
            return;
        dbus_connection_close(bus_);
        dbus_connection_unref(bus_);
    }
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    explicit operator bool() const { return bus_ != nullptr; }

    // Sends call (taking it) and waits for its answer; null on an error or none.
    DBusMessage* Ask(DBusMessage* call)
    {
        if (!call)
            return nullptr;
        DBusError error;
        dbus_error_init(&error);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus_, call, kBusTimeoutMs, &error);
        dbus_message_unref(call);
        dbus_error_free(&error);
        return reply;
    }

    // One of RealtimeKit's integer properties; fallback when it does not say.
    std::int64_t Property(const char* name, std::int64_t fallback)
    {
        DBusMessage* call = dbus_message_new_method_call(kService, kObject, DBUS_INTERFACE_PROPERTIES, "Get");
        const char* interface = kService;
        if (call
            && !dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                                         DBUS_TYPE_INVALID)) {
            dbus_message_unref(call);
            call = nullptr;
        }
        DBusMessage* reply = Ask(call);
        if (!reply)
            return fallback;
        std::int64_t value = fallback;
        DBusMessageIter args;
        DBusMessageIter variant;
        if (dbus_message_iter_init(reply, &args)
            && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&args, &variant);
            if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_INT32) {
                dbus_int32_t v = 0;
                dbus_message_iter_get_basic(&variant, &v);
                value = v;
            } else if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_INT64) {
                dbus_int64_t v = 0;
                dbus_message_iter_get_basic(&variant, &v);
                value = v;
            }
        }
        dbus_message_unref(reply);
        return value;
    }

private:
    DBusConnection* bus_ = nullptr;
};

// Set once the system bus or RealtimeKit gave no answer: later streams (each favourite played
// opens one, on the GUI thread) do not wait for it again.
std::atomic<bool> g_realtimeKitAbsent{false};

bool AskRealtimeKit(pid_t tid, int priority)
{
    if (g_realtimeKitAbsent.load())
        return false;
    SystemBus bus;
    const std::int64_t highest = bus ? bus.Property("MaxRealtimePriority", 0) : 0;
    if (highest <= 0) {
        g_realtimeKitAbsent.store(true);
        return false;
    }
    // RealtimeKit grants only a process that bounds the processor time a real-time thread may
    // take without sleeping (a runaway one is then stopped by the kernel), to at most its own
    // bound.
    const std::int64_t longestUs = bus.Property("RTTimeUSecMax", 200'000);
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0)
        return false;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > rlim_t(longestUs)) {
        limit.rlim_cur = limit.rlim_max = rlim_t(longestUs);
        if (setrlimit(RLIMIT_RTTIME, &limit) != 0)
            return false;
    }
    DBusMessage* call = dbus_message_new_method_call(kService, kObject, kService, "MakeThreadRealtime");
    const dbus_uint64_t thread = dbus_uint64_t(tid);
    const dbus_uint32_t granted = dbus_uint32_t(std::min<std::int64_t>(priority, highest));
    if (call
        && !dbus_message_append_args(call, DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32, &granted,
                                     DBUS_TYPE_INVALID)) {
        dbus_message_unref(call);
        call = nullptr;
    }
    DBusMessage* reply = bus.Ask(call);
    if (!reply)
        return false;
    const bool done = dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
    dbus_message_unref(reply);
    return done;
}

} // namespace

namespace hv {

RealtimeGrant MakeRealtime(pid_t tid, int priority)
{
    if (SetFifo(tid, priority))
        return RealtimeGrant::Fifo;
    if (AskRealtimeKit(tid, priority))
        return RealtimeGrant::RealtimeKit;
    return RealtimeGrant::None;
}

pid_t ThisThreadId()
{
    return pid_t(syscall(SYS_gettid));
}

const char* RealtimeGrantName(RealtimeGrant grant)
{
    switch (grant) {
    case RealtimeGrant::Fifo:
        return "real-time priority";
    case RealtimeGrant::RealtimeKit:
        return "real-time priority from RealtimeKit";
    case RealtimeGrant::None:
        break;
    }
    return "normal priority (real-time refused)";
}

} // namespace hv
