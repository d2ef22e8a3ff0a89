// The game messages' bytes, and what the dispatcher refuses: short, long,
// lying and out-of-range messages, and messages from a sender that may not
// send them. A refused message never reaches the handler.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "match/protocol/GameMessages.h"
#include "platform/Text.h"
#include "tests/match/protocol/MessageRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace prototest;

// Neither value compares as an ordinary number: every ordered comparison with NaN is false, so a
// range check written as "refuse if too large" would let it through. The refusal table sends NaN
// and infinity through positions, headings and trigger points for that reason.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Encodes with the real encoder and copies the result into a plain byte vector, which outlives the
// NetMessage and can be compared with == or handed to the decoder and the dispatcher as pointer
// and size.
Bytes Encoded(const WireMessage& m) {
  NetMessage n = EncodeGameMessage(m);
  return Bytes(n.Bytes(), n.Bytes() + n.Size());
}

// The match the dispatcher tests start from: player 7 drives 1001, 8 drives 1002 and 9 drives
// 1003. Players and robots must each be distinct, since a list that repeats either is refused as
// BadField. Tests below name these ids directly, so changing one here changes their expected
// outcomes.
StartPositionsMessage ThreeStarts() {
  return {{{7, 1001, Vector3(1, 0.5f, -2), 0.25f}, {8, 1002, Vector3(-3, 0.5f, 4), 3.5f}, {9, 1003, Vector3(0, 1, 0), 0}}};
}

// Checks three things for each message: the encoder gives exactly the listed bytes, the decoder
// accepts them, and encoding the decoded message gives them again.
TEST(GameMessagesTest, EveryTypeHasTheBytesOfItsLayout) {
  const Bytes block(kSoundBlockBytes, 0x5A);
  struct Case {
    WireMessage message;
    Bytes bytes;
  };
  // The first row is spelled out byte by byte: 1001 is 0x3E9, so its word is E9 03 00 00, low byte
  // first. The other rows use the Wire helper, so this row alone pins the byte order without
  // relying on it. The flag of a control message is stored inverted: false travels as 1 and true
  // as 0. The rotation 0, 0.6, 0, 0.8 already has length 1 (0.36 + 0.64), which lets its bytes
  // survive the round trip although the decoder normalizes rotations.
  const Case cases[] = {
      // Key down: the third word is "pressed", 1.
      {ControlMessage{1001, 17, false}, {0, 0, 0, 0, 0xE9, 0x03, 0, 0, 0x11, 0, 0, 0, 1, 0, 0, 0}},
      {ControlMessage{1001, 17, true}, Wire().I(0).I(1001).I(17).I(0)},
      {BotNameMessage{"Bob"}, Wire().I(1).S("Bob")},
      {AskBotNameMessage{}, Wire().I(2)},
      {BotPoseMessage{Vector3(1, 2, 3), Quaternion(0, 0.6f, 0, 0.8f)},
       Wire().I(3).F(1).F(2).F(3).F(0).F(0.6f).F(0).F(0.8f)},
      {DamageMessage{1002, 4, {5, 6, 7}}, Wire().I(4).I(1002).I(4).I(5).I(6).I(7)},
      {StartPositionsMessage{{{7, 1001, Vector3(1, 0.5f, -2), 0.25f}, {8, 1002, Vector3(-3, 0.5f, 4), 3.5f}}},
       Wire().I(5).I(2).I(7).I(1001).F(1).F(0.5f).F(-2).F(0.25f).I(8).I(1002).F(-3).F(0.5f).F(4).F(3.5f)},
      {HazardListMessage{{{0, 0x80}, {3, 0x4000}}}, Wire().I(6).I(2).I(0).I(0x80).I(3).I(0x4000)},
      {WinnerMessage{1003}, Wire().I(7).I(1003)},
      {WinnerAcceptedMessage{}, Wire().I(8)},
      {SoundRequestMessage{"axe.wav"}, Wire().I(9).S("axe.wav")},
      {SoundBlockMessage{"axe.wav", 3, block}, Wire().I(10).S("axe.wav").I(3).Raw(kSoundBlockBytes, 0x5A)},
      {SoundBlockMessage{"axe.wav", 3, {}}, Wire().I(10).S("axe.wav").I(3)},
      {SoundHeaderMessage{"axe.wav", 1000, kSoundBlockBytes, block},
       Wire().I(11).S("axe.wav").I(1000).I(450).Raw(kSoundBlockBytes, 0x5A)},
      {HazardTriggerMessage{1.5f, -2}, Wire().I(12).F(1.5f).F(-2)},
      {HostPoseOwnMessage{{Vector3(1, 2, 3), 0.5f}}, Wire().I(13).F(1).F(2).F(3).F(0.5f)},
      {HostPoseOtherMessage{{Vector3(4, 5, 6), -1}}, Wire().I(14).F(4).F(5).F(6).F(-1)},
      {ReadyMessage{}, Wire().I(15)},
  };
  // Indexed by type number, so that a type without a row in the table makes the test fail at the
  // end.
  bool seen[kNetGameMessageTypes] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(TypeOf(c.message));
    seen[TypeOf(c.message)] = true;
    const Bytes bytes = Encoded(c.message);
    EXPECT_EQ(c.bytes, bytes);
    // And back to the same message, and the same bytes.
    WireMessage back;
    // ASSERT rather than EXPECT, because the comparisons below mean nothing if the decoding
    // failed.
    ASSERT_EQ(GameMessageFault::None, DecodeGameMessage(bytes.data(), bytes.size(), back));
    // The index shows only that the same kind of message came back. Its fields are compared
    // through the bytes of the next line, where a value lost or swapped in decoding would show.
    EXPECT_EQ(c.message.index(), back.index());
    EXPECT_EQ(bytes, Encoded(back));
  }
  for (bool s : seen) EXPECT_TRUE(s);
}

