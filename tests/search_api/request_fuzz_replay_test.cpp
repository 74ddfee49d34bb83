// Replays the request-path fuzz corpus and a few hostile inputs through the fuzzer's checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search_api/request_fuzz_checks.h"
#include "support/fuzz_corpus.h"

namespace {

std::string check(const std::string& input) {
    return requestfuzz::checkInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// A header (see request_fuzz_checks.h) followed by NUL-separated texts.
std::string input(std::vector<uint8_t> header, const std::vector<std::string>& texts) {
    header.resize(requestfuzz::HEADER_SIZE, 0);
    std::string out(header.begin(), header.end());
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += '\0';
        out += texts[i];
    }
    return out;
}

TEST(RequestFuzzReplay, Corpus) {
    const auto corpus = fuzzCorpus("request");
    ASSERT_FALSE(corpus.empty()) << "no corpus for request";
    for (const auto& [name, bytes] : corpus) {
        SCOPED_TRACE(name);
        EXPECT_EQ(check(bytes), "");
    }
}

TEST(RequestFuzzReplay, HostileInputs) {
    const std::string longKey(5000, 'k');
    const std::vector<std::string> inputs = {
        "",
        std::string(1, '\0'),
        std::string(requestfuzz::HEADER_SIZE, '\xff'),
        // Every text present and empty; a search from the first seed.
        input({0, 0x40, 0, 0, 0, 0, 0, 1}, {"", "", "", "", "", "", "", ""}),
        // Texts that are not keys, seeds or programs.
        input({0, 0x7f, 0x80, 0x7f, 0, 0, 0x40, 0}, {"\xff\xfe", "ZZZZZZZZZ", longKey, longKey, longKey, longKey,
                                                    "tag " + longKey, "gamedata 1\ntags 1 " + longKey}),
        // A long valid key in a custom game data, named by the filter.
        input({1, 0x40, 0, 1, 0, 0, 0xff, 0x7f, 0x7f, 0x7f, 0x7f},
              {"LONG", "", "", "", "", "", "tag tag_" + longKey, "gamedata 1\ntags 1 tag_" + longKey + "\n"}),
        // The largest counts into a buffer just too small, then exactly right.
        input({0, 0, 0, 0, 2, 0, 0x00, 0x01, 0x7f, 0x7f, 0x7f}, {"1"}),
        input({0, 0, 0, 0, 1, 0, 0xff, 0x7f, 0x7f, 0x7f, 0x7f}, {"ZZZZZZZZ"}),
    };
    for (const auto& bytes : inputs) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 40)));
        EXPECT_EQ(check(bytes), "");
    }
}

}  // namespace
