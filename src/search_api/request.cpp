// Request validation, the seed-text check and the per-thread last error.
#include "search_api/request.h"

#include <cstring>

#include "game_model/seed.h"

#include <cstddef>
#include <cstdint>

// The record's layout is part of the interface the host speaks.
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(zn_params) == 104, "zn_params is 104 bytes on 64-bit targets");
// The host reads the record by these byte offsets, so reordering a field or changing its type
// stops the build on 64-bit targets instead of letting the two sides disagree.
static_assert(offsetof(zn_params, apiVersion) == 0, "");
static_assert(offsetof(zn_params, seed) == 8, "");
static_assert(offsetof(zn_params, threads) == 16, "");
static_assert(offsetof(zn_params, tag) == 24, "");
static_assert(offsetof(zn_params, voucher) == 32, "");
static_assert(offsetof(zn_params, pack) == 40, "");
static_assert(offsetof(zn_params, souls) == 48, "");
static_assert(offsetof(zn_params, observatory) == 52, "");
static_assert(offsetof(zn_params, perkeo) == 56, "");
static_assert(offsetof(zn_params, buffoonCombo) == 60, "");
static_assert(offsetof(zn_params, directorsCutRetcon) == 64, "");
static_assert(offsetof(zn_params, turtleBean) == 68, "");
static_assert(offsetof(zn_params, burglar) == 72, "");
static_assert(offsetof(zn_params, ignoredText) == 80, "");
static_assert(offsetof(zn_params, filterText) == 88, "");
static_assert(offsetof(zn_params, gameDataText) == 96, "");
#endif

namespace {

// Each thread's last failure; worker threads never touch it.
thread_local std::string g_lastError;

// A null text becomes "", so a std::string is never built from a null pointer; whether "" names an
// item is left to itemFromKey.
const char* textOrEmpty(const char* text) { return text ? text : ""; }

// `out` is overwritten even on failure; the message names the field and the text, e.g. tag
// "tag_foo" gives "unknown tag 'tag_foo'".
bool readItem(const char* text, Item& out, const char* what) {
    std::string name = textOrEmpty(text);
    bool ok = false;
    out = itemFromKey(name, ok);
    if (!ok) {
        setError(std::string("unknown ") + what + " '" + name + "'");
        return false;
    }
    return true;
}

}  // namespace

// The store is thread_local, so a failure on one calling thread never replaces another thread's
// message.
void setError(const std::string& message) { g_lastError = message; }

const std::string& lastError() { return g_lastError; }

// Null, empty or longer than SEED_MAX_LENGTH fails before any character is looked at; then every
// character must have a non-negative seedCharIndex.
bool validSeedText(const char* text) {
    if (!text) return false;
    size_t length = std::strlen(text);
    if (length < 1 || length > SEED_MAX_LENGTH) return false;
    for (size_t i = 0; i < length; ++i)
        if (seedCharIndex(text[i]) < 0) return false;
    return true;
}

// `data` starts as the built-in tables, so versions below 3, a null text or an empty text all
// succeed with them; a rejected text leaves `data` null and the reader's message unprefixed.
bool gameData(const zn_params* params, std::shared_ptr<const GameData>& data) {
    data = GameData::vanilla();
    if (params->apiVersion >= 3 && params->gameDataText && params->gameDataText[0] != '\0') {
        std::string error;
        data = GameData::parse(params->gameDataText, error);
        if (!data) {
            setError(error);
            return false;
        }
    }
    return true;
}

bool buildConfig(const zn_params* params, FilterConfig& config) {
    if (!params) {
        setError("params is NULL");
        return false;
    }
    // For example apiVersion 5 gives "API version mismatch: mod sent 5, library supports 1 to 4";
    // version 0 is rejected the same way.
    if (params->apiVersion < 1 || params->apiVersion > API_VERSION_MAX) {
        setError("API version mismatch: mod sent " + std::to_string(params->apiVersion) +
                 ", library supports 1 to " + std::to_string(API_VERSION_MAX));
        return false;
    }
    // The first unknown item stops the build, so `config` can be left partly filled, which is why
    // a false result means discarding it.
    if (!readItem(params->tag, config.tag, "tag")) return false;
    if (!readItem(params->voucher, config.voucher, "voucher")) return false;
    if (!readItem(params->pack, config.pack, "pack")) return false;
    // A negative count is clamped: -3 becomes 0 and asks nothing, 2 stays 2.
    config.souls = params->souls > 0 ? params->souls : 0;
    // Any non-zero value, not just 1, turns a flag on.
    config.observatory = params->observatory != 0;
    config.perkeo = params->perkeo != 0;
    config.buffoonCombo = params->buffoonCombo != 0;
    config.directorsCutRetcon = params->directorsCutRetcon != 0;
    config.turtleBean = params->turtleBean != 0;
    config.burglar = params->burglar != 0;

    std::shared_ptr<const GameData> data;
    // Game data is resolved even without filter text, so a bad game-data text fails the request
    // from version 3 on.
    if (!gameData(params, data)) return false;
    // Filter text is read only from version 2; a version-1 record is judged on the fixed criteria
    // alone.
    if (params->apiVersion >= 2 && params->filterText && params->filterText[0] != '\0') {
        std::string error;
        std::unique_ptr<FilterProgram> program = FilterProgram::parse(params->filterText, error, data);
        if (!program) {
            // The parser's message gets the "custom filter, " prefix, unlike a game-data error.
            setError("custom filter, " + error);
            return false;
        }
        // A text of only assumptions, comments or blank lines asks nothing.
        if (!program->conditions.empty()) config.program = std::move(program);
    }
    return true;
}