// A rotation that is somewhat off unit length is accepted and scaled: w = 1.5 with x, y and z at 0
// comes back as 1. The scaling has limits, as the refusal table shows: lengths 0 and 5 are both
// BadField.
TEST(GameMessagesTest, APoseComesBackWithAUnitRotation) {
  const Bytes bytes = Wire().I(3).F(1).F(2).F(3).F(0).F(0).F(0).F(1.5f);
  WireMessage m;
  ASSERT_EQ(GameMessageFault::None, DecodeGameMessage(bytes.data(), bytes.size(), m));
  EXPECT_FLOAT_EQ(1.0f, std::get<BotPoseMessage>(m).orientation.w);
}

// Types 9, 10 and 11 carry a sound name, and the decoder must judge it in each of them exactly as
// IsSafeSoundName does.
TEST(GameMessagesTest, SoundMessagesCarryOnlyPlainSoundNames) {
  for (const bwtest::SoundNameCase& c : bwtest::SoundNameCases()) {
    // The names are code page 1251 bytes; the trace is turned into UTF-8 so that a failure prints
    // readably.
    SCOPED_TRACE(platform::Cp1251ToUtf8(platform::QuotedText(c.name)));
    EXPECT_EQ(IsSafeSoundName(c.name), c.plain);
    const GameMessageFault expected = c.plain ? GameMessageFault::None : GameMessageFault::BadField;
    // Apart from the name the three messages are well formed, so a BadField can come only from the
    // name. The header announces a file of 100 bytes and still carries a full block of 450.
    for (const Bytes& bytes : {Bytes(Wire().I(9).S(c.name)), Bytes(Wire().I(10).S(c.name).I(1).Raw(kSoundBlockBytes, 0)),
                               Bytes(Wire().I(11).S(c.name).I(100).I(450).Raw(kSoundBlockBytes, 0))}) {
      WireMessage m;
      EXPECT_EQ(expected, DecodeGameMessage(bytes.data(), bytes.size(), m));
    }
  }
  // A name on the wire is its bytes: code page 1251 letters come back as sent.
  const Bytes request = Encoded(SoundRequestMessage{"Ура!.wav"});
  WireMessage back;
  ASSERT_EQ(GameMessageFault::None, DecodeGameMessage(request.data(), request.size(), back));
  EXPECT_EQ("Ура!.wav", std::get<SoundRequestMessage>(back).name);
}

