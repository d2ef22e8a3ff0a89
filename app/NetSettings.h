// Where the game's network sessions meet, for tests and for several programs
// on one machine:
//   BRAWLWORKS_NET="port=N,game=N,search=ADDRESS[;ADDRESS...]"
// port: the discovery port hosts answer on and searches ask at (default
// 28760; 0 lets a host take any free one, for tests); game: the port a host accepts players on (default 28761, any free
// one when taken; 0 for any); search: the IPv4 addresses a search without a
// typed host asks (default: every local network's broadcast address), e.g.
// the loopback broadcast 127.255.255.255 or 127.0.0.1. Every key is optional.
#pragma once
#include <string>

#include "platform/net/SessionTransport.h"

// The options the text asks for on top of the defaults; false, with the
// reason and the defaults left alone, when the text is not such a list.
[[nodiscard]] bool ParseNetSettings(const std::string& text, platform::net::TransportOptions& options, std::string& why);

// The game's options: the defaults, changed by BRAWLWORKS_NET when it is set
// (a value that cannot be read is said on the standard error and ignored).
platform::net::TransportOptions GameNetOptions();
