// Sound files received from a peer that sends anything: a run of 8-byte
// steps (expect a name, a header, a block, the peer leaves) from the fuzzer's
// bytes, against a sounds folder of this process's own. Nothing may appear
// outside the sounds folder, a file under a sound's name must be whole (the
// size of a header that was sent, every byte the sender's), and no scratch
// file may outlive the transfers.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "match/protocol/SoundTransfer.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

const char* const kNames[] = {"a.wav", "A.WAV", "b.wav", "../a.wav", "a.wav.part", "/tmp/a.wav", "c d.wav", "x.cfg"};
constexpr NetPlayerId kPeers[] = {7, 9};

// Every sender's byte at an offset of a file: the same for every sender, so
// that a finished file can be checked without knowing which one sent it.
uint8_t Byte(size_t offset) { return static_cast<uint8_t>(offset * 31 + offset / 450); }

std::vector<uint8_t> Data(int32_t index, size_t length) {
  std::vector<uint8_t> data(length);
  for (size_t k = 0; k < length; ++k) data[k] = Byte(static_cast<size_t>(index) * kSoundBlockBytes + k);
  return data;
}

// Kept to the end of the process (never destroyed), so that the exit
// handler can remove it.
const std::string& Root() {
  static const std::string* root = [] {
    // In memory when the machine has it: every finished file is synced.
    const char* tmp = std::getenv("TMPDIR");
    std::error_code error;
    const std::string base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm"
                             : tmp && *tmp                                    ? tmp
                                                                              : "/tmp";
    auto* r = new std::string(base + "/bw_fuzz_sounds_" + std::to_string(getpid()));
    std::filesystem::create_directories(*r);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Root(), ignored);
    });
    return r;
  }();
  return *root;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int32_t Int(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string& root = Root();
  std::map<std::string, std::set<int32_t>> sizesSent;  // by name in lower case
  {
    BlockFileWriter writer{SoundFolder(root)};
    for (size_t at = 0; at + 8 <= size; at += 8) {
      const uint8_t* s = bytes + at;
      const std::string name = kNames[s[1] % std::size(kNames)];
      const NetPlayerId peer = kPeers[s[2] & 1];
      const int32_t value = (s[0] & 0x80) ? Int(s + 3) : Int(s + 3) % 4000;
      const size_t length = s[7] < 200 ? kSoundBlockBytes : s[7];
      switch (s[0] % 4) {
        case 0: writer.Expect(peer, name); break;
        case 1: {
          const int32_t blockSize = (s[0] & 0x40) ? static_cast<int8_t>(s[7]) * 20 : kSoundBlockBytes;
          sizesSent[Lower(name)].insert(value);
          writer.OnHeader(peer, {name, value, blockSize, Data(0, length)});
          break;
        }
        case 2: writer.OnBlock(peer, {name, value, Data(value, length)}); break;
        case 3: writer.DropPeer(peer); break;
      }
    }
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
      if (item.is_directory()) {
        Require(item.path() == std::filesystem::path(root) / "sounds");
        continue;
      }
      Require(item.path().parent_path() == std::filesystem::path(root) / "sounds");
      const std::string file = item.path().filename().string();
      if (file.size() > 5 && file.compare(file.size() - 5, 5, ".part") == 0) continue;
      const auto sent = sizesSent.find(Lower(file));
      Require(sent != sizesSent.end() && sent->second.count(static_cast<int32_t>(item.file_size())));
      FILE* f = std::fopen(item.path().c_str(), "rb");
      Require(f != nullptr);
      size_t offset = 0;
      for (int c; (c = std::fgetc(f)) != EOF; ++offset) Require(static_cast<uint8_t>(c) == Byte(offset));
      std::fclose(f);
    }
  }
  // The writer is gone, and its scratch files with it.
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    const std::string file = item.path().filename().string();
    Require(item.is_directory() || file.size() < 5 || file.compare(file.size() - 5, 5, ".part") != 0);
  }
  std::filesystem::remove_all(std::filesystem::path(root) / "sounds");
  return 0;
}
