// A test fixture that runs each test with a comma-decimal LC_NUMERIC for the
// whole process, as a host may set it; the locale is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The names under which a comma-decimal locale may be installed.
inline const char* const COMMA_LOCALES[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};

inline bool runningUnderCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

// What printf writes for 0.5 on this thread: "0,5" once a comma locale is in force.
inline std::string halfAsPrinted() {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 0.5);
    return buf;
}

// A missing locale skips the test with a notice, except under CI, whose set-up
// installs one.
#define SKIP_OR_FAIL_WITHOUT_COMMA_LOCALE(found)                                                   \
    do {                                                                                           \
        if (!(found)) {                                                                            \
            if (runningUnderCi()) FAIL() << "no comma-decimal locale (de_DE.UTF-8) on this machine"; \
            GTEST_SKIP() << "NOTICE: no comma-decimal locale installed (localedef -i de_DE -f "     \
                            "UTF-8 de_DE.UTF-8); locale test skipped";                             \
        }                                                                                          \
    } while (0)

class CommaLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = std::setlocale(LC_NUMERIC, nullptr);
        for (const char* name : COMMA_LOCALES) {
            if (std::setlocale(LC_NUMERIC, name) && halfAsPrinted() == "0,5") {
                localeName_ = name;
                break;
            }
        }
        if (localeName_.empty()) std::setlocale(LC_NUMERIC, saved_.c_str());
        SKIP_OR_FAIL_WITHOUT_COMMA_LOCALE(!localeName_.empty());
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, saved_.c_str()); }

    std::string localeName_;

private:
    std::string saved_;
};
