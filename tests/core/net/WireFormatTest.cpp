// The transport's packets and discovery datagrams: what is sent decodes to
// the same thing, and anything malformed is refused.
#include <gtest/gtest.h>

#include "platform/net/WireFormat.h"

namespace {

using namespace platform::net;
using Bytes = std::vector<uint8_t>;

// Runs the codecs on one sample packet that has every field the tests need filled in, whatever its
// kind; the encoder takes what that kind carries. The round trip test encodes, decodes and encodes
// again. The refusal tests begin mostly with a good encoding and damage one thing: a byte, the
// length or a size limit. They write at fixed offsets, so they depend on the field order and on
// the lengths of the sample's names. A longer player name than "Bob", for example, would move the
// data count that two cases overwrite.
Packet SamplePacket(PacketKind kind) {
  Packet p;
  p.kind = kind;
  p.instance.fill(0x11);
  p.application.fill(0x22);
  // The literal is split because a hex escape takes in every hex digit after it: the A of "Arena"
  // would otherwise join \xFF. The name is 4 + 1 + 5 = 10 bytes, which the join answer case below
  // counts on.
  p.desc.name = "Game\xFF" "Arena";
  p.desc.maxPlayers = 3;
  p.desc.user[0] = 0x010203;
  p.players = {{2, 0x100, "ServerPlayer", {}}, {77, 0, "Bob", {1, 2, 3}}};
  p.player = {77, 0, "Bob", Bytes(3000, 0xAB)};
  p.result = static_cast<int32_t>(0x8877000A);
  p.token = 5;
  p.id = 77;
  p.from = 77;
  p.to = 0;
  p.payload = {7, 0, 0, 0};
  p.text = "hello";
  return p;
}

bool Decodes(const Bytes& b) {
  Packet p;
  return DecodePacket(b.data(), b.size(), p);
}

TEST(WireFormatTest, EveryPacketKindRoundTrips) {
  for (int k = 1; k <= 11; ++k) {
    const Packet sent = SamplePacket(static_cast<PacketKind>(k));
    const Bytes bytes = EncodePacket(sent);
    Packet got;
    ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), got)) << "kind " << k;
    // Bytes are compared, not fields, because a kind need not carry the whole sample, and what it
    // leaves out keeps its default in the decoded packet. The join answer below is also checked
    // field by field.
    EXPECT_EQ(EncodePacket(got), bytes) << "kind " << k;
  }
  Packet got;
  const Bytes join = EncodePacket(SamplePacket(PacketKind::JoinAccepted));
  ASSERT_TRUE(DecodePacket(join.data(), join.size(), got));
  ASSERT_EQ(2u, got.players.size());
  EXPECT_EQ("Bob", got.players[1].name);
  EXPECT_EQ((Bytes{1, 2, 3}), got.players[1].data);
  EXPECT_EQ(3u, got.desc.maxPlayers);
}

