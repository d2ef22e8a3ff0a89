#include "core/net/VtNetException.h"

#include <cstdio>

std::string VtNetException::Text() const {
  switch (static_cast<uint32_t>(code_)) {
    case 0x80004001: return "Not implemented";
    case 0x80004005: return "Generic fail";
    case 0x80070057: return "Invalid parameters";
    case 0x88770005: return "Already initialized";
    case 0x8877000A: return "Access denied";
    case 0x8877001E: return "Buffer too small";
    case 0x88770078: return "Invalid flags";
    case 0x88770082: return "Bad DirectPlay Pointer";
    case 0x88770096: return "Invalid player";
    case 0x887700AA: return "No connection";
    case 0x887700DC: return "No sessions available";
    case 0x887700F0: return "Timed out";
    case 0x887700FA: return "Unavailable";
    case 0x88770140: return "No session";
    default: break;
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code_));
  return std::string("Unknown error: ") + hex;
}
