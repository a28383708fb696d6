// Base64 (RFC 4648, with padding), for binary data in text chunks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

std::string base64_encode(const uint8_t *data, std::size_t size);
// The bytes of a base64 text; line breaks and blanks are skipped. Nothing
// when the text holds another character or is cut short.
std::optional<std::vector<uint8_t>> base64_decode(std::string_view text);

} // namespace pc
