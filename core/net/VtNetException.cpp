/*
 * Turns a result code into its wording. The exception's text and the text of a code that was
 * merely returned come from the same switch, so they cannot differ.
 */
#include "core/net/VtNetException.h"

#include <cstdio>

#include "platform/net/NetResult.h"

namespace pn = platform::net;

std::string VtNetException::Text() const { return NetFailureText(code_); }

std::string NetFailureText(int32_t code) {
  switch (code) {
    case pn::kNotImplemented: return "Not implemented";
    case pn::kGenericFailure: return "Generic fail";
    case pn::kInvalidParams: return "Invalid parameters";
    case pn::kAlreadyInitialized: return "Already initialized";
    case pn::kAccessDenied: return "Access denied";
    case pn::kBufferTooSmall: return "Buffer too small";
    case pn::kInvalidFlags: return "Invalid flags";
    case pn::kInvalidObject: return "Bad DirectPlay Pointer";
    case pn::kInvalidPlayer: return "Invalid player";
    case pn::kNoConnection: return "No connection";
    case pn::kNoSessions: return "No sessions available";
    case pn::kTimedOut: return "Timed out";
    case pn::kUnavailable: return "Unavailable";
    case pn::kUninitialized: return "No session";
    default: break;
  }
  // An unlisted code is shown in hex. The cast prints a negative code as its 32-bit pattern, so an
  // unlisted -2 ends in "fffffffe"; eight digits and the terminator fit the buffer.
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
  return std::string("Unknown error: ") + hex;
}
