// libjack names a client's notification socket after the client alone
// (/dev/shm/jack_<client>_<uid>_0), not after its server. Two processes opening clients of one
// name at once, even on servers of their own, take each other's socket: one of them then reads
// the other server's notifications (libjack crashed on them) or fails to open. The test runs of
// every build folder open clients of the same names ("Harmovia", "HVTestSender", jack_lsp's "lsp", ...), so
// each holds this lock while it has JACK clients open. It lies in /dev/shm beside the sockets it keeps apart:
// a run in a /dev/shm of its own (tests/support/own-dev-shm.sh) shares neither with any other, and waits on
// no other build folder's JACK tests.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <unistd.h>

class JackClientNamesLock {
public:
    JackClientNamesLock() : fd_(::open(Path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) { }
    }
    ~JackClientNamesLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // lets the lock go
    }
    JackClientNamesLock(const JackClientNamesLock&) = delete;
    JackClientNamesLock& operator=(const JackClientNamesLock&) = delete;

    // The same file for the shell tests that launch the application under JACK.
    static std::string Path()
    {
        return "/dev/shm/harmovia-jack-clients-" + std::to_string(::getuid()) + ".lock";
    }

private:
    int fd_;
};

// Holds the lock through each test, its fixture's clients included.
class HoldJackClientNames : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { lock_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { lock_.reset(); }

private:
    std::optional<JackClientNamesLock> lock_;
};
