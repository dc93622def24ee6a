// The case a test program is in, for the watchdog that reports a test running out of time
// (tests/support/watchdog.sh): each case's start and end go to the file it names in
// HV_TEST_CASE_FILE. Standard output goes out line by line too, so that what a hung test printed
// last is in its output, not in a buffer that ctest's SIGKILL throws away.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace hv::test {

class CaseFile : public ::testing::EmptyTestEventListener {
public:
    explicit CaseFile(std::string path) : path_(std::move(path)) { }
    void OnTestStart(const ::testing::TestInfo& info) override { Write(info, "begun"); }
    void OnTestEnd(const ::testing::TestInfo& info) override { Write(info, "ended"); }

private:
    void Write(const ::testing::TestInfo& info, const char* what) const
    {
        if (FILE* file = std::fopen(path_.c_str(), "w")) {
            std::fprintf(file, "%s.%s in process %d, %s\n", info.test_suite_name(), info.name(),
                         int(getpid()), what);
            std::fclose(file);
        }
    }
    std::string path_;
};

// First thing in a test program's main, before anything is printed.
inline void WatchCases()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (const char* path = std::getenv("HV_TEST_CASE_FILE"); path && *path)
        ::testing::UnitTest::GetInstance()->listeners().Append(new CaseFile(path));
}

} // namespace hv::test
