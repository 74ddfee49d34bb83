// The older one-call search: zarnith blocks until its search ends.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include "veltrane.h"

namespace {

// Souls truncated toward zero; NaN and values past the int32 range (which the
// older interface never sent) are clamped rather than converted undefined.
int32_t soulsFrom(double souls) {
    if (std::isnan(souls)) return 0;
    if (souls >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (souls <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(souls);
}

}  // namespace

extern "C" {

char* zarnith(const char* seed, const char* voucher, const char* pack, const char* tag, double souls,
              bool observatory, bool perkeo, bool buffoonCombo, bool directorsCutRetcon, bool turtleBean,
              bool burglar, const char* ignoredText) {
    zn_params params{};
    params.apiVersion = 4;
    params.seed = seed;
    params.threads = 0;
    params.tag = tag;
    params.voucher = voucher;
    params.pack = pack;
    params.souls = soulsFrom(souls);
    params.observatory = observatory ? 1 : 0;
    params.perkeo = perkeo ? 1 : 0;
    params.buffoonCombo = buffoonCombo ? 1 : 0;
    params.directorsCutRetcon = directorsCutRetcon ? 1 : 0;
    params.turtleBean = turtleBean ? 1 : 0;
    params.burglar = burglar ? 1 : 0;
    params.ignoredText = ignoredText;
    params.filterText = nullptr;
    params.gameDataText = nullptr;

    char found[9] = {};
    if (zn_job* job = zn_search_start(&params)) {
        while (zn_search_poll(job, found, nullptr) == ZN_RUNNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        zn_search_free(job);
    }
    const size_t length = std::strlen(found);
    char* result = static_cast<char*>(std::malloc(length + 1));
    if (result) std::memcpy(result, found, length + 1);
    return result;
}

void free_result(char* result) { std::free(result); }

}  // extern "C"
