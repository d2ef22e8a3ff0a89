// Stand-in until the session transport is built: never open.
#include "core/net/NetSession.h"

#include <cstdio>

std::string VtNetException::Text() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(code_));
  return buf;
}

NetSession::NetSession() = default;

NetSession::~NetSession() { delete handler_; }

void NetSession::SetEventHandler(NetEventHandler* handler) {
  if (handler_ != handler) delete handler_;
  handler_ = handler;
}

void NetSession::Shutdown() {}
bool NetSession::IsOpen() const { return false; }

void NetSession::GetSessionInfo(NetSessionInfo&) {
  // No session: the failure the transport reports for it.
  throw new VtNetException(static_cast<int32_t>(0x88770118));
}
