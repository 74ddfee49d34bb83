// Numbers of the game-data text, read and written as in the classic "C" locale
// whatever number locale the host process or the calling thread has set.
#pragma once

#include <string>

// True when the whole text is a finite number as the C locale's strtod reads
// it (leading white space, a sign, decimal or hexadecimal digits with "." as
// the point, an exponent); out gets the value. Infinity and NaN are refused.
bool parseClassicNumber(const std::string& text, double& out);

// The text printf's "%.17g" makes of x in the C locale.
std::string formatClassicNumber(double x);
