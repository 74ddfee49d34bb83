// The seed corpus of a fuzz target, read so that a test can replay it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Every file of fuzz/corpus/<target> as (file name, bytes); empty when the
// folder is missing.
inline std::vector<std::pair<std::string, std::string>> fuzzCorpus(const std::string& target) {
    const auto dir = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "fuzz" / "corpus" / target;
    std::vector<std::pair<std::string, std::string>> files;
    if (!std::filesystem::is_directory(dir)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().filename().string(),
                           std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    return files;
}
