// The public header's declarations paste into a plain-C declaration parser:
// no preprocessor lines inside the marked blocks, and each export declared once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string header() {
    const auto path = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "include" / "veltrane.h";
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string block(const std::string& text, const std::string& name) {
    const size_t begin = text.find("/* -- " + name + ": begin");
    const size_t end = text.find("/* -- " + name + ": end");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return "";
    return text.substr(begin, end - begin);
}

size_t count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(PublicHeader, BlocksArePlainDeclarations) {
    const std::string text = header();
    ASSERT_FALSE(text.empty());
    for (const char* name : {"types", "functions"}) {
        const std::string b = block(text, name);
        ASSERT_FALSE(b.empty()) << name;
        EXPECT_EQ(b.find("\n#"), std::string::npos) << "preprocessor line inside the " << name << " block";
    }
    const std::string functions = block(text, "functions");
    for (const char* f : {"zn_api_version(", "zn_build_info(", "zn_last_error(", "zn_search_start(",
                          "zn_search_poll(", "zn_search_cancel(", "zn_search_free(", "zn_check_seed(",
                          "zn_predict_start(", "zn_describe_seed(", " zarnith(", "free_result("})
        EXPECT_EQ(count(functions, f), 1u) << f;
    EXPECT_EQ(count(functions, ");\n"), 12u);  // twelve declarations, nothing else
}

}  // namespace
