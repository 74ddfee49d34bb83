// Seed texts, seed positions, the seed-space walk and the pseudohash cache.
#include "game_model/seed.h"


#include "game_model/stream_arithmetic.h"

// Codes 49..57 ("1".."9") give 0..8, 65..90 ("A".."Z") give 9..34.
const int32_t charSeeds[128] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, -1, -1, -1, -1, -1, -1,
    -1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

namespace {

// W(p) = (35^(8-p) - 1) / 34: the positions spanned by all seeds that end in
// the same last p characters and are longer than p.
constexpr long long SLOT_WEIGHT[SEED_MAX_LENGTH] = {
    66231629136LL, 1892332261LL, 54066636LL, 1544761LL, 44136LL, 1261LL, 36LL, 1LL};

// Each of the 35 last characters heads a subtree of W(0) positions, and together they cover every
// position: 35 * 66231629136 = 2318107019760.
static_assert(35 * SLOT_WEIGHT[0] == SEED_SPACE_SIZE, "the slot weights span the seed space");

}  // namespace

Seed::Seed() {
    for (int p = 0; p < SEED_MAX_LENGTH; ++p) chars[p] = -1;
    length = 0;
    clearAll();
}

// Characters are parsed into a scratch buffer, so a bad character returns with the seed still
// empty rather than half filled. For example, "12" gives chars {1, 0}.
Seed::Seed(std::string text) : Seed() {
    if (text.size() > SEED_MAX_LENGTH) return;
    int32_t parsed[SEED_MAX_LENGTH];
    int n = static_cast<int>(text.size());
    for (int j = 0; j < n; ++j) {
        parsed[n - 1 - j] = seedCharIndex(text[j]);
        if (parsed[n - 1 - j] < 0) return;
    }
    for (int p = 0; p < n; ++p) chars[p] = parsed[p];
    length = n;
}

Seed::Seed(long long position) : Seed() {
    // Position 0, a negative position or one above SEED_SPACE_SIZE leaves the empty seed.
    if (position <= 0 || position > SEED_SPACE_SIZE) return;
    long long r = position;
    for (int p = 0; p < SEED_MAX_LENGTH && r > 0; ++p) {
        // Each row peels off one character. Position 2 gives chars[0] = 1 / W(0) = 0 and r = 1,
        // then chars[1] = 0 and r = 0: the seed "11". Position 66231629137 gives "2".
        chars[p] = static_cast<int32_t>((r - 1) / SLOT_WEIGHT[p]);
        r = r - 1 - chars[p] * SLOT_WEIGHT[p];
        length = p + 1;
    }
}

long long Seed::getID() const {
    long long id = 0;
    // The inverse of the position constructor: "12" gives (1 * 66231629136 + 1) + (0 * 1892332261
    // + 1) = 66231629138, right after "2".
    for (int p = 0; p < length; ++p) id += chars[p] * SLOT_WEIGHT[p] + 1;
    return id;
}

std::string Seed::tostring() const {
    std::string s;
    for (int p = SEED_MAX_LENGTH - 1; p >= 0; --p)
        if (chars[p] != -1) s += seedChars[chars[p]];
    return s;
}

// Walks positions in order. A shorter seed is followed by itself with "1" in front. An 8-character
// seed steps its first character, and a first character at Z is dropped and carries into the next
// one. So "Z1111111" is followed by "2111111", and "ZZZZZZZZ" by the empty seed.
void Seed::next() {
    if (length < SEED_MAX_LENGTH) {
        // "1" put in front: row `length` held only -1.0 already.
        chars[length] = 0;
        ++length;
        return;
    }
    for (int p = SEED_MAX_LENGTH - 1;; --p) {
        // Only rows whose character changes or vanishes are cleared. Rows below p keep their
        // states, because cache[i][c] depends only on characters 0..i and on c.
        clearRow(p);
        if (chars[p] < SEED_ALPHABET - 1) {
            ++chars[p];
            return;
        }
        chars[p] = -1;
        --length;
        if (p == 0) return;
    }
}

void Seed::raiseFirst(int steps) {
    // A steps value of zero or less leaves the seed as it is.
    if (steps <= 0 || length != SEED_MAX_LENGTH || chars[7] + steps > SEED_ALPHABET - 1) {
        for (int i = 0; i < steps; ++i) next();  // not within one first character's run
        return;
    }
    clearRow(SEED_MAX_LENGTH - 1);
    chars[SEED_MAX_LENGTH - 1] += steps;
}

// Going through the position constructor clears the whole cache. The last position plus 1 wraps to
// 0, the empty seed, and plus 2 wraps to "1".
void Seed::next(int n) {
    *this = Seed((getID() + n) % (SEED_SPACE_SIZE + 1));
}

double Seed::extendFirst(int keyLength, int c, uint64_t bit) {
    filled_[length - 1] |= bit;
    // The first character sits at hashed position keyLength + 1 and continues row length - 2's
    // state in the same column.
    return cache[length - 1][c] = pseudostep(seedChars[chars[length - 1]], keyLength + 1, cache[length - 2][c]);
}

double Seed::pseudohashFilling(int keyLength) { return length == 0 ? 1.0 : statePast(keyLength, length - 1); }

double Seed::suffixPartFilling(int keyLength) { return length < 2 ? 1.0 : statePast(keyLength, length - 2); }

double Seed::statePast(int keyLength, int row) {
    const int L = length;
    // Column c is the full hashed length minus one. Row i's position, keyLength + L - i, equals c
    // + 1 - i, so a column entry stays valid across seed lengths while characters 0..i are
    // unchanged; next() relies on this.
    const int c = keyLength + L - 1;
    if (keyLength < 0 || c >= SEED_CACHE_COLUMNS) {
        // No cache column: the same steps, computed and not stored.
        double state = 1.0;
        for (int i = 0; i <= row; ++i) state = pseudostep(seedChars[chars[i]], keyLength + L - i, state);
        return state;
    }
    const uint64_t bit = uint64_t{1} << c;
    if (filled_[row] & bit) return cache[row][c];
    // Finds the nearest filled row below, so only the missing rows are computed. With none filled,
    // row 0 starts from state 1.0.
    int b = row - 1;
    while (b >= 0 && !(filled_[b] & bit)) --b;
    if (b < 0) {
        cache[0][c] = pseudostep(seedChars[chars[0]], keyLength + L, 1.0);
        filled_[0] |= bit;
        b = 0;
    }
    for (int i = b + 1; i <= row; ++i) {
        cache[i][c] = pseudostep(seedChars[chars[i]], keyLength + L - i, cache[i - 1][c]);
        filled_[i] |= bit;
    }
    return cache[row][c];
}

void Seed::clearRow(int p) {
    // Visits only the row's set bits, clearing each entry and then the mask.
    for (uint64_t left = filled_[p]; left != 0; left &= left - 1) cache[p][lowestSetBit(left)] = -1.0;
    filled_[p] = 0;
}

void Seed::clearAll() {
    for (int p = 0; p < SEED_MAX_LENGTH; ++p) {
        for (int c = 0; c < SEED_CACHE_COLUMNS; ++c) cache[p][c] = -1.0;
        filled_[p] = 0;
    }
}
