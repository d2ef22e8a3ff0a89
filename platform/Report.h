// What the programs say on standard error. Every such line goes through
// Report, so that each is written whole (lines of several threads never mix)
// and says who speaks.
#pragma once
#include <string_view>

namespace platform {

// Writes "<who>: <text>" and a line end (none is added when the text ends
// with one). who names the part of the program that speaks ("Network",
// "gatelume3", the file the line is about); with who empty, the text alone.
void Report(std::string_view who, std::string_view text);

}  // namespace platform
