// The game's rule constants in one place: versions, draw thresholds, the redraw limit and key text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game_model/items.h"

// The game version every simulated run plays.
constexpr int64_t GAME_VERSION = 10103;
// From this version on: the fixed first Buffoon Pack, the current joker pools,
// the run-wide legendary stream and the sticker poll.
constexpr int64_t NEWER_RULES_VERSION = 10100;

// A soul draw above this gives The Soul (or Black Hole).
constexpr double SOUL_THRESHOLD = 0.997;
// A rarity draw above these gives Rare, else Uncommon, else Common.
constexpr double RARE_THRESHOLD = 0.95;
constexpr double UNCOMMON_THRESHOLD = 0.7;
// An edition draw above this gives Negative, whatever the vouchers.
constexpr double NEGATIVE_THRESHOLD = 0.997;
// Sticker polls: Eternal above its threshold, else Perishable above its own;
// Rental, on a poll of its own, above its threshold.
constexpr double ETERNAL_THRESHOLD = 0.7;
constexpr double PERISHABLE_THRESHOLD = 0.4;
constexpr double RENTAL_THRESHOLD = 0.7;
// With Omen Globe an Arcana card above this draw is a Spectral card.
constexpr double OMEN_GLOBE_THRESHOLD = 0.8;

// A refused uniform pick is drawn again on the stream key + REDRAW_SUFFIX + n,
// n = 2, 3, ... up to REDRAW_LIMIT.
constexpr int REDRAW_LIMIT = 1000;
constexpr char REDRAW_SUFFIX[] = "_resample";
constexpr size_t REDRAW_SUFFIX_LENGTH = sizeof REDRAW_SUFFIX - 1;

// Redraws 2 to LAST_READY_REDRAW have their keys made ahead, READY_REDRAWS of
// them; the fast paths join the keys of later redraws on the stack.
constexpr int LAST_READY_REDRAW = 9;
constexpr int READY_REDRAWS = LAST_READY_REDRAW - 1;

// The key of redraw n of a stream, n in decimal.
inline std::string redrawKey(const std::string& key, int n) { return key + REDRAW_SUFFIX + std::to_string(n); }

// The jokers a fresh run keeps locked only until it holds an enhanced card.
constexpr Item ENHANCED_CARD_JOKERS[] = {Golden_Ticket, Steel_Joker, Stone_Joker, Lucky_Cat, Glass_Joker};
