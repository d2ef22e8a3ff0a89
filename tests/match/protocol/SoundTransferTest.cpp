// Sound files received block by block: whole files appear under their names
// only once every block is in, whatever the order; hostile names, sizes,
// indexes and senders write nothing anywhere; a transfer cut off leaves no
// file behind. Then two programs' sessions on loopback exchange a real file.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "match/protocol/NetGame.h"
#include "match/protocol/SoundTransfer.h"
#include "platform/Text.h"
#include "tests/support/NetLoopback.h"
#include "tests/support/TestSupport.h"

namespace {

// kPeer is the peer that most files are asked of; kOther is a second source, or an intruder in a
// transfer that is not its own.
constexpr NetPlayerId kPeer = 7, kOther = 9;

// A linear congruential generator, so the same size and seed give the same bytes on every run, and
// different seeds tell two contents apart. The byte is taken from bits 16 to 23 because the lowest
// bits of such a generator repeat after very few steps. Unsigned overflow simply wraps.
std::vector<uint8_t> Noise(size_t size, uint32_t seed = 1) {
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  return bytes;
}

// Every file under a folder, as paths relative to it.
std::vector<std::string> Files(const std::string& root) {
  std::vector<std::string> out;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root))
    if (!item.is_directory()) out.push_back(std::filesystem::relative(item.path(), root).string());
  // Directory iteration has no fixed order; sorting lets the tests compare whole lists.
  std::sort(out.begin(), out.end());
  return out;
}

// Each test gets its own temporary folder and a writer that receives into it. The helpers look at
// the disk directly, so what they report does not depend on the writer's own account.
class SoundTransferTest : public ::testing::Test {
 protected:
  std::string Sound(const std::string& name) const { return dir_.File("sounds/" + name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Sound(name)); }
  std::vector<uint8_t> Read(const std::string& name) const {
    const std::string s = bwtest::ReadFileBytes(Sound(name));
    return {s.begin(), s.end()};
  }

  bwtest::TempDir dir_;
  std::vector<std::string> log_;
  // Declared last because it is built from the folder's path and its callback appends to log_; it
  // is also destroyed first, while both still exist.
  BlockFileWriter writer_{SoundFolder(dir_.Path()), [this](const std::string& t) { log_.push_back(t); }};
};

// The header carries the first 450 bytes and the blocks the rest. Before every block the test
// checks whether the file exists yet, which pins down the exact message that completes it.
TEST_F(SoundTransferTest, AFileAppearsWholeWithTheBlockThatCompletesIt) {
  struct Case {
    size_t size;
    int closingBlock;  // index into the blocks after the header; -1: the header
  };
  // 1,000 bytes: 450 + 450 + 100, closed by block 2; 900 bytes: closed by the
  // empty block 2. The data-less block after the last changes nothing.
  for (const Case c : {Case{1000, 1}, Case{900, 1}, Case{449, -1}, Case{450, 0}}) {
    SCOPED_TRACE(c.size);
    const std::vector<uint8_t> bytes = Noise(c.size, static_cast<uint32_t>(c.size));
    const std::string name = "f" + std::to_string(c.size) + ".wav";
    const SoundFileMessages m = SplitSoundFile(name, bytes);
    ASSERT_EQ(m.header.size, static_cast<int32_t>(c.size));
    // One block for each further 450 bytes begun or reached exactly, then an empty one. 1000 / 450
    // + 1 = 3 blocks of 100% known sizes: 450, 100 and 0 bytes; 449 bytes fit in the header and
    // leave just the empty block.
    ASSERT_EQ(m.blocks.size(), c.size / 450 + 1);
    EXPECT_TRUE(m.blocks.back().data.empty());
    ASSERT_TRUE(writer_.Expect(kPeer, name));
    writer_.OnHeader(kPeer, m.header);
    for (size_t i = 0; i < m.blocks.size(); ++i) {
      // For 1,000 bytes the closing index is 1, so the file must be absent before blocks 1 and 2
      // and present before block 3. With -1 it must be there before the first block, put there by
      // the header alone.
      EXPECT_EQ(Exists(name), static_cast<int>(i) > c.closingBlock) << "before block " << i + 1;
      writer_.OnBlock(kPeer, m.blocks[i]);
    }
    EXPECT_EQ(Read(name), bytes);
    EXPECT_FALSE(writer_.IsPending(name));
  }
  EXPECT_EQ(Files(dir_.Path()), (std::vector<std::string>{"sounds/f1000.wav", "sounds/f449.wav", "sounds/f450.wav",
                                                          "sounds/f900.wav"}));
  // A transfer that succeeds reports nothing through the callback.
  EXPECT_TRUE(log_.empty());
}

