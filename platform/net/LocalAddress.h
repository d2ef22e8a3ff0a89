// This machine's address as the other players would type it.
#pragma once
#include <string>

namespace platform::net {

// The first IPv4 address of an interface that is up and not the loopback,
// in dotted decimal; "N/A" when there is none.
std::string LocalAddressText();

}  // namespace platform::net
