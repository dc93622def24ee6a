/*
 * Answers HTTP requests from a plain blocking socket on a separate thread. The constructor opens
 * the listener and starts Run, which accepts one connection at a time and hands it to Serve; that
 * reads a request, copies the current answer and sends until the answer, the client or the server
 * ends. The mutex guards the answer, its start time and the descriptor in use, which the test's
 * thread and the server's thread share. Shutting down relies on an order: set the flag, wake the
 * blocked calls, join, and only then close the listener.
 */
#include "FloodServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A piece is longer than a period: 262144 bytes are four periods and 60 bytes, so each full piece
// starts 60 bytes further into the pattern than the last.
constexpr qint64 kPiece = 256 * 1024;
constexpr qint64 kPatternPeriod = 65521; // a prime

// Two periods of the pattern, so that any piece up to one period long is one slice of it.
const QByteArray& PatternTable()
{
    // Built once on first use, which the language makes safe between threads, and only read
    // afterwards.
    static const QByteArray table = [] {
        QByteArray bytes(2 * kPatternPeriod, '\0');
        for (qint64 i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i % kPatternPeriod) * 167 / 13);
        return bytes;
    }();
    return table;
}

// send may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a closed connection into an error return instead of a signal that would end the process.
bool SendAll(int connection, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n
            = send(connection, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

FloodServer::FloodServer()
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port was left at zero, so bind picks a free one and getsockname reads it back. A failure
    // at any step leaves listener_ at -1 and starts no thread.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0
        || listen(listener_, 4) != 0
        || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0)
            close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

FloodServer::~FloodServer()
{
    {
        // A client that failed may hold its connection open without reading: the thread's
        // blocked send or receive ends at once, and no connection is taken after this.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (connection_ >= 0)
            shutdown(connection_, SHUT_RDWR);
    }
    if (listener_ >= 0)
        shutdown(listener_, SHUT_RDWR); // wakes the accept
    if (thread_.joinable())
        thread_.join();
    // Closed only after the join, so that the thread cannot call accept on a descriptor number
    // that has been given out again.
    if (listener_ >= 0)
        close(listener_);
}

QUrl FloodServer::Root() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/hvupdate/").arg(port_));
}

// An answer already being sent keeps its own copy; the new one applies from the next request read.
void FloodServer::Set(Answer answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = answer;
}

std::chrono::steady_clock::time_point FloodServer::AnsweredAt()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return answeredAt_;
}

QByteArray FloodServer::Pattern(qint64 offset, qint64 size)
{
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        // Offset 65520 with size 3 reads table places 65520 to 65522; the last two lie in the
        // second period and equal places 0 and 1.
        const qint64 start = (offset + bytes.size()) % kPatternPeriod;
        bytes += PatternTable().mid(start, std::min(kPatternPeriod, size - bytes.size()));
    }
    return bytes;
}

void FloodServer::Run()
{
    while (!stopping_) {
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The destructor may have run its locked part between accept and this lock, when
            // connection_ was still -1. Without this second look nobody would wake Serve, and the
            // join could wait forever.
            if (stopping_) {
                close(connection);
                return;
            }
            connection_ = connection;
        }
        Serve(connection);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Cleared before the close, so the destructor cannot shut down a number that is no
            // longer this connection.
            connection_ = -1;
        }
        close(connection);
    }
}

void FloodServer::Serve(int connection)
{
    QByteArray request;
    char buffer[4096];
    while (!request.contains("\r\n\r\n")) {
        const ssize_t n = recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return;
        request.append(buffer, n);
    }
    Answer answer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answer = answer_;
        answeredAt_ = std::chrono::steady_clock::now();
    }
    if (answer.head != Head::Plain && answer.head != Head::ManyHeaderLines) {
        // A start, then the same bytes without end: no line, or no head, is ever finished.
        QByteArray start = "HTTP/1.1 200 OK\r\n";
        QByteArray again(kPiece, 'a');
        if (answer.head == Head::EndlessStatusLine) {
            start = "HTTP/1.1 200 ";
        } else if (answer.head == Head::EndlessHeaderLine) {
            start += "X-Filler: ";
        } else {
            const QByteArray line = "X-Filler: abcdefghijklmnopqrstuvwxyz\r\n";
            // Whole lines only: 6898 lines of 38 bytes, so each repeat begins a new header line.
            again = line.repeated(kPiece / line.size());
        }
        if (!SendAll(connection, start))
            return;
        while (!stopping_ && SendAll(connection, again)) { }
        return;
    }
    QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    if (answer.head == Head::ManyHeaderLines) {
        for (int i = 0; i < 20000; ++i)
            head += "X-Line-" + QByteArray::number(i) + ": x\r\n";
    }
    if (answer.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (answer.withLength)
        head += "Content-Length: " + QByteArray::number(answer.bytes) + "\r\n";
    if (!SendAll(connection, head + "\r\n"))
        return;
    for (qint64 sent = 0; !stopping_ && (answer.bytes < 0 || sent < answer.bytes);) {
        // An answer of 300000 bytes goes out as 262144 and then 37856; a negative count never runs
        // out.
        const qint64 size = answer.bytes < 0 ? kPiece : std::min(kPiece, answer.bytes - sent);
        QByteArray piece = Pattern(sent, size);
        // The chunk size is written in hexadecimal, 40000 for a full piece. sent counts body bytes
        // without this framing, so the pattern runs on unbroken.
        if (answer.chunked)
            piece = QByteArray::number(size, 16) + "\r\n" + piece + "\r\n";
        if (!SendAll(connection, piece))
            return; // the client has gone
        sent += size;
    }
    if (answer.chunked)
        SendAll(connection, "0\r\n\r\n");
    // Ends the sending side only: the client sees the end of the body while this side can still
    // wait for it to close.
    shutdown(connection, SHUT_WR);
    // Until the client has read everything and closed, so that no byte is lost.
    while (recv(connection, buffer, sizeof(buffer), 0) > 0) { }
}
