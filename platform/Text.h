// Code page 1251 <-> UTF-8, used only where text crosses to the operating system.
#pragma once
#include <string>
#include <string_view>

namespace platform {

std::string Cp1251ToUtf8(std::string_view cp1251);
// Characters without a code page 1251 form become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace platform