TEST_F(SoundTransferTest, BlocksOutOfOrderAndASecondHeader) {
  const std::vector<uint8_t> bytes = Noise(2000);
  SoundFileMessages m = SplitSoundFile("Saw.wav", bytes);
  ASSERT_TRUE(writer_.Expect(kPeer, "Saw.wav"));
  // Names are compared without regard to case, so this is the same file, already asked of kPeer.
  EXPECT_FALSE(writer_.Expect(kOther, "saw.WAV")) << "asked once, of one peer";
  writer_.OnHeader(kPeer, m.header);
  // Same name and size but other bytes: if the second header replaced the first, the comparison at
  // the end would fail.
  SoundHeaderMessage second = SplitSoundFile("Saw.wav", Noise(2000, 99)).header;
  writer_.OnHeader(kPeer, second);
  // 2,000 bytes make five blocks after the header, the last one empty. Reversed, the empty block
  // comes first and block 1 last, so the file may appear only after the final step of the loop.
  std::reverse(m.blocks.begin(), m.blocks.end());
  for (const SoundBlockMessage& b : m.blocks) {
    EXPECT_FALSE(Exists("Saw.wav"));
    writer_.OnBlock(kPeer, b);
    // On the last turn this repeat arrives after the file is complete, and must not disturb it
    // either.
    writer_.OnBlock(kPeer, b);  // a repeated block is harmless
  }
  EXPECT_EQ(Read("Saw.wav"), bytes);
}

// A name is kept as its bytes: the file on disk is its UTF-8 form, found
// again by the same name (in any case) whoever looks it up.
TEST_F(SoundTransferTest, EveryPlainNameTravelsAndNoOtherIsWritten) {
  std::vector<std::string> written;
  for (const bwtest::SoundNameCase& c : bwtest::SoundNameCases()) {
    const std::string shown = platform::Cp1251ToUtf8(platform::QuotedText(c.name));
    SCOPED_TRACE(shown);
    const std::vector<uint8_t> bytes = Noise(700, static_cast<uint32_t>(c.name.size()));
    // The header and blocks below are sent even when the name is refused here, so a refused name
    // is also shown to write nothing when its data arrives anyway.
    EXPECT_EQ(writer_.Expect(kPeer, c.name), c.plain);
    const SoundFileMessages m = SplitSoundFile(c.name, bytes);
    writer_.OnHeader(kPeer, m.header);
    for (const SoundBlockMessage& b : m.blocks) writer_.OnBlock(kPeer, b);
    const SoundFolder folder(dir_.Path());
    EXPECT_EQ(folder.Has(c.name), c.plain);
    if (!c.plain) continue;
    // Names are Windows-1251 bytes in the messages and UTF-8 on disk, so the expected path needs
    // the conversion.
    written.push_back("sounds/" + platform::Cp1251ToUtf8(c.name));
    std::vector<uint8_t> back;
    ASSERT_TRUE(folder.Read(c.name, back));
    EXPECT_EQ(back, bytes);
  }
  std::sort(written.begin(), written.end());
  // Comparing the whole folder also catches a refused name written under some other path.
  EXPECT_EQ(Files(dir_.Path()), written);
  EXPECT_TRUE(SoundFolder(dir_.Path()).Has("УРА!.WAV")) << "Cyrillic letters match in any case too";
}

