// Checks shared by the request-path fuzzer and its corpus replay: one input drives the exported functions.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "filter_programs/filter_fuzz_checks.h"
#include "search_api/request.h"
#include "veltrane.h"

namespace requestfuzz {

// Input layout: HEADER_SIZE bytes, then NUL-separated texts in the order of
// TextField. A text that the input does not reach is passed as NULL, so every
// text can be NULL, empty or anything a C string can hold.
//   0  version, an index into VERSIONS
//   1  bits 0-5: the six flags; bit 6: also start a search; bit 7: NULL output buffer
//   2  souls (signed byte)
//   3  threads (signed byte); a search takes 1 + (byte mod 3) workers
//   4  game data: 1 the fixed modded text, 2 the fixed weights text, else the text field
//   5  bit 0: NULL record; the rest is unused
//   6, 7  outLen, little-endian int16; 0x7fff stands for 1 MiB
//   8, 9, 10  antes, shop items, packs (signed bytes; -128 is INT_MIN, 127 INT_MAX)
constexpr size_t HEADER_SIZE = 11;

enum TextField { SEED, START_SEED, TAG, VOUCHER, PACK, IGNORED, FILTER, GAME_DATA, TEXT_FIELDS };

constexpr int32_t VERSIONS[8] = {4, 3, 2, 1, 0, 5, -7, INT32_MIN};

struct Request {
    zn_params params{};
    bool nullParams = false;
    const char* seed = nullptr;
    bool search = false;
    int searchThreads = 1;
    bool nullOut = false;
    int outLen = 0;
    int antes = 0, shops = 0, packs = 0;
    std::vector<std::string> texts;  // storage of the present fields
};

inline int32_t countFrom(uint8_t byte) {
    const int8_t v = static_cast<int8_t>(byte);
    if (v == -128) return INT32_MIN;
    if (v == 127) return INT32_MAX;
    return v;
}

inline Request decode(const uint8_t* data, size_t size) {
    Request r;
    uint8_t h[HEADER_SIZE] = {};
    std::memcpy(h, data, size < HEADER_SIZE ? size : HEADER_SIZE);
    const char* fields[TEXT_FIELDS] = {};
    r.texts.reserve(TEXT_FIELDS);
    size_t pos = HEADER_SIZE;
    for (int f = 0; f < TEXT_FIELDS && pos <= size && size > HEADER_SIZE; ++f) {
        size_t end = pos;
        while (end < size && data[end] != 0) ++end;
        r.texts.emplace_back(reinterpret_cast<const char*>(data) + pos, end - pos);
        fields[f] = r.texts.back().c_str();
        pos = end + 1;
    }

    zn_params& p = r.params;
    p.apiVersion = VERSIONS[h[0] % 8];
    int32_t* flags[6] = {&p.observatory, &p.perkeo, &p.buffoonCombo, &p.directorsCutRetcon, &p.turtleBean,
                         &p.burglar};
    for (int i = 0; i < 6; ++i) *flags[i] = (h[1] >> i & 1) ? (i % 2 ? -1 : 2) : 0;
    r.search = (h[1] & 0x40) != 0;
    r.nullOut = (h[1] & 0x80) != 0;
    p.souls = static_cast<int8_t>(h[2]);
    p.threads = static_cast<int8_t>(h[3]);
    r.searchThreads = 1 + h[3] % 3;
    p.seed = fields[START_SEED];
    p.tag = fields[TAG];
    p.voucher = fields[VOUCHER];
    p.pack = fields[PACK];
    p.ignoredText = fields[IGNORED];
    p.filterText = fields[FILTER];
    p.gameDataText = h[4] % 4 == 1   ? filterfuzz::MODDED_TEXT
                     : h[4] % 4 == 2 ? filterfuzz::WEIGHTS_TEXT
                                     : fields[GAME_DATA];
    r.nullParams = (h[5] & 1) != 0;
    r.seed = fields[SEED];
    const int16_t len = static_cast<int16_t>(h[6] | h[7] << 8);
    r.outLen = len == 0x7fff ? 1 << 20 : len;
    r.antes = countFrom(h[8]);
    r.shops = countFrom(h[9]);
    r.packs = countFrom(h[10]);
    return r;
}

// A heap block of exactly `size` bytes (none for size <= 0), so that a write
// one byte too far lands outside it; filled with a pattern to see writes.
struct OutBuffer {
    char* data;
    size_t size;
    explicit OutBuffer(int n) : size(n > 0 ? static_cast<size_t>(n) : 0) {
        data = static_cast<char*>(std::malloc(size));
        if (data) std::memset(data, PATTERN, size);
    }
    ~OutBuffer() { std::free(data); }
    OutBuffer(const OutBuffer&) = delete;
    OutBuffer& operator=(const OutBuffer&) = delete;
    bool untouched() const {
        for (size_t i = 0; i < size; ++i)
            if (data[i] != PATTERN) return false;
        return true;
    }
    static constexpr char PATTERN = '\xa5';
};

// The last error that a failing one-seed prediction or description must leave,
// or "" when the request is good; by the checks of those calls, in their order.
inline std::string seedRequestError(const Request& r, const zn_params* params, const char* out) {
    if (!params || !out || r.outLen < 1) return "bad arguments";
    if (params->apiVersion < 1 || params->apiVersion > 4) return "API version mismatch";
    if (params->apiVersion >= 3 && params->gameDataText && params->gameDataText[0] != '\0') {
        std::string error;
        if (!GameData::parse(params->gameDataText, error)) return error;
    }
    if (!validSeedText(r.seed)) return "invalid seed";
    return "";
}

// The text of a valid seed: 1 to 8 characters of the seed alphabet.
inline bool isSeedText(const char* text, size_t room) {
    size_t n = strnlen(text, room);
    return n < room && validSeedText(text);
}

// Runs one input through the exported functions and returns what is wrong, or "".
inline std::string checkInput(const uint8_t* data, size_t size) {
    Request r = decode(data, size);
    const zn_params* params = r.nullParams ? nullptr : &r.params;
    const std::string SENTINEL = "\x01sentinel";

    // The configuration as a search or a check builds it, for the expected errors.
    FilterConfig config;
    setError(SENTINEL);
    const bool configured = buildConfig(params, config);
    const std::string configError = configured ? "" : lastError();
    if (!configured && (configError.empty() || configError == SENTINEL)) return "buildConfig failed silently";

    // zn_check_seed: the configuration first, then the seed.
    setError(SENTINEL);
    const int checked = zn_check_seed(params, r.seed);
    const std::string checkError = !configured ? configError : validSeedText(r.seed) ? "" : "invalid seed";
    if (checkError.empty()) {
        if (checked != 0 && checked != 1) return "zn_check_seed: result " + std::to_string(checked);
        if (lastError() != SENTINEL) return "zn_check_seed: success changed the last error";
    } else if (checked != -1 || lastError() != checkError) {
        return "zn_check_seed: " + std::to_string(checked) + " '" + lastError() + "', expected '" + checkError + "'";
    }

    // zn_predict_start: cut to fit, zeroed after the text, never past outLen.
    {
        OutBuffer out(r.outLen);
        char* target = r.nullOut ? nullptr : out.data;
        const std::string expected = seedRequestError(r, params, target);
        setError(SENTINEL);
        const int predicted = zn_predict_start(params, r.seed, target, r.outLen);
        if (!expected.empty()) {
            if (predicted != -1 || lastError() != expected)
                return "zn_predict_start: " + std::to_string(predicted) + " '" + lastError() + "', expected '" +
                       expected + "'";
            if (!out.untouched()) return "zn_predict_start: a failure wrote the buffer";
        } else {
            if (predicted != 1) return "zn_predict_start: result " + std::to_string(predicted);
            if (lastError() != SENTINEL) return "zn_predict_start: success changed the last error";
            const size_t length = strnlen(out.data, out.size);
            if (length >= out.size) return "zn_predict_start: no terminator";
            for (size_t i = length; i < out.size; ++i)
                if (out.data[i] != 0) return "zn_predict_start: bytes after the text not zeroed";
            const std::string head = "small=";
            if (std::string(out.data).compare(0, head.size(), head, 0, std::min(length, head.size())) != 0)
                return "zn_predict_start: text does not begin with small=";
        }
    }

    // zn_describe_seed: the whole text and its terminator, or nothing at all.
    {
        OutBuffer out(r.outLen);
        char* target = r.nullOut ? nullptr : out.data;
        const std::string expected = seedRequestError(r, params, target);
        setError(SENTINEL);
        const int described = zn_describe_seed(params, r.seed, r.antes, r.shops, r.packs, target, r.outLen);
        if (!expected.empty()) {
            if (described != -1 || lastError() != expected)
                return "zn_describe_seed: " + std::to_string(described) + " '" + lastError() + "', expected '" +
                       expected + "'";
            if (!out.untouched()) return "zn_describe_seed: a failure wrote the buffer";
        } else if (described == -1) {
            if (lastError() != "output buffer too small")
                return "zn_describe_seed: unexpected failure '" + lastError() + "'";
            if (!out.untouched()) return "zn_describe_seed: a text that did not fit was written";
        } else {
            if (described != 1) return "zn_describe_seed: result " + std::to_string(described);
            if (lastError() != SENTINEL) return "zn_describe_seed: success changed the last error";
            const size_t length = strnlen(out.data, out.size);
            if (length >= out.size) return "zn_describe_seed: no terminator";
            const std::string text(out.data, length);
            const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            const int antes = std::min(std::max(r.antes, 1), 8);
            if (lines != antes || text.back() != '\n')
                return "zn_describe_seed: " + std::to_string(lines) + " lines for " + std::to_string(antes) + " antes";
            // The same text fits a block of exactly its size, and not one byte less.
            OutBuffer exact(static_cast<int>(length + 1));
            if (zn_describe_seed(params, r.seed, r.antes, r.shops, r.packs, exact.data, static_cast<int>(length + 1)) !=
                    1 ||
                text != exact.data)
                return "zn_describe_seed: the exact buffer gave another result";
            OutBuffer shortBy1(static_cast<int>(length));
            if (zn_describe_seed(params, r.seed, r.antes, r.shops, r.packs, shortBy1.data, static_cast<int>(length)) !=
                    -1 ||
                !shortBy1.untouched())
                return "zn_describe_seed: a buffer one byte short was accepted or written";
        }
    }

    if (!r.search) return "";

    // A search: started, polled, cancelled and freed at once.
    std::string startError = configError;
    const char* start = params ? params->seed : nullptr;
    if (startError.empty() && start && start[0] != '\0' && !validSeedText(start))
        startError = std::string("invalid start seed '") + start + "' (use 1-8 characters from 1-9 and A-Z)";
    zn_params withThreads = r.params;
    withThreads.threads = r.searchThreads;
    setError(SENTINEL);
    zn_job* job = zn_search_start(params ? &withThreads : nullptr);
    if (!startError.empty()) {
        if (job) {
            zn_search_free(job);
            return "zn_search_start: a bad request started";
        }
        if (lastError() != startError)
            return "zn_search_start: '" + lastError() + "', expected '" + startError + "'";
        return "";
    }
    if (!job) return "zn_search_start: failed with '" + lastError() + "'";
    if (lastError() != SENTINEL) return "zn_search_start: success changed the last error";
    char found[9];
    std::memset(found, 'x', sizeof found);
    uint64_t progress = 0;
    const int first = zn_search_poll(job, found, &progress);
    zn_search_cancel(job);
    const int second = zn_search_poll(job, found, &progress);
    zn_search_free(job);
    if (first != ZN_RUNNING && first != ZN_FOUND) return "poll before cancel: " + std::to_string(first);
    if (second != ZN_FOUND && second != ZN_CANCELLED) return "poll after cancel: " + std::to_string(second);
    if (first == ZN_FOUND && second != ZN_FOUND) return "a found search read as cancelled";
    if (lastError() != SENTINEL) return "the handle functions changed the last error";
    if (second == ZN_FOUND) {
        if (!isSeedText(found, sizeof found)) return "poll: found seed is no seed text";
        // What a search finds, the one-seed check accepts.
        if (zn_check_seed(&withThreads, found) != 1) return std::string("seed ") + found + " found but not checked";
    }
    return "";
}

}  // namespace requestfuzz
