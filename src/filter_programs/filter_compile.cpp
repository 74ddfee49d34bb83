// FilterProgram::parse: compiles a filter text into an immutable program, stopping at the first failure.
#include "filter_programs/filter_steps.h"

std::unique_ptr<FilterProgram> FilterProgram::parse(const std::string& text, std::string& error,
                                                    std::shared_ptr<const GameData> data) {
    auto program = std::make_unique<FilterProgram>();
    program->data = data ? std::move(data) : GameData::vanilla();

    std::vector<int64_t> lines;
    std::string message = readFilterText(text, *program, lines);
    if (!message.empty()) {
        error = message;
        return nullptr;
    }

    // Every line is read first: "assume enhanced" anywhere changes the id lists.
    program->resolve();

    for (size_t i = 0; i < program->conditions.size(); ++i) {
        message = program->impossible(program->conditions[i]);
        if (!message.empty()) {
            error = "line " + std::to_string(lines[i]) + ": " + message;
            return nullptr;
        }
    }

    message = orderAndPlan(*program, lines);
    if (!message.empty()) {
        error = message;
        return nullptr;
    }
    return program;
}