TEST_F(SoundTransferTest, HostileNamesSizesIndexesAndSendersWriteNothing) {
  // Names: never asked, never written.
  const std::string hostileNames[] = {"../x.wav", "..\\x.wav", "/abs/x.wav", "a/b.wav", "a\\b.wav", "C:\\x.wav",
                                      "C:x.wav",  "x.cfg",     "x.wav.part", std::string(300, 'a') + ".wav",
                                      "x\x01.wav", "x\n.wav",  ".hidden.wav", "",        std::string("x\0.wav", 6)};
  // Each name is tried three ways: asked for, then sent as a header and as a block without a
  // request. The last name in the list is given its length explicitly, as its zero byte would
  // otherwise end it after "x".
  for (const std::string& name : hostileNames) {
    EXPECT_FALSE(writer_.Expect(kPeer, name)) << name;
    writer_.OnHeader(kPeer, {name, 10, 450, std::vector<uint8_t>(450, 1)});
    writer_.OnBlock(kPeer, {name, 0, std::vector<uint8_t>(450, 1)});
  }
  // Sizes and block sizes: the transfer is given up.
  struct Bad {
    int32_t size, blockSize;
  };
  for (const Bad b : {Bad{-1, 450}, Bad{INT32_MIN, 450}, Bad{INT32_MAX, 450}, Bad{kMaxSoundFileBytes + 1, 450},
                      Bad{1000, 0}, Bad{1000, -450}, Bad{1000, 1}, Bad{1000, 449}, Bad{1000, 2001}, Bad{1000, 5000}}) {
    SCOPED_TRACE(std::to_string(b.size) + "/" + std::to_string(b.blockSize));
    // Asking again for the same name succeeds only because the previous bad header ended its
    // transfer; one left pending would stop the loop here.
    ASSERT_TRUE(writer_.Expect(kPeer, "s.wav"));
    writer_.OnHeader(kPeer, {"s.wav", b.size, b.blockSize, std::vector<uint8_t>(450, 1)});
    EXPECT_FALSE(writer_.IsPending("s.wav"));
  }
  // A header never asked for, and one from another peer than the one asked.
  writer_.OnHeader(kPeer, SplitSoundFile("never.wav", Noise(100)).header);
  const std::vector<uint8_t> bytes = Noise(1000);
  const SoundFileMessages m = SplitSoundFile("ok.wav", bytes);
  ASSERT_TRUE(writer_.Expect(kPeer, "ok.wav"));
  // The wrong peer's header comes first and carries other bytes, so it would spoil the file if the
  // sender were not checked.
  writer_.OnHeader(kOther, SplitSoundFile("ok.wav", Noise(1000, 5)).header);
  writer_.OnHeader(kPeer, m.header);
  // Indexes outside the file, blocks from another peer, a block too short.
  for (int32_t index : {-1, 3, 4, 100000, INT32_MAX, INT32_MIN})
    writer_.OnBlock(kPeer, {"ok.wav", index, std::vector<uint8_t>(450, 0xEE)});
  // Index and length are valid for this file, so only the sender can be the reason to ignore it.
  writer_.OnBlock(kOther, {"ok.wav", 1, std::vector<uint8_t>(450, 0xEE)});
  // Stray blocks are ignored without ending the transfer, unlike a bad header, so the real blocks
  // can still complete it.
  EXPECT_TRUE(writer_.IsPending("ok.wav"));
  for (const SoundBlockMessage& b : m.blocks) writer_.OnBlock(kPeer, b);
  EXPECT_EQ(Read("ok.wav"), bytes);

  ASSERT_TRUE(writer_.Expect(kPeer, "short.wav"));
  // A 1,000-byte file in blocks of 450 needs 450 bytes in its header; with only 10 the transfer is
  // given up.
  writer_.OnHeader(kPeer, {"short.wav", 1000, 450, std::vector<uint8_t>(10, 1)});
  EXPECT_FALSE(writer_.IsPending("short.wav"));

  // Looks at the whole temporary folder, so leftover scratch files would show up too.
  EXPECT_EQ(Files(dir_.Path()), std::vector<std::string>{"sounds/ok.wav"});
  EXPECT_EQ(0u, writer_.PendingCount());
}

