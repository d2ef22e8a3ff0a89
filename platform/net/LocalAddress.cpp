#include "platform/net/LocalAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace platform::net {

std::string LocalAddressText() {
  // The host name usually resolves to a loopback address on these systems,
  // which no other machine can reach: the interfaces are asked instead.
  std::string text = "N/A";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return text;
  for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
    if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET) continue;
    if (!(ifa->ifa_flags & IFF_UP) || (ifa->ifa_flags & IFF_LOOPBACK)) continue;
    char buffer[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, buffer, sizeof buffer)) {
      text = buffer;
      break;
    }
  }
  freeifaddrs(list);
  return text;
}

}  // namespace platform::net
