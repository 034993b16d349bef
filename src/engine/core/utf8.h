// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF):
// JSON files hold only such text.
#pragma once

#include <string_view>

namespace sw {

bool is_utf8(std::string_view text);

}  // namespace sw
