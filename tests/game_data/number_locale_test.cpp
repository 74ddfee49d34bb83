// Numbers of the game-data text read and written as in the C locale, whatever
// number locale the process or the thread has set.
#include <gtest/gtest.h>

#include <locale.h>

#include <atomic>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "game_data/classic_number.h"
#include "game_data/gamedata.h"
#include "gamedata_test_helpers.h"
#include "support/comma_locale.h"

namespace {

// A text with the exact double its literal gives, for tests that compare with ==.
struct Number {
    std::string text;
    double value;
};

// Values as the compiler reads the same literals.
const Number READABLE[] = {
    {"28.5", 28.5},
    {"0.25", 0.25},
    {"0.1", 0.1},
    {"0.70000000000000007", 0.70000000000000007},
    {"1e0", 1.0},
    {"2.5E-1", 0.25},
    {"+0.5", 0.5},
    {"-3", -3.0},
    {".5", 0.5},
    {"5.", 5.0},
    {"1.5e+3", 1500.0},
    {"0x1.8p1", 3.0},
    {"0X.8P0", 0.5},
    {"-0x10", -16.0},
    {"0x1p-2", 0.25},
    {" \t7.5", 7.5},  // a decoded word may begin with white space
    {"4.9406564584124654e-324", 4.9406564584124654e-324},
    {"1.7976931348623157e308", 1.7976931348623157e308},
};

// Texts that must fail: comma decimals, a trailing space, a bare sign or point, half-made
// exponents and hex forms, inf and nan words, values that overflow a double, and non-ASCII bytes.
const char* const UNREADABLE[] = {
    "28,5", "1,5e3", "0,25", "", " ", ".", "-", "e5", "1e", "1e+", "1.5.2", "1 ", "0x", "0x.",
    "0x.p1", "0x1p", "0x1.8e1p", "inf", "-inf", "INFINITY", "nan", "NaN(1)", "1e999", "-1e999",
    "1\xc2\xa0" "5", "\xc2\xa0" "1",
};

// parseClassicNumber must give exactly each literal's double, and must fail on each unreadable
// text without touching its output: v starts at -1 and must still be -1.
void expectClassicReading() {
    for (const Number& n : READABLE) {
        double v = -1;
        EXPECT_TRUE(parseClassicNumber(n.text, v)) << "'" << n.text << "'";
        EXPECT_EQ(v, n.value) << "'" << n.text << "'";
    }
    for (const char* text : UNREADABLE) {
        double v = -1;
        EXPECT_FALSE(parseClassicNumber(text, v)) << "'" << text << "'";
        EXPECT_EQ(v, -1) << "'" << text << "'";
    }
    double v = -1;
    // A two-byte string with an embedded NUL must fail. Reading stops at the NUL, and the NUL
    // itself is left over.
    EXPECT_FALSE(parseClassicNumber(std::string("1\0", 2), v));  // stops short at the NUL
}

struct Written {
    double value;
    const char* text;
};

// What printf's "%.17g" writes in the C locale.
const Written WRITTEN[] = {
    {28, "28"},
    {28.5, "28.5"},
    {0.1 + 0.2, "0.30000000000000004"},
    {1.0 / 3, "0.33333333333333331"},
    {0.003, "0.0030000000000000001"},
    {0.70000000000000007, "0.70000000000000007"},
    {-0.5, "-0.5"},
    {1e-300, "1e-300"},
    {1e21, "1e+21"},
    {std::numeric_limits<double>::infinity(), "inf"},
    {-std::numeric_limits<double>::infinity(), "-inf"},
};

// formatClassicNumber must match printf "%.17g" in the C locale, including "inf", "-inf" and
// "nan".
void expectClassicWriting() {
    for (const Written& w : WRITTEN) EXPECT_EQ(formatClassicNumber(w.value), w.text) << w.text;
    EXPECT_EQ(formatClassicNumber(std::nan("")), "nan");
}

std::string builtinText() { return GameData::vanilla()->toText(); }

// Writer, reader, writer: the same bytes.
void expectTextRoundTrip(const std::string& text) {
    // Reads, writes, reads again and writes again. The second writing must equal the first, which
    // shows the written text is stable once it has gone through the reader.
    std::string error;
    auto tables = GameData::parse(text, error);
    ASSERT_TRUE(tables) << error;
    const std::string written = tables->toText();
    auto back = GameData::parse(written, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->toText(), written);
}

TEST(ClassicNumber, ReadsAndWritesAsTheCLocale) {
    expectClassicReading();
    expectClassicWriting();
}

using ClassicNumberInCommaLocale = CommaLocaleTest;

TEST_F(ClassicNumberInCommaLocale, ReadsAndWritesAsTheCLocale) {
    // Checks that the fixture's comma locale is really in effect, so the checks below are done
    // where the C library itself would print a comma.
    ASSERT_EQ(halfAsPrinted(), "0,5");  // the host's printf does use the comma
    expectClassicReading();
    expectClassicWriting();
}

TEST_F(ClassicNumberInCommaLocale, ReaderTakesPointsNotCommas) {
    std::string error;
    auto g = GameData::parse("gamedata 1\nshop 28.5 20 2\n", error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(g->shopTotalRate, 28.5);
    // With a comma the shop record is malformed, and the error names the record.
    EXPECT_FALSE(GameData::parse("gamedata 1\nshop 28,5 20 2\n", error));
    EXPECT_EQ(error, "game data, line 2: unknown or malformed record 'shop'");
}

TEST_F(ClassicNumberInCommaLocale, WeightWordsStayWeights) {
    // "*0.001" is read as a weight word for the next tag_b, not as a key. The first tag_b keeps
    // the default weight 10.
    auto g = readValid("gamedata 1\nweights 1\ntags 1 tag_b *0.001 tag_b\n");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->tags[1].size(), 2u);
    EXPECT_EQ(g->tags[1][0].weight, 10);
    EXPECT_EQ(g->tags[1][1].weight, 0.001);
    EXPECT_EQ(g->tags[1][1].id, g->idOf("tag_b"));
    EXPECT_EQ(g->idOf("*0.001"), -1);
}

TEST_F(ClassicNumberInCommaLocale, WriterWritesTheCLocaleText) {
    std::string inComma = builtinText();
    // The same table is written under the comma locale and then under "C", and then the fixture's
    // locale is put back. Both texts must be identical.
    std::setlocale(LC_NUMERIC, "C");
    std::string inC = builtinText();
    std::setlocale(LC_NUMERIC, localeName_.c_str());
    EXPECT_EQ(inComma, inC);
    EXPECT_NE(inComma.find("\npack 0.86975914362176621 p_buffoon_normal\n"), std::string::npos);
    EXPECT_NE(inComma.find("\nedition 0.96000000000000008 e_foil\n"), std::string::npos);
}

TEST_F(ClassicNumberInCommaLocale, TextsRoundTripByteForByte) {
    expectTextRoundTrip(builtinText());
    expectTextRoundTrip(WEIGHTS_FIXTURE);
}

// One thread with a comma locale of its own and one with the process's C
// locale read and write the same texts at the same time.
TEST(ClassicNumberPerThread, ThreadLocalesChangeNothing) {
    // Tries each name in COMMA_LOCALES until newlocale makes one. If none exists on the host, the
    // macro skips or fails the test.
    locale_t comma = static_cast<locale_t>(0);
    for (const char* name : COMMA_LOCALES)
        if ((comma = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0)))) break;
    SKIP_OR_FAIL_WITHOUT_COMMA_LOCALE(comma != static_cast<locale_t>(0));

    std::string error;
    auto weights = GameData::parse(WEIGHTS_FIXTURE, error);
    ASSERT_TRUE(weights) << error;
    const std::string expected[] = {builtinText(), weights->toText()};
    std::atomic<int> failures{0};
    std::atomic<bool> commaSeen{false};
    // The thread with its own locale installs the comma locale with uselocale, for that thread
    // only. commaSeen records that printf in that thread really prints a comma. Then both threads
    // parse and rewrite the two texts 100 times; any parse failure or changed byte adds to an
    // atomic counter.
    auto work = [&](bool ownLocale) {
        if (ownLocale) {
            uselocale(comma);
            commaSeen = halfAsPrinted() == "0,5";
        }
        for (int round = 0; round < 100; ++round) {
            for (const std::string& text : expected) {
                std::string message;
                auto g = GameData::parse(text, message);
                if (!g || g->toText() != text) ++failures;
            }
        }
        // The thread leaves the comma locale before it ends. The locale is freed only after both
        // joins.
        if (ownLocale) uselocale(LC_GLOBAL_LOCALE);
    };
    std::thread withComma(work, true);
    std::thread withC(work, false);
    withComma.join();
    withC.join();
    freelocale(comma);
    EXPECT_TRUE(commaSeen);
    EXPECT_EQ(failures, 0);
}

}  // namespace
