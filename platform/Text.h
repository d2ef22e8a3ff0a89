// Code page 1251 <-> UTF-8, used only where text crosses to the operating
// system, and names quoted for a line of output.
#pragma once
#include <string>
#include <string_view>

namespace platform {

std::string Cp1251ToUtf8(std::string_view cp1251);
// Characters without a code page 1251 form become '?'.
std::string Utf8ToCp1251(std::string_view utf8);
// The bytes in double quotes, with '"' and '\' escaped by a backslash and
// control bytes written as \r, \n, \0 or \xNN, so that a name shown on a
// line cannot break it. The other bytes stay as they are.
std::string QuotedText(std::string_view bytes);

}  // namespace platform
