// The public header's declarations paste into a plain-C declaration parser:
// no preprocessor lines inside the marked blocks, and each export declared once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Two directories above this source file, located through __FILE__ at compile time. The test
// therefore reads the source tree's own header and export list.
const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path() / ".." / "..";

std::string header() {
    // A missing file reads as an empty string, which the test's first assertion rejects.
    std::ifstream in(root / "include" / "veltrane.h");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The export names of cmake/exports.txt, the build's one list of them.
std::vector<std::string> exports() {
    std::ifstream in(root / "cmake" / "exports.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') names.push_back(line);
    return names;
}

// Runs from the start of the begin marker to the start of the end marker. A missing or reversed
// pair gives an empty string, and the test fails on that.
std::string block(const std::string& text, const std::string& name) {
    const size_t begin = text.find("/* -- " + name + ": begin");
    const size_t end = text.find("/* -- " + name + ": end");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return "";
    return text.substr(begin, end - begin);
}

size_t count(const std::string& text, const std::string& word) {
    size_t n = 0;
    // The next search starts one character past the last hit, so overlapping occurrences are
    // counted too.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(PublicHeader, BlocksArePlainDeclarations) {
    const std::string text = header();
    ASSERT_FALSE(text.empty());
    for (const char* name : {"types", "functions"}) {
        const std::string b = block(text, name);
        ASSERT_FALSE(b.empty()) << name;
        // Looks for a '#' at the very start of any line inside the block.
        EXPECT_EQ(b.find("\n#"), std::string::npos) << "preprocessor line inside the " << name << " block";
    }
    const std::string functions = block(text, "functions");
    const std::vector<std::string> names = exports();
    ASSERT_EQ(names.size(), 12u);
    // The leading space and the "(" match the name only as a whole word followed by a call or
    // declaration, not as the tail of a longer identifier.
    for (const std::string& name : names) EXPECT_EQ(count(functions, " " + name + "("), 1u) << name;
    // Each declaration ends in ");" and a newline, so an equal count means the block holds the
    // exports and no other declaration.
    EXPECT_EQ(count(functions, ");\n"), names.size());  // the declarations, nothing else
}

}  // namespace
