// A loopback HTTP server on a thread of its own that answers every request with generated
// bytes (Pattern), as fast as the kernel takes the bytes: unlike the event-loop
// server it does not wait for the GUI thread, so a client that buffers without bound meets
// data arriving far faster than it hands it on. One connection at a time.
#pragma once

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

class FloodServer {
public:
    // What the status line and headers are like.
    enum class Head {
        Plain,
        EndlessStatusLine,
        EndlessHeaderLines,
        EndlessHeaderLine,
        ManyHeaderLines, // 20,000 short ones, then the body
    };

    struct Answer {
        qint64 bytes = -1; // -1: endless
        bool chunked = false;
        bool withLength = false;
        Head head = Head::Plain;
    };

    FloodServer();
    ~FloodServer();

    bool IsListening() const { return listener_ >= 0; }
    // http://127.0.0.1:port/hvupdate/
    QUrl Root() const;
    // The answer to the requests that follow.
    void Set(Answer answer);

    // When the last answer began to be sent.
    std::chrono::steady_clock::time_point AnsweredAt();

    // The bytes of the answer from offset on: a pattern that repeats at no power of two.
    static QByteArray Pattern(qint64 offset, qint64 size);

private:
    void Run();
    void Serve(int connection);

    int listener_ = -1;
    quint16 port_ = 0;
    std::mutex mutex_;
    Answer answer_;
    std::chrono::steady_clock::time_point answeredAt_;
    // The connection being served, so that the destructor can end a send or receive that waits
    // for a client which stopped reading; guarded by mutex_, as is stopping_ when it is set.
    int connection_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Heads that never end or hold far too much, each with its name.
struct HostileHead {
    const char* name;
    FloodServer::Head head;
};
inline constexpr HostileHead kHostileHeads[] = {
    {"endless status line", FloodServer::Head::EndlessStatusLine},
    {"endless header lines", FloodServer::Head::EndlessHeaderLines},
    {"one endless header line", FloodServer::Head::EndlessHeaderLine},
    {"20,000 header lines", FloodServer::Head::ManyHeaderLines},
};
