/*
 * Splits a sound file into a header and blocks, and puts received ones together again. Expect
 * registers a name with the peer it was asked of, OnHeader opens a scratch file for it, OnBlock
 * fills in blocks in whatever order they come, and once none is left the scratch file is moved to
 * its real name. Transfers share one table keyed by lower-cased name, and those that fail or are
 * given up leave it through Drop, which also removes the scratch file.
 */
#include "match/protocol/SoundTransfer.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Files.h"
#include "platform/SafeFile.h"
#include "robots/Bot.h"
#include "robots/BotComponent.h"

// ---------------------------------------------------------------- folder

namespace {

std::string DataName(const std::string& name) { return "sounds\\" + name; }

// Spellings that differ only in case give one key, so they count as the same transfer.
std::string Key(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = static_cast<char>(platform::Cp1251ToLower(static_cast<unsigned char>(c)));
  return key;
}

constexpr const char* kScratchEnd = ".part";

}  // namespace

bool SoundFolder::Has(const std::string& name) const {
  return IsSafeSoundName(name) && platform::IsRegularFile(ReadPath(name));
}

std::string SoundFolder::ReadPath(const std::string& name) const {
  return IsSafeSoundName(name) ? platform::ResolveDataPath(root_, DataName(name)) : std::string();
}

// An unsafe name gives an empty path, on which OnHeader drops the transfer.
std::string SoundFolder::WritePath(const std::string& name) const {
  return IsSafeSoundName(name) ? platform::NativeWritePath(root_, DataName(name)) : std::string();
}

std::string SoundFolder::Path() const { return platform::NativeWritePath(root_, "sounds"); }

std::string SoundFolder::MakeFolder() const {
  const std::string folder = Path();
  platform::MakeFolder(folder);  // a folder that cannot be made fails the file's creation
  return folder;
}

// The bytes are emptied first, so a failed read leaves no earlier content behind.
bool SoundFolder::Read(const std::string& name, std::vector<uint8_t>& bytes) const {
  bytes.clear();
  std::string text;
  if (platform::ReadWholeFile(ReadPath(name), static_cast<size_t>(kMaxSoundFileBytes), text) != platform::FileRead::kOk) return false;
  bytes.assign(text.begin(), text.end());
  return true;
}

// Names keep the order of first use. They are compared exactly here, so spellings that differ in
// case both stay.
std::vector<std::string> SoundNamesOf(const Bot& bot) {
  std::vector<std::string> names;
  for (int i = 0; i < bot.ComponentCount(); ++i) {
    const BotComponent* c = bot.Component(i);
    if (!c) continue;
    for (const ComponentSound& s : c->sounds) {
      if (IsSafeSoundName(s.file) && std::find(names.begin(), names.end(), s.file) == names.end())
        names.push_back(s.file);
    }
  }
  return names;
}

SoundFileMessages SplitSoundFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  SoundFileMessages out;
  const int32_t size = static_cast<int32_t>(std::min<size_t>(bytes.size(), kMaxSoundFileBytes));
  // A file of two and a half blocks gives 3, and so does one of exactly two, whose last block is
  // all zeros. OnHeader counts the same way, so both must change together.
  const int32_t blocks = size / kSoundBlockBytes + 1;
  auto block = [&](int32_t index) {
    std::vector<uint8_t> data(kSoundBlockBytes, 0);
    const size_t from = static_cast<size_t>(index) * kSoundBlockBytes;
    if (from < static_cast<size_t>(size))
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                  std::min<size_t>(kSoundBlockBytes, static_cast<size_t>(size) - from), data.begin());
    return data;
  };
  // The header carries block 0, so the loop starts at 1.
  out.header = {name, size, kSoundBlockBytes, block(0)};
  for (int32_t i = 1; i < blocks; ++i) out.blocks.push_back({name, i, block(i)});
  // The closing block has an index one past the last and no data; OnBlock ignores it.
  out.blocks.push_back({name, blocks, {}});
  return out;
}

