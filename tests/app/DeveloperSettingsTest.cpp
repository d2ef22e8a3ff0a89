// What tests and developers hand the game from outside: where its network
// sessions meet, a fight's scripted control actions and the window's place.
#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "app/MatchScript.h"
#include "app/NetSettings.h"

namespace {

// The second text is parsed into the options the first one filled, which shows that parsing
// changes only what is named. It also accepts a trailing comma and port 0.
TEST(NetSettings, ReadsPortsAndSearchAddressesAndRefusesAnythingElseWhole) {
  platform::net::TransportOptions o;
  std::string why;
  ASSERT_TRUE(ParseNetSettings("port=39123,search=127.255.255.255;127.0.0.1", o, why)) << why;
  EXPECT_EQ(39123, o.discoveryPort);
  EXPECT_EQ(28761, o.gamePort);
  EXPECT_EQ((std::vector<std::string>{"127.255.255.255", "127.0.0.1"}), o.broadcastAddresses);
  ASSERT_TRUE(ParseNetSettings("game=0,", o, why)) << why;
  EXPECT_EQ(0, o.gamePort);
  EXPECT_EQ(39123, o.discoveryPort) << "what is not named stays";

  // Among these are a port one above 65535, a number with an exponent, a host name, addresses with
  // too few or too many parts, an unknown key and a key without a value.
  for (const char* bad : {"port=65536", "port=-1", "port=1e3", "game=123456", "search=", "search=localhost",
                          "search=127.0.0.256", "search=1.2.3", "search=1.2.3.4.5", "search=1..2.3",
                          "search=127.0.0.1;;", "host=1.2.3.4", "port"}) {
    platform::net::TransportOptions before;
    before.discoveryPort = 1234;
    platform::net::TransportOptions after = before;
    // A valid address comes before each bad part, so a parser that stored values as it read them
    // would leave that address behind and fail here.
    EXPECT_FALSE(ParseNetSettings(std::string("search=127.0.0.1,") + bad, after, why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
    EXPECT_EQ(1234, after.discoveryPort) << bad;
    EXPECT_TRUE(after.broadcastAddresses.empty()) << bad << ": nothing of a refused text is taken";
  }
}

// The place counts from 1 and may not exceed the row's count; a row of 9 is refused.
TEST(WindowPlace, ReadsOneWindowOfARowAndRefusesAnythingElse) {
  int index = 0, count = 0;
  ASSERT_TRUE(ParseWindowPlace("2/3", index, count));
  EXPECT_EQ(2, index);
  EXPECT_EQ(3, count);
  for (const char* bad : {"", "2", "0/2", "3/2", "1/9", "1/2x", "a/b", "1/-1", "-1/2"}) {
    // 7 marks both outputs, so a refused text that wrote to them would show.
    index = count = 7;
    EXPECT_FALSE(ParseWindowPlace(bad, index, count)) << bad;
    EXPECT_EQ(7, index) << bad;
  }
  EXPECT_FALSE(ParseWindowPlace(nullptr, index, count));
}

TEST(ControlScript, ReadsTimedKeyActionsInTimeOrder) {
  std::vector<ScriptedAction> a;
  std::string why;
  // The lines are out of time order on purpose, and mix in a comment, a blank line, both line
  // endings, extra spaces and a key name containing a space.
  ASSERT_TRUE(ParseControlScript("# forward, then the axe\r\n"
                                 "0 W down\n"
                                 "\n"
                                 "2500 w up\n"
                                 "1200 1 down\n"
                                 "1200 #57 up\n"
                                 "  300   Shift (left)   down  \n",
                                 a, why))
      << why;
  ASSERT_EQ(5u, a.size());
  // The 300 line, last in the text, comes second. The two actions at 1200 keep their order in the
  // text. "W" and "w" give the same code, and "#57" gives the code directly.
  const uint32_t ms[] = {0, 300, 1200, 1200, 2500};
  const int codes[] = {17, 42, 2, 57, 17};
  const bool down[] = {true, true, true, false, false};
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(ms[i], a[i].ms) << i;
    EXPECT_EQ(codes[i], a[i].code) << i;
    EXPECT_EQ(down[i], a[i].down) << i;
  }

  for (const char* bad : {"100 W", "W down", "-5 W down", "1.5 W down", "100 Nokey down", "100 #0 down",
                          "100 #289 down", "100 #x down", "12345678 W down", "100 W pressed"}) {
    std::vector<ScriptedAction> kept = a;
    EXPECT_FALSE(ParseControlScript(std::string("0 W down\n") + bad + "\n", kept, why)) << bad;
    EXPECT_NE(std::string::npos, why.find("line 2")) << bad << ": " << why;
    EXPECT_EQ(5u, kept.size()) << bad;
  }
}

}  // namespace
