// The steps of filter compilation, shared between the compiler's source files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filter_programs/filter_program.h"

constexpr int32_t MAX_CONDITIONS = 64;

// Splits one line at white space and decodes each word's %XX escapes.
std::vector<std::string> filterWords(const std::string& line);

// Reads the decoded words of one condition line into `out`. Returns the
// message without its line prefix, or an empty text when the line is accepted.
std::string parseLine(const std::vector<std::string>& words, Condition& out, const GameData& data);

// Reads every line of a filter text into the program's conditions and
// assumptions, and the line number of each condition into `lines`. Returns
// the error text of the first line that fails, or an empty text.
std::string readFilterText(const std::string& text, FilterProgram& program,
                           std::vector<int64_t>& lines);

// Numbers the Souls of soul conditions, orders the conditions and builds the
// per-ante plan, checking conditions against each other. Needs resolve to have
// run. Returns the first failure's message, or an empty text.
std::string orderAndPlan(FilterProgram& program, const std::vector<int64_t>& lines);
