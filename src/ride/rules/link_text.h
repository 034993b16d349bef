// Bytes as the text of a web address's fragment: base64url without padding, which needs no
// escaping anywhere in an address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sw {

std::string to_link_text(std::string_view bytes);

// The bytes, or nothing when the text holds a character base64url has not (or a lone one at the
// end, which no bytes make).
std::optional<std::string> from_link_text(std::string_view text);

}  // namespace sw