// ---------------------------------------------------------------- receiving

BlockFileWriter::BlockFileWriter(SoundFolder folder, Log log) : folder_(std::move(folder)), log_(std::move(log)) {}

BlockFileWriter::~BlockFileWriter() { DropAll(); }

// The process id keeps programs sharing a folder apart and lets the sweep find the owner: "a.wav"
// in process 812 becomes "a.wav.812.part".
std::string BlockFileWriter::ScratchPath(const std::string& target) {
  return target + "." + std::to_string(::getpid()) + kScratchEnd;
}

void BlockFileWriter::Say(const std::string& text) const {
  if (log_) log_(text);
}

BlockFileWriter::Entries::iterator BlockFileWriter::Find(const std::string& name) { return entries_.find(Key(name)); }

bool BlockFileWriter::IsPending(const std::string& name) const { return entries_.count(Key(name)) != 0; }

// Must come before the peer's header, which is ignored otherwise. A name already pending is
// refused even when another peer is asked. The first accepted call also sweeps the folder, before
// this writer has scratch files of its own.
bool BlockFileWriter::Expect(NetPlayerId peer, const std::string& name) {
  if (!IsSafeSoundName(name) || IsPending(name)) return false;
  if (!swept_) RemoveStaleScratchFiles();
  Entry entry;
  entry.peer = peer;
  entry.name = name;
  entries_.emplace(Key(name), std::move(entry));
  return true;
}

void BlockFileWriter::Forget(const std::string& name) {
  if (auto it = Find(name); it != entries_.end()) Drop(it, "");
}

void BlockFileWriter::OnHeader(NetPlayerId from, const SoundHeaderMessage& header) {
  auto it = Find(header.name);
  // Only what was asked of this very peer, and only once.
  if (it == entries_.end() || it->second.peer != from || it->second.file) return;
  Entry& e = it->second;
  if (header.size == 0) {
    Drop(it, "");  // the peer has no such file either
    return;
  }
  // Checked before the sizes are used: the block size is a divisor below, and the size decides how
  // long the received table gets.
  if (header.size < 0 || header.size > kMaxSoundFileBytes || header.blockSize != kSoundBlockBytes) {
    Drop(it, "its size or block size is out of range");
    return;
  }
  e.target = folder_.WritePath(e.name);
  if (e.target.empty()) {
    Drop(it, "it has no place in the sounds folder");
    return;
  }
  folder_.MakeFolder();
  e.scratch = ScratchPath(e.target);
  e.file = std::make_unique<safefile::Writer>();
  if (!e.file->Create(e.scratch, 0666, false)) {
    // The error is read before the writer holding it is destroyed. With the scratch path emptied,
    // Drop removes nothing at a path where this transfer created no file.
    const int error = e.file->Error();
    e.file.reset();
    e.scratch.clear();
    Drop(it, std::strerror(error));
    return;
  }
  e.size = header.size;
  e.blockSize = header.blockSize;
  const size_t blocks = static_cast<size_t>(e.size / e.blockSize) + 1;
  e.received.assign(blocks, 0);
  e.left = blocks;
  if (!WriteBlock(e, 0, header.data)) return Drop(it, "a block was short or could not be written");
  CloseIfComplete(it);
}

void BlockFileWriter::OnBlock(NetPlayerId from, const SoundBlockMessage& block) {
  auto it = Find(block.name);
  // A block that comes before its header finds no open file and is ignored, not kept for later.
  if (it == entries_.end() || it->second.peer != from || !it->second.file) return;
  Entry& e = it->second;
  // The data-less block after the last, and anything else outside the file.
  if (block.index < 0 || static_cast<size_t>(block.index) >= e.received.size()) return;
  if (!WriteBlock(e, block.index, block.data)) return Drop(it, "a block was short or could not be written");
  CloseIfComplete(it);
}