// The dispatcher with a match under way: the host's player 7 drives 1001,
// peers 8 and 9 drive 1002 and 1003.
class DispatchTest : public ::testing::Test {
 protected:
  // The robots are assigned by sending a real start positions message, the same way a match does
  // it. If that fails, the fatal assertion keeps the test body from running. The handler's record
  // of this message is cleared, so each test sees only the calls it causes itself.
  void SetUp() override {
    const Bytes starts = Encoded(ThreeStarts());
    ASSERT_EQ(DispatchOutcome::Handled, Dispatch(kNetServerPlayer, starts));
    recorder.calls.clear();
  }

  // Sends bytes as if they came from the given player. Only kHost is marked as the host's player;
  // kNetServerPlayer is not, so the two count as different senders with different rights.
  DispatchOutcome Dispatch(NetPlayerId from, const Bytes& bytes) {
    MessageOrigin origin;
    origin.sender = from;
    origin.hostPlayer = from == kHost;
    return dispatcher.Dispatch(origin, bytes.data(), bytes.size(), recorder);
  }

  // These must match the player ids in ThreeStarts.
  static constexpr NetPlayerId kHost = 7, kPeer = 8, kOther = 9;
  // Keeps state from one message to the next: who drives which robot, and how many messages were
  // refused. Each test gets a new fixture, so the count starts at 0.
  GameMessageDispatcher dispatcher;
  MessageRecorder recorder;
};