// Each case is a whole packet as a peer might send it.
TEST(WireFormatTest, MalformedPacketsAreRefused) {
  auto with = [](PacketKind kind, auto change) {
    Bytes b = EncodePacket(SamplePacket(kind));
    change(b);
    return b;
  };
  const Bytes chat = EncodePacket(SamplePacket(PacketKind::Chat));
  // In this packet 1 + 4 + 4 + 2 bytes and the name "Bob" come before the data count, hence byte
  // 14. The count is 3000, or 0x0BB8, low byte first: 0xB9 at byte 14 claims 3001, one more than
  // is there, and 0xFF at byte 17 sets its top byte. The data starts at byte 18, so a cut at 40
  // leaves 22 bytes of it.
  const Bytes created = EncodePacket(SamplePacket(PacketKind::PlayerCreated));
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"unknown kind 0", {0}},
      {"unknown kind 12", {12, 0, 0, 0, 0}},
      {"data without payload", {10, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"data cut in its header", {10, 1, 0, 0}},
      {"join request short", with(PacketKind::JoinRequest, [](Bytes& b) { b.pop_back(); })},
      {"join request long", with(PacketKind::JoinRequest, [](Bytes& b) { b.push_back(0); })},
      {"chat text count past the end", with(PacketKind::Chat, [](Bytes& b) { b[9] = 0xFF; })},
      {"chat text over the limit",
       [] {
         Packet p = SamplePacket(PacketKind::Chat);
         p.text.assign(kMaxChatBytes + 1, 'x');
         return EncodePacket(p);
       }()},
      {"chat with a trailing byte", [&] { Bytes b = chat; b.push_back(0); return b; }()},
      // The data count of 3000 sits at byte 14.
      {"player data count past the end", with(PacketKind::PlayerCreated, [](Bytes& b) { b[14] = 0xB9; })},
      {"player data count huge",
       with(PacketKind::PlayerCreated, [](Bytes& b) { b[17] = 0xFF; })},
      {"player record cut", [&] { return Bytes(created.begin(), created.begin() + 40); }()},
      {"join answer with too many players",
       with(PacketKind::JoinAccepted, [](Bytes& b) {
         // The player count follows the description (its name is 10 bytes).
         const size_t at = 1 + 4 + 16 + 16 + 4 + 4 + 16 + 2 + 10;
         // The sum above comes to 73, so bytes 73 and 74 turn the player count of 2 into 65535.
         b[at] = 0xFF;
         b[at + 1] = 0xFF;
       })},
      {"session name over the limit",
       [] {
         Packet p = SamplePacket(PacketKind::DescChanged);
         p.desc.name.assign(kMaxSessionNameBytes + 1, 'n');
         return EncodePacket(p);
       }()},
      {"refusal cut", {3, 1, 2}},
  };
  for (const auto& c : cases) EXPECT_FALSE(Decodes(c.bytes)) << c.what;
}

TEST(WireFormatTest, DiscoveryDatagrams) {
  DiscoveryQuery q{true, 0xDEADBEEF};
  Bytes query = EncodeQuery(q);
  DiscoveryQuery gotQ;
  ASSERT_TRUE(DecodeQuery(query.data(), query.size(), gotQ));
  EXPECT_TRUE(gotQ.availableOnly);
  EXPECT_EQ(0xDEADBEEFu, gotQ.nonce);

  DiscoveryReply r;
  r.nonce = 9;
  r.gamePort = 4000;
  r.desc.name = "abc";
  r.desc.currentPlayers = 2;
  const Bytes reply = EncodeReply(r);
  DiscoveryReply gotR;
  ASSERT_TRUE(DecodeReply(reply.data(), reply.size(), gotR));
  EXPECT_EQ(r.desc, gotR.desc);
  EXPECT_EQ(4000, gotR.gamePort);

  auto refusedQuery = [](Bytes b) {
    DiscoveryQuery x;
    return !DecodeQuery(b.data(), b.size(), x);
  };
  auto refusedReply = [](Bytes b) {
    DiscoveryReply x;
    return !DecodeReply(b.data(), b.size(), x);
  };
  Bytes badMagic = query;
  badMagic[0] = 'X';
  Bytes badFlags = query;
  // The flags byte follows the four bytes of magic.
  badFlags[4] = 7;
  EXPECT_TRUE(refusedQuery(badMagic));
  EXPECT_TRUE(refusedQuery(badFlags));
  EXPECT_TRUE(refusedQuery(Bytes(query.begin(), query.end() - 1)));
  EXPECT_TRUE(refusedQuery(reply));
  EXPECT_TRUE(refusedReply(query));
  EXPECT_TRUE(refusedReply(Bytes(reply.begin(), reply.end() - 1)));
  Bytes longer = reply;
  longer.push_back(0);
  EXPECT_TRUE(refusedReply(longer));
  Bytes lyingName = reply;
  // A reply ends with the name: two count bytes and "abc" make five. The count then claims 255
  // bytes where three follow.
  lyingName[lyingName.size() - 5] = 0xFF;  // the name's count
  EXPECT_TRUE(refusedReply(lyingName));
  Bytes noPort = reply;
  // The port sits after four bytes of magic and four of nonce. Port 0 is refused although the
  // length is right.
  noPort[8] = noPort[9] = 0;
  EXPECT_TRUE(refusedReply(noPort));
}

}  // namespace
