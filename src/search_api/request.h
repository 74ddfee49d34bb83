// Requests: the parameter record validated into a FilterConfig, the choice of
// game data, seed-text checks and the calling thread's last error.
#pragma once

#include <memory>
#include <string>

#include "filter_programs/filter_program.h"
#include "game_data/gamedata.h"
#include "game_model/items.h"
#include "veltrane.h"

constexpr int32_t API_VERSION_MAX = 4;

// The validated request: the fixed criteria of the older interface and the
// compiled program, shared rather than copied.
struct FilterConfig {
    Item tag = RETRY;
    Item voucher = RETRY;
    Item pack = RETRY;
    int32_t souls = 0;
    bool observatory = false;
    bool perkeo = false;
    bool buffoonCombo = false;
    bool directorsCutRetcon = false;
    bool turtleBean = false;
    bool burglar = false;
    std::shared_ptr<const FilterProgram> program;

    bool hasFixedCriteria() const {
        return tag != RETRY || voucher != RETRY || pack != RETRY || souls != 0 || observatory ||
               perkeo || buffoonCombo || directorsCutRetcon || turtleBean || burglar;
    }
};

// Replaces the calling thread's last error.
void setError(const std::string& message);
// The calling thread's last error ("" until its first failure).
const std::string& lastError();

// Validates the record into `config`; on false the last error says why and
// `config` is to be discarded.
bool buildConfig(const zn_params* params, FilterConfig& config);

// The game data of a request: the built-in tables, or from version 3 on its
// non-empty game-data text. False, with the reader's message as the last
// error, when the text is rejected. `params` must not be null.
bool gameData(const zn_params* params, std::shared_ptr<const GameData>& data);

// 1 to 8 bytes, each one of "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ".
bool validSeedText(const char* text);