TEST_F(SoundTransferTest, ACutOffTransferLeavesNoFileAndAFileThatAppearedMeanwhileIsKept) {
  const SoundFileMessages a = SplitSoundFile("a.wav", Noise(3000)), b = SplitSoundFile("b.wav", Noise(3000, 2));
  ASSERT_TRUE(writer_.Expect(kPeer, "a.wav"));
  ASSERT_TRUE(writer_.Expect(kOther, "b.wav"));
  writer_.OnHeader(kPeer, a.header);
  writer_.OnBlock(kPeer, a.blocks[0]);
  writer_.OnHeader(kOther, b.header);
  // The header alone is enough to create a scratch file; b.wav has received no block yet.
  ASSERT_EQ(Files(dir_.Path()).size(), 2u) << "two scratch files";
  // Ends the transfers of this peer only, scratch file included.
  writer_.DropPeer(kPeer);
  EXPECT_FALSE(writer_.IsPending("a.wav"));
  // The other peer's file goes on; one of that name put there meanwhile wins.
  dir_.Write("sounds/b.wav", "mine");
  for (const SoundBlockMessage& m : b.blocks) writer_.OnBlock(kOther, m);
  // The received copy is discarded with its scratch file once complete, and the file already there
  // is left as it was.
  EXPECT_EQ(Files(dir_.Path()), std::vector<std::string>{"sounds/b.wav"});
  EXPECT_EQ(bwtest::ReadFileBytes(Sound("b.wav")), "mine");
  // Asked again once the peer is back, and the end of the session drops it.
  ASSERT_TRUE(writer_.Expect(kPeer, "a.wav"));
  writer_.OnHeader(kPeer, a.header);
  // Unlike DropPeer it takes no peer: every transfer still pending goes, with its scratch file.
  writer_.DropAll();
  EXPECT_EQ(Files(dir_.Path()), std::vector<std::string>{"sounds/b.wav"});
}

// A scratch file's name holds the process id of the program writing it, which is how leftovers are
// told from files still in use.
TEST_F(SoundTransferTest, ScratchFilesOfStoppedProgramsAreRemovedOfRunningOnesKept) {
  const std::string mine = BlockFileWriter::ScratchPath(Sound("a.wav"));
  dir_.Write("sounds/a.wav.999999999.part", "x");  // beyond any process id
  dir_.Write("sounds/a.wav.1.part", "x");          // init's: running
  // ScratchPath gives a full path, while Write takes one relative to the folder, so only the part
  // after the last slash is used.
  dir_.Write("sounds/" + mine.substr(mine.rfind('/') + 1), "x");
  // The writer was built before these files were written, so it is this request that clears the
  // leftover. It creates no scratch file itself, which keeps the count below at two.
  ASSERT_TRUE(writer_.Expect(kPeer, "c.wav"));
  const std::vector<std::string> files = Files(dir_.Path());
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(std::count(files.begin(), files.end(), "sounds/a.wav.999999999.part"), 0);
}

TEST(SoundServingTest, OnlyTheOwnRobotsSoundsAndEachOnceToAPeer) {
  // Declared before the game, which keeps a pointer to it.
  struct Problems : NetGameEvents {
    std::vector<std::string> texts;
    void OnNetworkProblem(const std::string& text) override { texts.push_back(text); }
  } problems;
  bwtest::TempDir dir;
  dir.Write("sounds/a.wav", "a");
  NetGame game;  // no session: every send that is tried is reported
  game.SetEvents(&problems);
  // The second name is on the robot's own list on purpose: being listed must not be enough to
  // serve a path outside the sounds folder.
  game.ShareSounds(SoundFolder(dir.Path()), [] { return std::vector<std::string>{"a.wav", "../x.wav"}; });
  const std::string refused = "A peer asked for a sound file that this program's robot does not use";
  const std::string tried = "Sending a game message: no such peer";
  game.SendSoundFile(5, "a.wav");
  game.SendSoundFile(5, "a.wav");
  game.SendSoundFile(6, "a.wav");
  game.SendSoundFile(5, "b.wav");
  game.SendSoundFile(5, "../x.wav");
  // Five requests give four reports. Peer 5's repeat of a.wav is dropped silently, even though the
  // first send failed; peer 6 has its own single turn; b.wav is not on the list, and "../x.wav" is
  // refused despite being on it.
  EXPECT_EQ(problems.texts, (std::vector<std::string>{tried, tried, refused, refused}));
}

// ---------------------------------------------------------------- loopback

struct Program {
  // Order matters here: the game is built from the session, and the session is destroyed before
  // the events, problems and folder that its handler uses.
  bwtest::TempDir folder;
  std::vector<std::string> problems;
  struct Events : NetGameEvents {
    // Holds a reference to the enclosing program, so a Program must stay where it was built.
    explicit Events(Program& p) : p(p) {}
    void OnNetworkProblem(const std::string& text) override { p.problems.push_back(text); }
    Program& p;
  } events{*this};
  std::unique_ptr<NetSession> session = std::make_unique<NetSession>(bwtest::QuickNetOptions(0));
  NetGame* game = new NetGame(session.get());