// Each row of a known type comes from a sender that may send that type. The outcome therefore
// tells what is wrong with the content and is never WrongSender.
TEST_F(DispatchTest, ShortLongLyingAndOutOfRangeMessagesAreRefusedUntouched) {
  const Bytes block(kSoundBlockBytes, 1);
  struct Case {
    const char* what;
    NetPlayerId from;
    Bytes bytes;
    DispatchOutcome expected;
  };
  using O = DispatchOutcome;
  // Which fault is reported depends on what fails first. A start entry takes 24 bytes: a count of
  // 2 with 24 bytes is Short and a count of 1 with 48 is Long, but a count of 4 with its full 96
  // bytes is BadField, as the count itself is out of range. A count of 2^31-1 with no entries is
  // BadField too, so the range is judged before the length. Sound blocks differ: a block of 449
  // bytes, or a header with no block, is BadField and not Short.
  const Case cases[] = {
      {"nothing", kPeer, {}, O::Short},
      {"part of a type word", kPeer, {0, 0, 0}, O::Short},
      {"type 16", kPeer, Wire().I(16), O::UnknownType},
      {"type -1", kPeer, Wire().I(-1), O::UnknownType},
      {"control cut short", kPeer, Wire().I(0).I(1002).I(17), O::Short},
      {"control with a word more", kPeer, Wire().I(0).I(1002).I(17).I(1).I(0), O::Long},
      {"control pressed 2", kPeer, Wire().I(0).I(1002).I(17).I(2), O::BadField},
      {"control action 289", kPeer, Wire().I(0).I(1002).I(289).I(1), O::BadField},
      {"control action -1", kPeer, Wire().I(0).I(1002).I(-1).I(1), O::BadField},
      {"ready with a byte more", kPeer, Bytes{15, 0, 0, 0, 0}, O::Long},
      {"name longer than its bytes", kPeer, Wire().I(1).I(0x7FFFFFFF).Raw(3, 'a'), O::Short},
      {"name of negative length", kPeer, Wire().I(1).I(-1), O::Short},
      {"name shorter than its bytes", kPeer, Wire().I(1).I(3).Raw(4, 'a'), O::Long},
      {"name of 256 bytes", kPeer, Wire().I(1).S(std::string(256, 'a')), O::BadField},
      {"name with a line break", kPeer, Wire().I(1).S("a\nb"), O::BadField},
      {"pose at NaN", kPeer, Wire().I(3).F(kNaN).F(0).F(0).F(0).F(0).F(0).F(1), O::BadField},
      {"pose at infinity", kPeer, Wire().I(3).F(0).F(kInf).F(0).F(0).F(0).F(0).F(1), O::BadField},
      {"pose far away", kPeer, Wire().I(3).F(0).F(0).F(2e5f).F(0).F(0).F(0).F(1), O::BadField},
      {"pose with a zero rotation", kPeer, Wire().I(3).F(0).F(0).F(0).F(0).F(0).F(0).F(0), O::BadField},
      {"pose with a long rotation", kPeer, Wire().I(3).F(0).F(0).F(0).F(0).F(0).F(0).F(5), O::BadField},
      {"pose cut short", kPeer, Wire().I(3).F(0).F(0).F(0).F(0).F(0).F(0), O::Short},
      {"damage that heals", kPeer, Wire().I(4).I(1002).I(1).I(-5).I(0).I(0), O::BadField},
      {"damage beyond the cap", kPeer, Wire().I(4).I(1002).I(1).I(0).I(kMaxDamagePerChannel + 1).I(0), O::BadField},
      {"damage to part -1", kPeer, Wire().I(4).I(1002).I(-1).I(1).I(1).I(1), O::BadField},
      {"damage to a part the robot lacks", kPeer, Wire().I(4).I(1002).I(10).I(1).I(1).I(1), O::BadField},
      {"starts with no entry", kNetServerPlayer, Wire().I(5).I(0), O::BadField},
      {"starts for four players", kNetServerPlayer, Wire().I(5).I(4).Raw(96, 0), O::BadField},
      {"starts counting more than they hold", kNetServerPlayer, Wire().I(5).I(2).Raw(24, 0), O::Short},
      {"starts counting fewer than they hold", kNetServerPlayer, Wire().I(5).I(1).Raw(48, 0), O::Long},
      {"starts counting 2^31-1", kNetServerPlayer, Wire().I(5).I(0x7FFFFFFF), O::BadField},
      {"starts giving one robot twice", kNetServerPlayer,
       Wire().I(5).I(2).I(7).I(1001).F(0).F(0).F(0).F(0).I(8).I(1001).F(0).F(0).F(0).F(0), O::BadField},
      {"starts giving one player twice", kNetServerPlayer,
       Wire().I(5).I(2).I(7).I(1001).F(0).F(0).F(0).F(0).I(7).I(1002).F(0).F(0).F(0).F(0), O::BadField},
      {"starts with a NaN heading", kNetServerPlayer, Wire().I(5).I(1).I(7).I(1001).F(0).F(0).F(0).F(kNaN), O::BadField},
      {"hazards counting -1", kNetServerPlayer, Wire().I(6).I(-1), O::BadField},
      {"hazards counting 65", kNetServerPlayer, Wire().I(6).I(65).Raw(65 * 8, 0), O::BadField},
      {"hazards counting more than they hold", kNetServerPlayer, Wire().I(6).I(3).I(0).I(0x80), O::Short},
      {"hazard on point 8 of 8", kNetServerPlayer, Wire().I(6).I(1).I(8).I(0x80), O::BadField},
      {"hazard on point -1", kNetServerPlayer, Wire().I(6).I(1).I(-1).I(0x80), O::BadField},
      {"sound request out of the folder", kPeer, Wire().I(9).S("../Brawlworks.cfg"), O::BadField},
      {"sound request not a sound", kPeer, Wire().I(9).S("player.bwp"), O::BadField},
      {"sound block -1", kPeer, Wire().I(10).S("a.wav").I(-1).Raw(kSoundBlockBytes, 0), O::BadField},
      {"sound block past any file", kPeer, Wire().I(10).S("a.wav").I(kMaxSoundBlockIndex + 1), O::BadField},
      {"sound block of 449 bytes", kPeer, Wire().I(10).S("a.wav").I(1).Raw(449, 0), O::BadField},
      {"sound header of 4 MiB and one", kPeer,
       Wire().I(11).S("a.wav").I(kMaxSoundFileBytes + 1).I(450).Raw(kSoundBlockBytes, 0), O::BadField},
      {"sound header of size -1", kPeer, Wire().I(11).S("a.wav").I(-1).I(450).Raw(kSoundBlockBytes, 0), O::BadField},
      {"sound header with blocks of 5000", kPeer, Wire().I(11).S("a.wav").I(100).I(5000).Raw(kSoundBlockBytes, 0),
       O::BadField},
      {"sound header without its block", kPeer, Wire().I(11).S("a.wav").I(100).I(450), O::BadField},
      {"sound header into another folder", kPeer, Wire().I(11).S("..\\x.wav").I(100).I(450).Raw(450, 0), O::BadField},
      {"trigger at NaN", kNetServerPlayer, Wire().I(12).F(kNaN).F(0), O::BadField},
      {"host pose at infinity", kHost, Wire().I(13).F(0).F(0).F(0).F(-kInf), O::BadField},
      {"host pose cut short", kHost, Wire().I(14).F(0).F(0).F(0), O::Short},
  };
  for (const Case& c : cases) {
    // Compares the outcomes by name, so a failure prints words instead of enum numbers.
    EXPECT_STREQ(DispatchOutcomeName(c.expected), DispatchOutcomeName(Dispatch(c.from, c.bytes))) << c.what;
  }
  EXPECT_TRUE(recorder.calls.empty());
  // Each row counts once, whatever the kind of refusal; the message handled in SetUp adds nothing.
  EXPECT_EQ(std::size(cases), dispatcher.Refused());
  // The robots are still those of the last good start positions.
  EXPECT_EQ(1002, dispatcher.RobotOf(kPeer));
}

