// A loopback HTTP server on a thread of its own that answers every request with generated
// bytes (Pattern), as fast as the kernel takes the bytes: unlike the event-loop
// server it does not wait for the GUI thread, so a client that buffers without bound meets
// data arriving far faster than it hands it on. One connection at a time.
#pragma once

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <thread>

class FloodServer {
public:
    struct Answer {
        qint64 bytes = -1; // -1: endless
        bool chunked = false;
        bool withLength = false;
    };

    FloodServer();
    ~FloodServer();

    bool IsListening() const { return listener_ >= 0; }
    // http://127.0.0.1:port/hvupdate/
    QUrl Root() const;
    // The answer to the requests that follow.
    void Set(Answer answer);

    // The bytes of the answer from offset on: a pattern that repeats at no power of two.
    static QByteArray Pattern(qint64 offset, qint64 size);

private:
    void Run();
    void Serve(int connection);

    int listener_ = -1;
    quint16 port_ = 0;
    std::mutex mutex_;
    Answer answer_;
    // The connection being served, so that the destructor can end a send or receive that waits
    // for a client which stopped reading; guarded by mutex_, as is stopping_ when it is set.
    int connection_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
