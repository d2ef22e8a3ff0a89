// Sound files that robots name, fetched from the peer whose robot needs them.
// The asker writes each file's blocks, in any order, into a scratch file
// beside the target and renames it to the sound's name only when every block
// has arrived, so that no partial sound is ever found under its own name.
// Only names this program asked a given peer for are written, and only
// plain sound names (IsSafeSoundName) with sizes within kMaxSoundFileBytes.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/net/NetPlayer.h"
#include "match/protocol/GameMessages.h"
#include "platform/SafeFile.h"

class Bot;

// The "sounds" folder of a program folder ("" is the current folder); names
// are matched without regard to case, as the sound loader matches them.
class SoundFolder {
 public:
  explicit SoundFolder(std::string programFolder = "") : root_(std::move(programFolder)) {}
  // A regular file of that plain sound name is there.
  bool Has(const std::string& name) const;
  // Where the file of that name is read from (empty when missing) and where
  // a received one is written to.
  std::string ReadPath(const std::string& name) const;
  std::string WritePath(const std::string& name) const;
  // The folder itself, and the same made when it is missing.
  std::string Path() const;
  std::string MakeFolder() const;
  // The file's bytes: false when it is missing, unreadable, not a plain
  // sound name or larger than kMaxSoundFileBytes.
  [[nodiscard]] bool Read(const std::string& name, std::vector<uint8_t>& bytes) const;

 private:
  std::string root_;
};

// The distinct plain sound names of a robot's parts, in order of the parts.
std::vector<std::string> SoundNamesOf(const Bot& bot);

// The header and blocks that carry a file of these bytes (none: the sender
// lacks the file, size 0): the header with block 0, blocks 1 to size / 450,
// then a block without data after the last. Bytes past the end are zeros.
struct SoundFileMessages {
  SoundHeaderMessage header;
  std::vector<SoundBlockMessage> blocks;
};
SoundFileMessages SplitSoundFile(const std::string& name, const std::vector<uint8_t>& bytes);

// The files being received, one entry per name, for one session: every entry
// names the peer it was asked of. A file whose peer leaves, or whose session
// ends, is dropped with its scratch file.
class BlockFileWriter {
 public:
  using Log = std::function<void(const std::string&)>;
  explicit BlockFileWriter(SoundFolder folder, Log log = {});
  ~BlockFileWriter();
  BlockFileWriter(const BlockFileWriter&) = delete;
  BlockFileWriter& operator=(const BlockFileWriter&) = delete;

  // A request for name is about to go to peer: true when it should go, false
  // for a name that is not plain or is asked of some peer already.
  bool Expect(NetPlayerId peer, const std::string& name);
  // The request could not be sent after all.
  void Forget(const std::string& name);
  // A header from `from`: taken only for a name asked of that peer and not
  // begun yet, with a size within kMaxSoundFileBytes and a block size of
  // kSoundBlockBytes; size 0 means the peer has no such file. Block 0 is
  // written from its data.
  void OnHeader(NetPlayerId from, const SoundHeaderMessage& header);
  // A block from the peer the file was asked of, within the file's blocks;
  // anything else writes nothing.
  void OnBlock(NetPlayerId from, const SoundBlockMessage& block);
  // Drops every file asked of that peer, or every file.
  void DropPeer(NetPlayerId peer);
  void DropAll();

  bool IsPending(const std::string& name) const;
  size_t PendingCount() const { return entries_.size(); }
  // The scratch file a name is received into by this process.
  static std::string ScratchPath(const std::string& target);

 private:
  struct Entry {
    NetPlayerId peer = kNetNoPlayer;
    std::string name;  // as asked
    std::string target;
    std::string scratch;
    std::unique_ptr<safefile::Writer> file;  // none until the header
    int32_t size = 0;
    int32_t blockSize = 0;
    std::vector<uint8_t> received;  // one flag per block
    size_t left = 0;               // blocks not yet written
  };
  using Entries = std::map<std::string, Entry>;

  Entries::iterator Find(const std::string& name);
  bool WriteBlock(Entry& entry, int32_t index, const std::vector<uint8_t>& data);
  // Closes the entry's file and moves it to its name once every block is in.
  void CloseIfComplete(Entries::iterator it);
  void Drop(Entries::iterator it, const std::string& why);
  void RemoveStaleScratchFiles();
  void Say(const std::string& text) const;

  SoundFolder folder_;
  Log log_;
  Entries entries_;  // by the name in lower case
  bool swept_ = false;
};
