#include "sound/JackServerWatch.h"

#include "sound/JackServer.h"

#include <QFileSystemWatcher>
#include <QTimer>

#include <utility>

namespace {

// A server just started announces itself before it accepts clients: try again a few times.
constexpr int kReopenTries = 25;
constexpr int kReopenIntervalMs = 200;

} // namespace

JackServerWatch::JackServerWatch(std::function<bool()> hasClient, std::function<void()> retry)
    : hasClient_(std::move(hasClient))
{
    retry_ = std::make_unique<QTimer>();
    retry_->setInterval(kReopenIntervalMs);
    QObject::connect(retry_.get(), &QTimer::timeout, retry_.get(), std::move(retry));
}

JackServerWatch::~JackServerWatch() = default;

void JackServerWatch::Start(Watch watch)
{
    // A server announces itself by a socket (jackd's in /dev/shm, PipeWire's in the runtime
    // folder): look when those folders change instead of asking on a timer. After a loss either
    // socket is a server back. Before any server was found, PipeWire's counts only once it
    // appears: a desktop runs PipeWire whether or not libjack is PipeWire's, and libjack did not
    // take a client then.
    serverWatch_ = std::make_unique<QFileSystemWatcher>(hv::JackServerFolders());
    pipeWireSeen_ = hv::PipeWireAnnounced();
    QObject::connect(
        serverWatch_.get(), &QFileSystemWatcher::directoryChanged, serverWatch_.get(), [this, watch] {
            const bool pipeWire = hv::PipeWireAnnounced();
            const bool pipeWireAppeared = pipeWire && !std::exchange(pipeWireSeen_, pipeWire);
            const bool announced = watch == Watch::AfterLoss ? hv::JackServerAnnounced()
                                                             : hv::JackdAnnounced() || pipeWireAppeared;
            if (!hasClient_() && announced)
                StartRetries();
        });
    // A server may already be back before the watch began; at launch, a jackd that did not take
    // the client may take it in a moment.
    if (watch == Watch::AfterLoss ? hv::JackServerAnnounced() : hv::JackdAnnounced())
        StartRetries();
}

void JackServerWatch::Stop()
{
    retry_->stop();
    serverWatch_.reset();
}

void JackServerWatch::StopRetries()
{
    retry_->stop();
}

bool JackServerWatch::TakeRetry()
{
    if (retriesLeft_-- <= 0) {
        retry_->stop();
        return false;
    }
    return true;
}

void JackServerWatch::StartRetries()
{
    if (retry_->isActive())
        return;
    retriesLeft_ = kReopenTries;
    retry_->start();
}
