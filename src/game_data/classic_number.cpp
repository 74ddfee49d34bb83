// Locale-proof number text: the C library's strtod and printf follow the
// thread's LC_NUMERIC, which a host may have set to a comma-decimal locale.
// Changing the locale is no way out (setlocale is process-wide and racy, and a
// host thread's own locale is not ours to swap), and std::from_chars for doubles
// is missing from the targets' C++ libraries. So the syntax is checked here
// against the C locale's rules, and strtod and snprintf are left to do only the
// exact conversion, with the decimal point translated to and from the current
// locale's: that is the only locale-dependent part of either format.
#include "game_data/classic_number.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool isClassicSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isSign(char c) { return c == '+' || c == '-'; }

// Digits with at most one point among them; at least one digit. Sets point to
// the point's position when there is one.
const char* significand(const char* p, const char* end, bool hex, const char*& point) {
    std::size_t digits = 0;
    for (; p < end; ++p) {
        if (hex ? isHexDigit(*p) : isDigit(*p))
            ++digits;
        else if (*p == '.' && !point)
            point = p;
        else
            break;
    }
    return digits > 0 ? p : nullptr;
}

// Whether [begin, end) is, whole, a number of the C locale's strtod in decimal
// or hexadecimal form (its other forms, infinity and NaN, are not finite).
// Sets point to the decimal point's position, or null.
bool hasClassicNumberForm(const char* p, const char* end, const char*& point) {
    point = nullptr;
    while (p < end && isClassicSpace(*p)) ++p;
    if (p < end && isSign(*p)) ++p;
    const bool hex = end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (hex) p += 2;
    p = significand(p, end, hex, point);
    if (!p) return false;
    if (p < end && (hex ? (*p == 'p' || *p == 'P') : (*p == 'e' || *p == 'E'))) {
        ++p;
        if (p < end && isSign(*p)) ++p;
        if (p == end || !isDigit(*p)) return false;
        while (p < end && isDigit(*p)) ++p;
    }
    return p == end;
}

// The current locale's decimal point, as snprintf writes it. Read per call, on
// the calling thread: a host may give each thread a locale of its own.
std::string currentDecimalPoint() {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.1f", 0.5);  // "0" point "5"
    if (n < 3 || n >= static_cast<int>(sizeof buf)) return ".";
    return std::string(buf + 1, static_cast<std::size_t>(n) - 2);
}

bool finiteStrtod(const std::string& text, double& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end != begin + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool isPlainNumberChar(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isSign(c);
}

}  // namespace

bool parseClassicNumber(const std::string& text, double& out) {
    const char* begin = text.data();
    const char* point;
    if (!hasClassicNumberForm(begin, begin + text.size(), point)) return false;
    if (!point) return finiteStrtod(text, out);
    const std::string localPoint = currentDecimalPoint();
    if (localPoint == ".") return finiteStrtod(text, out);
    std::string local(begin, point);
    local += localPoint;
    local.append(point + 1, begin + text.size());
    return finiteStrtod(local, out);
}

std::string formatClassicNumber(double x) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.17g", x);
    if (n <= 0) return std::string();
    std::string text(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
    // Whatever stands between the digits is the locale's decimal point.
    const std::size_t from = static_cast<std::size_t>(
        std::find_if_not(text.begin(), text.end(), isPlainNumberChar) - text.begin());
    if (from == text.size()) return text;
    std::size_t to = from;
    while (to < text.size() && !isPlainNumberChar(text[to])) ++to;
    text.replace(from, to - from, 1, '.');
    return text;
}
