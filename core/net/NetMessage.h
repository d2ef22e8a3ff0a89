// The byte buffer every network message of the game is built and read in:
// little-endian 32-bit integers, single bytes and strings (a 32-bit count,
// then the bytes), with one position shared by writing and reading.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class NetMessage {
 public:
  // An empty message, positioned at its start.
  NetMessage() = default;
  // A received message, positioned at its first byte.
  NetMessage(const uint8_t* bytes, size_t size);
  virtual ~NetMessage() = default;

  // Writes store at the position, advance it and end the message there, so
  // a message is exactly what was written since the last rewind.
  NetMessage& WriteInt(int32_t value);
  NetMessage& WriteByte(uint8_t value);
  NetMessage& WriteString(const std::string& text);
  // The 32 bits of the float, written as an integer.
  NetMessage& WriteFloat(float value);

  // Reads never pass the end of the bytes. A read that does not fit (a
  // truncated field, a string count that is negative or longer than what is
  // left) yields 0 or an empty text, moves the position to the end and marks
  // the message as failed; so do all later reads.
  NetMessage& ReadInt(int32_t& value);
  NetMessage& ReadByte(uint8_t& value);
  NetMessage& ReadString(std::string& text);
  NetMessage& ReadFloat(float& value);

  // Position 0; the contents stay. Clears the failure.
  void Rewind();

  const uint8_t* Bytes() const { return bytes_.data(); }
  size_t Size() const { return bytes_.size(); }
  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }
  bool Failed() const { return failed_; }

 private:
  void Write(const void* data, size_t n);
  bool Read(void* out, size_t n);

  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  bool failed_ = false;
};
