// Replays the game-data fuzz corpus and a few hostile inputs through the fuzzer's checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata_fuzz_checks.h"
#include "support/fuzz_corpus.h"

namespace {

// Runs the text through the same check the fuzzer uses, so "" means the text either became a table
// that keeps its invariants, whose written form reads back soundly, or was refused with an error
// naming a line within the text.
std::string check(const std::string& text) {
    return gamedatafuzz::checkInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(GameDataFuzzReplay, Corpus) {
    // The assertion keeps a missing or empty corpus from letting the test pass while checking
    // nothing.
    const auto corpus = fuzzCorpus("gamedata");
    ASSERT_FALSE(corpus.empty()) << "no corpus for gamedata";
    for (const auto& [name, bytes] : corpus) {
        SCOPED_TRACE(name);
        EXPECT_EQ(check(bytes), "");
    }
}

TEST(GameDataFuzzReplay, HostileInputs) {
    const std::string longKey(4000, 'k');
    std::string manyLines = "gamedata 1\n";
    // Each of the 3000 records names a new tag key, which pushes the reader through a long text
    // and many keys.
    for (int i = 0; i < 3000; ++i) manyLines += "tags 1 tag_" + std::to_string(i) + "\n";
    const std::vector<std::string> inputs = {
        "",
        std::string("gamedata 1\0", 11),
        "gamedata 1\ntags 1 " + longKey + "\nrarity 0 " + longKey + " j_" + longKey + "\n",
        "gamedata 1\nweights 1\nstreams " + longKey + " " + longKey + " " + longKey + "\n",
        "gamedata 1\nlink " + longKey + " *1e308 " + longKey + "\n",
        "gamedata 1\npack 0 %\npack 0.5 %zz\n",
        manyLines,
        "gamedata 1\r\n\r\n\xff\xfe\n",
    };
    for (const auto& text : inputs) {
        // The trace is cut to 60 bytes because several inputs carry 4000-byte keys.
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_EQ(check(text), "");
    }
}

}  // namespace
