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

// Writes `v` with `decimals` digits after the point into [first, last) as
// std::to_chars(first, last, v, std::chars_format::fixed, decimals) does, which is printf's
// "%.*f": 2.25 with 1 is "2.2", -0.04 is "-0.0". A text that does not fit gives value_too_large.
std::to_chars_result fixed_to_chars(char* first, char* last, double v, int decimals);
// The same digit by digit from the number's exact binary value, as fixed_to_chars writes where
// the library has no floating-point to_chars (libc++ 14); through snprintf for what that cannot
// hold exactly (beyond 2^63, bits past 2^-64, more than 19 decimals, infinities and NaN).
std::to_chars_result fixed_to_chars_by_digits(char* first, char* last, double v, int decimals);
// The same through snprintf; only texts up to 400 characters.
std::to_chars_result fixed_to_chars_by_printf(char* first, char* last, double v, int decimals);

}  // namespace sw
