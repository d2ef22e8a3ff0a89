// Result codes of the session transport. They keep the numbers of the
// classic game-networking API, because the multiplayer screens show their
// texts and compare some of them.
#pragma once
#include <cstdint>

namespace platform::net {

constexpr int32_t kOk = 0;
constexpr int32_t kNotImplemented = static_cast<int32_t>(0x80004001);
constexpr int32_t kGenericFailure = static_cast<int32_t>(0x80004005);
constexpr int32_t kInvalidParams = static_cast<int32_t>(0x80070057);
constexpr int32_t kAlreadyInitialized = static_cast<int32_t>(0x88770005);
constexpr int32_t kAccessDenied = static_cast<int32_t>(0x8877000A);
constexpr int32_t kBufferTooSmall = static_cast<int32_t>(0x8877001E);
constexpr int32_t kInvalidFlags = static_cast<int32_t>(0x88770078);
constexpr int32_t kInvalidObject = static_cast<int32_t>(0x88770082);
constexpr int32_t kInvalidPlayer = static_cast<int32_t>(0x88770096);
constexpr int32_t kNoConnection = static_cast<int32_t>(0x887700AA);
constexpr int32_t kNoMessages = static_cast<int32_t>(0x887700BE);
constexpr int32_t kNoSessions = static_cast<int32_t>(0x887700DC);
constexpr int32_t kTimedOut = static_cast<int32_t>(0x887700F0);
constexpr int32_t kUnavailable = static_cast<int32_t>(0x887700FA);
constexpr int32_t kUninitialized = static_cast<int32_t>(0x88770140);

// Player ids every machine of a session agrees on.
constexpr uint32_t kAllPlayers = 0;
constexpr uint32_t kServerPlayer = 1;
constexpr uint32_t kNoPlayer = 0xFFFFFFFFu;

// Player flags as the transport reports them.
constexpr uint32_t kPlayerLocal = 0x8;
constexpr uint32_t kPlayerRemote = 0x10;
constexpr uint32_t kPlayerServer = 0x100;
// A player of the host's own machine (its server player included); only the
// host sets it, so a member can tell the host's player from the others.
constexpr uint32_t kPlayerOnHost = 0x200;

// Session flags that close a session to newcomers.
constexpr uint32_t kSessionNewPlayersDisabled = 0x1;
constexpr uint32_t kSessionJoinDisabled = 0x20;

}  // namespace platform::net
