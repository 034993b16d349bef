// Decimal numbers to and from text, alike on every standard library the game is built with.
#pragma once

#include <charconv>
#include <string>

namespace sw {

// Reads a decimal number from the start of [first, last) as std::from_chars does (general
// format, no leading '+', "inf" and "nan" allowed): `ptr` is past what was read; on a value
// beyond the type's range `ec` is result_out_of_range and `out` is left alone.
std::from_chars_result number_from_chars(const char* first, const char* last, double& out);
std::from_chars_result number_from_chars(const char* first, const char* last, float& out);

// The shortest text that reads back as `v`, in the form of std::to_chars(v): 10 is "10",
// 2.5 is "2.5", 1e+20 is "1e+20".
std::string shortest_number_text(double v);

}  // namespace sw