// The same bytes are sent by different players, so that a different outcome can come only from the
// sender.
TEST_F(DispatchTest, EachSenderMaySendOnlyItsOwn) {
  const Bytes control = Encoded(ControlMessage{1002, 17, false});
  const Bytes damageOwn = Encoded(DamageMessage{1002, 1, {1, 2, 3}});
  // 1003 is driven by player 9. A player may report damage only to its own robot, and being the
  // host gives no exception.
  const Bytes damageOther = Encoded(DamageMessage{1003, 1, {1, 2, 3}});
  const Bytes starts = Encoded(ThreeStarts());
  const Bytes hazards = Encoded(HazardListMessage{{{1, 0x200}}});
  const Bytes trigger = Encoded(HazardTriggerMessage{1, 2});
  const Bytes hostOwn = Encoded(HostPoseOwnMessage{{Vector3(1, 0, 1), 1}});
  const Bytes hostOther = Encoded(HostPoseOtherMessage{{Vector3(2, 0, 2), 2}});
  const Bytes winner = Encoded(WinnerMessage{1003});
  const Bytes draw = Encoded(WinnerMessage{0});
  // 4242 is in no start position. Such a proposal is not refused: the handler is told of winner 0,
  // just as for a draw.
  const Bytes nobody = Encoded(WinnerMessage{4242});
  struct Case {
    const char* what;
    NetPlayerId from;
    // Points at one of the messages built above, which several rows share.
    const Bytes* bytes;
    DispatchOutcome expected;
    const char* call;  // what the handler is told, or nothing
  };
  using O = DispatchOutcome;
  // In the expected calls the number before the colon is the sender. Values are printed in
  // decimal, so the hazard 0x200 on point 1 reads "1:512". The start positions in this table are
  // all refused, so no row changes who drives which robot for the rows after it.
  const Case cases[] = {
      {"a peer's control", kPeer, &control, O::Handled, "8: control 1002 17 down"},
      // The robot moved is always the sender's, whatever id the message names.
      {"a peer's control naming another robot", kOther, &control, O::Handled, "9: control 1002 17 down"},
      {"control from the server player", kNetServerPlayer, &control, O::WrongSender, nullptr},
      {"damage to the sender's robot", kPeer, &damageOwn, O::Handled, "8: damage 1002 1 1,2,3"},
      {"damage to another's robot", kPeer, &damageOther, O::WrongSender, nullptr},
      {"damage to this program's robot from the host", kHost, &damageOther, O::WrongSender, nullptr},
      {"start positions from a peer", kPeer, &starts, O::WrongSender, nullptr},
      {"start positions from the host's player", kHost, &starts, O::WrongSender, nullptr},
      {"hazards from a peer", kPeer, &hazards, O::WrongSender, nullptr},
      {"hazards from the server", kNetServerPlayer, &hazards, O::Handled, "hazards 1:512"},
      {"a trigger from a peer", kOther, &trigger, O::WrongSender, nullptr},
      {"a trigger from the server", kNetServerPlayer, &trigger, O::Handled, "trigger 1,2"},
      {"the host's own pose from a peer", kPeer, &hostOwn, O::WrongSender, nullptr},
      {"the host's own pose", kHost, &hostOwn, O::Handled, "7: host pose 1,0,1/1"},
      {"this robot's pose from a peer", kOther, &hostOther, O::WrongSender, nullptr},
      {"this robot's pose from the server", kNetServerPlayer, &hostOther, O::WrongSender, nullptr},
      {"this robot's pose from the host", kHost, &hostOther, O::Handled, "my pose 2,0,2/2"},
      // Any robot of the match may be proposed as the winner, or none (a draw).
      {"another robot proposed as the winner", kPeer, &winner, O::Handled, "8: winner 1003"},
      {"a draw proposed", kOther, &draw, O::Handled, "9: winner 0"},
      {"a robot the match lacks proposed: no winner", kPeer, &nobody, O::Handled, "8: winner 0"},
  };
  for (const Case& c : cases) {
    // The recorder gathers calls across messages, so it is emptied for each row. The whole list is
    // then compared, which also catches a second, unexpected call.
    recorder.calls.clear();
    EXPECT_STREQ(DispatchOutcomeName(c.expected), DispatchOutcomeName(Dispatch(c.from, *c.bytes))) << c.what;
    EXPECT_EQ(c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}, recorder.calls) << c.what;
  }
}

