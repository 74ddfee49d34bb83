// Replays the filter-program fuzz corpus and a few hostile inputs through the fuzzer's checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter_fuzz_checks.h"
#include "support/fuzz_corpus.h"

namespace {

// The bytes pass through unchanged, embedded NULs included, so the first character picks the game
// data.
std::string check(const std::string& input) {
    return filterfuzz::checkInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// A fixture text that stopped parsing would make fixedData return null, and the fuzz checks would
// quietly run on the built-in tables.
TEST(FilterFuzzReplay, FixedGameDataRead) {
    EXPECT_TRUE(filterfuzz::fixedData(1));
    EXPECT_TRUE(filterfuzz::fixedData(2));
}

TEST(FilterFuzzReplay, Corpus) {
    const auto corpus = fuzzCorpus("filter_program");
    ASSERT_FALSE(corpus.empty()) << "no corpus for filter_program";
    for (const auto& [name, bytes] : corpus) {
        SCOPED_TRACE(name);
        EXPECT_EQ(check(bytes), "");
    }
}

TEST(FilterFuzzReplay, HostileInputs) {
    std::string many;
    for (int i = 0; i < 200; ++i) many += "boss bl_club;";
    // The selector characters '0', '1' and '2' are 48, 49 and 50, which modulo 3 pick the
    // built-in, modded and weights data. Strings with embedded NULs are built with an explicit
    // length.
    const std::vector<std::string> inputs = {
        "",
        "0",
        std::string("0tag\0tag_charm", 14),
        std::string("1\0\0\0", 4),
        "0%",
        "0%2",
        "0tag %zz",
        "0=;==;=x=",
        "0soul =",
        "0card c_fool from=",
        "0tag tag_charm ante=99999999999999999999",
        "0" + std::string(100000, ';'),
        "1" + std::string(5000, 'x'),
        "2" + many,
        "0\xff\xfe tag \x80",
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.substr(0, 40));
        EXPECT_EQ(check(input), "");
    }
}

}  // namespace
