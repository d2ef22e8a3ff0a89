// Several game messages travel in one packet. Each goes with a 16-bit
// little-endian count of its bytes in front, so every message is read from
// its own bytes: a reader that stops early, a message it does not know or
// one that lies about a length never puts the rest of the packet out of step.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The longest message a packet can carry.
constexpr size_t kNetMaxFrameBytes = 0xFFFF;

// Appends the count and the bytes; false, appending nothing, for an empty
// message or one longer than kNetMaxFrameBytes.
bool AppendNetFrame(std::vector<uint8_t>& packet, const uint8_t* bytes, size_t size);

// Hands each message of the packet to visit, in order, at most maxFrames of
// them. Stops at a count that runs past the end of the packet (the rest
// cannot be told apart) and when visit returns false. Empty messages are
// skipped but count against maxFrames. Returns the number of messages seen.
size_t ForEachNetFrame(const uint8_t* packet, size_t size, size_t maxFrames,
                       const std::function<bool(const uint8_t* bytes, size_t size)>& visit);
