#include "sound/AlsaAnnounceWatch.h"

#include <QSocketNotifier>

#include <algorithm>
#include <alsa/asoundlib.h>
#include <cerrno>
#include <poll.h>

namespace {

// Far more than one wake-up ever holds; it only bounds the loop.
constexpr int kMaxEventsAWake = 1024;

bool ChangesTheSources(int type)
{
    switch (type) {
    case SND_SEQ_EVENT_CLIENT_START:
    case SND_SEQ_EVENT_CLIENT_EXIT:
    case SND_SEQ_EVENT_CLIENT_CHANGE:
    case SND_SEQ_EVENT_PORT_START:
    case SND_SEQ_EVENT_PORT_EXIT:
    case SND_SEQ_EVENT_PORT_CHANGE:
        return true;
    default:
        return false;
    }
}

} // namespace

AlsaAnnounceWatch::AlsaAnnounceWatch(QObject* parent) : QObject(parent) { }

AlsaAnnounceWatch::~AlsaAnnounceWatch()
{
    notifiers_.clear();
    if (seq_)
        snd_seq_close(seq_);
}

bool AlsaAnnounceWatch::Open()
{
    if (seq_)
        return true;
    if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
        seq_ = nullptr;
        return false;
    }
    snd_seq_set_client_name(seq_, "Harmovia");
    // A port no other application lists: it only receives the announcements.
    const int port = snd_seq_create_simple_port(seq_, "announcements",
                                                SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0
        || snd_seq_connect_from(seq_, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0) {
        snd_seq_close(seq_);
        seq_ = nullptr;
        return false;
    }
    const int count = snd_seq_poll_descriptors_count(seq_, POLLIN);
    std::vector<pollfd> fds(size_t(std::max(count, 0)));
    snd_seq_poll_descriptors(seq_, fds.data(), unsigned(fds.size()), POLLIN);
    for (const pollfd& fd : fds) {
        auto notifier = std::make_unique<QSocketNotifier>(fd.fd, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, &AlsaAnnounceWatch::ReadAnnouncements);
        notifiers_.push_back(std::move(notifier));
    }
    return !notifiers_.empty();
}

void AlsaAnnounceWatch::ReadAnnouncements()
{
    // Read until the queue is empty, or the descriptor stays readable and wakes us again at once.
    bool anyChange = false;
    for (int i = 0; i < kMaxEventsAWake; ++i) {
        snd_seq_event_t* event = nullptr;
        const int result = snd_seq_event_input(seq_, &event);
        if (result == -ENOSPC) {
            anyChange = true; // announcements were lost: look at the list anyway
            continue;
        }
        if (result < 0 || !event)
            break;
        anyChange = anyChange || ChangesTheSources(event->type);
    }
    if (anyChange)
        emit changed();
}
