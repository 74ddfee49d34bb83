// Seeds: texts of 1 to 8 characters, their positions in the seed space, and the
// cached seed part of every stream's pseudohash.
#pragma once

#include <cstdint>
#include <string>

constexpr char seedChars[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int SEED_ALPHABET = 35;
constexpr int SEED_MAX_LENGTH = 8;
constexpr int SEED_CACHE_COLUMNS = 48;
constexpr long long SEED_SPACE_SIZE = 2318107019760LL;  // seeds of 1 to 8 characters

// Character index of each ASCII code in seedChars, -1 for every other code.
extern const int32_t charSeeds[128];

// Index of a byte in seedChars, or -1; safe for any byte value.
inline int32_t seedCharIndex(char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 128 ? charSeeds[u] : -1;
}

class Seed {
public:
    // The text back to front: chars[0] is the last character; -1 past length.
    int32_t chars[SEED_MAX_LENGTH];
    int32_t length;
    // cache[p][c]: pseudohash state after the last p+1 seed characters of a
    // hashed string of c+1 characters; -1.0 marks an entry not computed.
    double cache[SEED_MAX_LENGTH][SEED_CACHE_COLUMNS];

    Seed();
    // A text longer than 8 characters or with a character outside seedChars
    // gives the empty seed; the exported functions check texts before this.
    explicit Seed(std::string text);
    // Positions outside 1..SEED_SPACE_SIZE give the empty seed.
    explicit Seed(long long position);

    long long getID() const;
    std::string tostring() const;
    void next();
    void next(int n);
    // `steps` calls of next() on an 8-character seed whose first character
    // stays within the alphabet (chars[7] + steps <= 34): the consecutive
    // seeds that share the last seven characters, with row 7 cleared once.
    void raiseFirst(int steps);
    // The seed's part of the pseudohash of any key of this length + the text.
    double pseudohash(int keyLength) {
        const int c = keyLength + length - 1;
        // Inline: the entry is cached, or only the first character is new.
        if (length >= 2 && keyLength >= 0 && c < SEED_CACHE_COLUMNS) {
            const uint64_t bit = uint64_t{1} << c;
            if (filled_[length - 1] & bit) return cache[length - 1][c];
            if (filled_[length - 2] & bit) return extendFirst(keyLength, c, bit);
        }
        return pseudohashFilling(keyLength);
    }
    // For a seed of 2 or more characters: the state after all its characters
    // but the first, for a key of this length (pseudohash continues it with
    // the first character at position keyLength + 1); 1.0 for shorter seeds.
    // Cached like pseudohash, and inline when it is cached already.
    double suffixPart(int keyLength) {
        const int c = keyLength + length - 1;
        if (length >= 2 && keyLength >= 0 && c < SEED_CACHE_COLUMNS && (filled_[length - 2] & (uint64_t{1} << c)))
            return cache[length - 2][c];
        return suffixPartFilling(keyLength);
    }

private:
    double extendFirst(int keyLength, int c, uint64_t bit);
    double pseudohashFilling(int keyLength);
    double suffixPartFilling(int keyLength);
    // The state after characters 0..row of the text (the last row + 1), for
    // keys of this length; cached where the column exists.
    double statePast(int keyLength, int row);
    void clearRow(int p);
    void clearAll();

    // Bit c of row p: cache[p][c] holds a state, so that clearing a row
    // touches only the entries a walk filled.
    uint64_t filled_[SEED_MAX_LENGTH];
    static_assert(SEED_CACHE_COLUMNS <= 64, "one bit per column");
};