// While hosting, hazard lists and triggers from the server player are ignored, though the same
// messages are handled when not hosting. Start positions still have to be taken, because the
// dispatcher learns from them who drives what.
TEST_F(DispatchTest, TheHostIgnoresItsOwnHazardsButTakesItsStartPositions) {
  dispatcher.SetHosting(true);
  EXPECT_EQ(DispatchOutcome::Ignored, Dispatch(kNetServerPlayer, Encoded(HazardListMessage{{{1, 0x200}}})));
  EXPECT_EQ(DispatchOutcome::Ignored, Dispatch(kNetServerPlayer, Encoded(HazardTriggerMessage{1, 2})));
  EXPECT_TRUE(recorder.calls.empty());
  // Ignored is not a refusal, so the count stays at 0.
  EXPECT_EQ(0u, dispatcher.Refused());
  // Moves player 8 from 1002 to 1005 and leaves player 9 out. The new list replaces the old one as
  // a whole instead of being merged into it.
  const StartPositionsMessage two{{{7, 1004, Vector3(), 0}, {8, 1005, Vector3(), 0}}};
  EXPECT_EQ(DispatchOutcome::Handled, Dispatch(kNetServerPlayer, Encoded(two)));
  // A new match: robots are what the last start positions say.
  EXPECT_EQ(1005, dispatcher.RobotOf(kPeer));
  EXPECT_FALSE(dispatcher.RobotOf(kOther));
  EXPECT_FALSE(dispatcher.IsMatchRobot(1003));
  // Player 9 drove 1003 until the new list arrived. With that entry gone it has no robot, so
  // damage to its former one is refused.
  EXPECT_EQ(DispatchOutcome::WrongSender, Dispatch(kOther, Encoded(DamageMessage{1003, 0, {1, 1, 1}})));
}

// An unknown hazard kind costs only its own entry, unlike a point out of range, which refuses the
// whole message. Here -1, 3 and 0x8000 drop out, while 0x80, 0x2000 and 0x4000 stay in their order
// and keep their point numbers.
TEST_F(DispatchTest, HazardsOfNoKindAreDroppedFromTheList) {
  const HazardListMessage list{{{0, 0x80}, {1, -1}, {2, 3}, {3, 0x2000}, {4, 0x8000}, {5, 0x4000}}};
  EXPECT_EQ(DispatchOutcome::Handled, Dispatch(kNetServerPlayer, Encoded(list)));
  EXPECT_EQ(std::vector<std::string>{"hazards 0:128 3:8192 5:16384"}, recorder.calls);
}

// Uses a dispatcher of its own instead of the fixture, whose SetUp would already have assigned the
// robots.
TEST(DispatchBeforeAMatchTest, DamageAndWinnersNeedTheHostsStartPositions) {
  GameMessageDispatcher dispatcher;
  MessageRecorder recorder;
  MessageOrigin peer{8, false};
  // Once player 8 drives 1002, its damage to that robot is handled, and so are its winner
  // proposals. What is missing here is the start positions.
  for (const WireMessage& m : {WireMessage(DamageMessage{1002, 0, {1, 1, 1}}), WireMessage(WinnerMessage{1002})}) {
    const Bytes b = Encoded(m);
    // Asks only that the message is not handled and leaves open which outcome is reported.
    EXPECT_NE(DispatchOutcome::Handled, dispatcher.Dispatch(peer, b.data(), b.size(), recorder));
  }
  EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
