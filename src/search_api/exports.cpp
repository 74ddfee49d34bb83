// The exported one-seed functions, version, banner and last error.
#include <cstring>
#include <string>

#include "filter_programs/filter_program.h"
#include "game_model/instance.h"
#include "search_api/boundary.h"
#include "search_api/legacy_filter.h"
#include "search_api/request.h"
#include "search_api/search_job.h"
#include "veltrane.h"

namespace {

// Returns 1 when zarnithFilter scores the run above zero and 0 otherwise. It returns -1 when
// buildConfig fails or the seed text is invalid. The config is built first, so a bad config is
// reported even when the seed text is bad too.
int checkSeed(const zn_params* params, const char* seedText) {
    FilterConfig config;
    if (!buildConfig(params, config)) return -1;
    if (!validSeedText(seedText)) {
        setError("invalid seed");
        return -1;
    }
    Seed seed{std::string(seedText)};
    Instance run(seed);
    return zarnithFilter(run, config) > 0 ? 1 : 0;
}

// The checks that the prediction and the description share, in their order.
bool readSeedRequest(const zn_params* params, const char* seedText, const char* out, int outLen,
                     std::shared_ptr<const GameData>& data) {
    // outLen of at least 1 guarantees room for the terminator that both callers write.
    if (!params || !out || outLen < 1) {
        setError("bad arguments");
        return false;
    }
    // Accepted versions run from 1 up to API_VERSION_MAX, the value that zn_api_version reports.
    if (params->apiVersion < 1 || params->apiVersion > API_VERSION_MAX) {
        setError("API version mismatch");
        return false;
    }
    if (!gameData(params, data)) return false;
    if (!validSeedText(seedText)) {
        setError("invalid seed");
        return false;
    }
    return true;
}

// An id of -1 is printed as "?" instead of being looked up with keyOf.
std::string keyText(const GameData& data, int32_t id) {
    return id == -1 ? std::string("?") : GameData::encodeWord(data.keyOf(id));
}

int predictStart(const zn_params* params, const char* seedText, char* out, int outLen) {
    std::shared_ptr<const GameData> data;
    if (!readSeedRequest(params, seedText, out, outLen, data)) return -1;
    Seed seed{std::string(seedText)};
    const StartPrediction start = FilterProgram::predictStart(data, seed);
    const std::string text = "small=" + keyText(*data, start.small) + " big=" + keyText(*data, start.big) +
                             " voucher=" + keyText(*data, start.voucher) + " boss=" + keyText(*data, start.boss);
    // Cut to fit; the bytes after a shorter text are zeroed up to the terminator.
    const size_t room = static_cast<size_t>(outLen) - 1;
    // Worked example: with outLen 10 and a 30-character text, 9 bytes are copied and 1 byte is
    // zeroed as the terminator. With a 5-character text, 5 bytes are copied and bytes 5 through 9
    // are zeroed.
    const size_t copied = std::min(room, text.size());
    std::memcpy(out, text.data(), copied);
    std::memset(out + copied, 0, room - copied + 1);
    return 1;
}

int describeSeed(const zn_params* params, const char* seedText, int antes, int shopItems, int packs,
                 char* out, int outLen) {
    std::shared_ptr<const GameData> data;
    if (!readSeedRequest(params, seedText, out, outLen, data)) return -1;
    Seed seed{std::string(seedText)};
    const std::string text = FilterProgram::describe(data, seed, antes, shopItems, packs);
    // Unlike predictStart, this refuses rather than truncates. With outLen 100, a 99-character
    // text fits with its terminator, while a 100-character text fails.
    if (text.size() >= static_cast<size_t>(outLen)) {
        setError("output buffer too small");
        return -1;
    }
    // The copy of text.size() + 1 bytes includes the terminator from c_str.
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

}  // namespace

extern "C" {

int zn_api_version(void) { return API_VERSION_MAX; }

const char* zn_build_info(void) {
    // Built on the first call; when memory runs out then, "" now and a later call tries again.
    return guardedCall(
        [] {
            // The string is a function-local static, so the returned pointer stays valid for the
            // rest of the program. If its initializer throws, initialization counts as unfinished
            // and is tried again on the next call.
            static const std::string info =
                "Veltrane " + std::to_string(VELTRANE_VERSION_MAJOR) + "." + std::to_string(VELTRANE_VERSION_MINOR) +
                "." + std::to_string(VELTRANE_VERSION_PATCH) + " (cpu, " + std::to_string(defaultWorkerCount()) +
                " threads)";
            return info.c_str();
        },
        "");
}

const char* zn_last_error(void) { return lastError().c_str(); }

// The -1 failure value makes an out-of-memory error look to the caller like any other failed
// check, with the message available through zn_last_error.
int zn_check_seed(const zn_params* params, const char* seed) {
    return guardedCall([&] { return checkSeed(params, seed); }, -1);
}

int zn_predict_start(const zn_params* params, const char* seed, char* out, int outLen) {
    return guardedCall([&] { return predictStart(params, seed, out, outLen); }, -1);
}

int zn_describe_seed(const zn_params* params, const char* seed, int antes, int shopItems, int packs, char* out,
                     int outLen) {
    return guardedCall([&] { return describeSeed(params, seed, antes, shopItems, packs, out, outLen); }, -1);
}

}  // extern "C"