// A block that came before is accepted without writing, so left goes down once per block. With
// size 2500 and blocks of 1000, block 2 starts at 2000 and has length 500; the padding after it is
// not written. With size 3000, block 3 has length 0 and writes nothing, yet must arrive for the
// file to complete.
bool BlockFileWriter::WriteBlock(Entry& e, int32_t index, const std::vector<uint8_t>& data) {
  uint8_t& done = e.received[static_cast<size_t>(index)];
  if (done) return true;
  const int64_t offset = static_cast<int64_t>(index) * e.blockSize;
  const int64_t length = std::min<int64_t>(e.blockSize, e.size - offset);
  // A block shorter than the part of the file it stands for is refused.
  if (length > 0 && data.size() < static_cast<size_t>(length)) return false;
  if (length > 0 && !e.file->PutAt(static_cast<uint64_t>(offset),
                                   std::string_view(reinterpret_cast<const char*>(data.data()),
                                                    static_cast<size_t>(length))))
    return false;
  done = 1;
  --e.left;
  return true;
}

// Finish comes before the move, so the real name never shows a partly received file. A file of a
// single block gets here straight from OnHeader.
void BlockFileWriter::CloseIfComplete(Entries::iterator it) {
  Entry& e = it->second;
  if (e.left != 0) return;
  const bool written = e.file->Finish();
  e.file.reset();
  if (!written) return Drop(it, "it could not be written");
  // A file of that name that appeared meanwhile (another program in the same
  // folder, the player) is kept: it is the one the robot finds either way.
  if (folder_.Has(e.name) || !platform::MoveIfAbsent(e.scratch, e.target)) {
    // Also reached when the move itself fails; the transfer then ends without a log line.
    platform::RemoveFile(e.scratch);
  } else {
    safefile::SyncFolder(safefile::FolderOf(e.target));
  }
  entries_.erase(it);
}

// Erases the entry, so callers must not touch the iterator or their Entry reference afterwards. An
// empty reason drops it silently.
void BlockFileWriter::Drop(Entries::iterator it, const std::string& why) {
  Entry& e = it->second;
  e.file.reset();
  if (!e.scratch.empty()) platform::RemoveFile(e.scratch);
  if (!why.empty()) Say("Sound file " + e.name + " was not received: " + why);
  entries_.erase(it);
}

void BlockFileWriter::DropPeer(NetPlayerId peer) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Taken before Drop, which invalidates the current iterator.
    auto next = std::next(it);
    if (it->second.peer == peer) Drop(it, "");
    it = next;
  }
}

void BlockFileWriter::DropAll() {
  while (!entries_.empty()) Drop(entries_.begin(), "");
}

// Scratch files of programs that were stopped mid-transfer: "<name>.<pid>.part"
// whose process is gone. Those of running programs are theirs.
void BlockFileWriter::RemoveStaleScratchFiles() {
  // Set before the folder is read, so the sweep runs once per writer whatever it finds.
  swept_ = true;
  const std::string folder = folder_.Path();
  for (const platform::FolderEntry& entry : platform::ReadFolder(folder)) {
    const std::string& name = entry.name;
    const size_t tail = std::strlen(kScratchEnd);
    if (name.size() <= tail || name.compare(name.size() - tail, tail, kScratchEnd) != 0) continue;
    const std::string stem = name.substr(0, name.size() - tail);
    const size_t dot = stem.rfind('.');
    const std::string digits = dot == std::string::npos ? std::string() : stem.substr(dot + 1);
    // At most nine digits are accepted, so stol cannot overflow and the value fits a pid_t.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 sends nothing and only tests whether the process exists. Only ESRCH proves it gone;
    // a failure such as EPERM means it runs under another user, so its file stays. Zero is
    // excluded because kill would take it as the caller's own process group.
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    platform::RemoveFile((folder.empty() ? std::string() : folder + "/") + name);
  }
}