  explicit Program(std::vector<std::string> ownSounds) {
    game->SetEvents(&events);
    // The list is captured by value, since the constructor's parameter is gone by the time a peer
    // asks.
    game->ShareSounds(SoundFolder(folder.Path()), [ownSounds] { return ownSounds; });
    session->SetEventHandler(game);
  }
};

TEST(SoundTransferLoopbackTest, APeerFetchesItsMissingSoundsFromTheRobotsOwnProgram) {
  // Both names are on the host's list, but gone.wav is never written, so the host has to answer
  // for a file it lacks.
  Program host({"axe.wav", "gone.wav"});
  const std::vector<uint8_t> axe = Noise(20000, 3);
  // Stored with a capital letter and asked for in lower case, so serving it needs a lookup that
  // ignores case.
  host.folder.Write("sounds/Axe.wav", std::string(axe.begin(), axe.end()));
  host.folder.Write("sounds/secret.wav", "not for peers");
  host.folder.Write("Brawlworks.cfg", "not for peers");
  Program client({});
  client.folder.Write("sounds/have.wav", "here already");
  ASSERT_EQ(0, bwtest::HostGameOnLoopback(*host.session, "Host", {1}));
  // Joining waits for the host's answers, and both run on this one thread, so the host is polled
  // from inside the call.
  ASSERT_TRUE(bwtest::JoinGameOnLoopback(*client.session, host.session->Transport().DiscoveryPort(),
                                         [&] { host.session->Poll(); }, "Client", {}));
  auto poll = [&] {
    host.session->Poll();
    client.session->Poll();
  };
  ASSERT_TRUE(bwtest::PollUntil(poll, [&] { return client.game->CopyPeers().size() == 1; }));
  const NetMessageHandler& hostPeer = *client.game->CopyPeers()[0];

  // have.wav is already in the client's folder and the name with a path is not a plain one, so
  // neither is requested; the other three become pending.
  client.game->RequestMissingSounds(hostPeer, {"axe.wav", "have.wav", "gone.wav", "secret.wav", "../Brawlworks.cfg"});
  EXPECT_EQ(client.game->SoundFiles()->PendingCount(), 3u) << "axe, gone and secret";
  // Waits for one left, not none: secret.wav is never answered, so waiting for zero would run into
  // the timeout.
  ASSERT_TRUE(bwtest::PollUntil(poll, [&] { return client.game->SoundFiles()->PendingCount() <= 1; }));
  EXPECT_EQ(bwtest::ReadFileBytes(client.folder.File("sounds/axe.wav")), std::string(axe.begin(), axe.end()));
  // "gone.wav" came back as missing; "secret.wav" is not the host's robot's
  // and gets no answer at all.
  EXPECT_TRUE(client.game->SoundFiles()->IsPending("secret.wav"));
  // Just one report, for secret.wav; the missing gone.wav is answered without one.
  EXPECT_EQ(host.problems, std::vector<std::string>{"A peer asked for a sound file that this program's robot does not use"});
  EXPECT_EQ(Files(client.folder.Path()), (std::vector<std::string>{"sounds/axe.wav", "sounds/have.wav"}));

  // A transfer cut off by the host's leaving leaves nothing behind.
  ASSERT_TRUE(bwtest::PollUntil(poll, [&] { return host.game->CopyPeers().size() == 1; }));
  // The client takes a header only for a file it has asked for. The host's list lacks late.wav, so
  // the host sends nothing by itself, and the header sent by hand below stays without its blocks.
  client.game->RequestMissingSounds(hostPeer, {"late.wav"});
  host.game->SendSoundHeader(client.session->LocalPlayerId(), SplitSoundFile("late.wav", Noise(5000)).header);
  // Three files: axe.wav, have.wav and the scratch file of late.wav.
  ASSERT_TRUE(bwtest::PollUntil(poll, [&] { return Files(client.folder.Path()).size() == 3; })) << "its scratch file";
  host.session->Shutdown();
  ASSERT_TRUE(bwtest::PollUntil([&] { client.session->Poll(); }, [&] { return client.game->CopyPeers().empty(); }));
  // The host's leaving ends late.wav and also secret.wav, which had been pending since the first
  // request.
  EXPECT_EQ(client.game->SoundFiles()->PendingCount(), 0u);
  EXPECT_EQ(Files(client.folder.Path()), (std::vector<std::string>{"sounds/axe.wav", "sounds/have.wav"}));
}

}  // namespace
