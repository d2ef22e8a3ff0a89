// The latency probe: the echo request's bytes, which replies count, a real
// round trip on loopback, and the time-out and failure results. Time-outs
// and missing rights are made on a thread with a network namespace of its
// own, whose loopback answers no echo or whose thread lacks the right to
// open raw sockets; nothing outside that namespace changes.
#include <dirent.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "core/net/NetSession.h"
#include "platform/net/IcmpProbe.h"
#include "platform/net/SessionTransport.h"
#include "tests/support/TestSupport.h"

namespace {

namespace pn = platform::net;
using Bytes = std::vector<uint8_t>;

std::string ReadLine(const std::string& path) {
  std::ifstream f(path);
  std::string s;
  std::getline(f, s);
  return s;
}

// Runs fn on a thread inside a new network namespace with its loopback up
// and the given IPv4 settings. False when the system allows no namespace.
bool InOwnNetworkNamespace(const std::vector<std::pair<std::string, std::string>>& settings,
                           const std::function<void()>& fn) {
  const std::string before = ReadLine("/proc/sys/net/ipv4/icmp_echo_ignore_all");
  bool entered = false;
  std::thread t([&] {
    if (unshare(CLONE_NEWNET) != 0) return;
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strcpy(ifr.ifr_name, "lo");
    const bool up = s >= 0 && ioctl(s, SIOCGIFFLAGS, &ifr) == 0 &&
                    (ifr.ifr_flags |= IFF_UP, ioctl(s, SIOCSIFFLAGS, &ifr) == 0);
    if (s >= 0) close(s);
    if (!up) return;
    // These files belong to the calling thread's namespace.
    for (const auto& [name, value] : settings) std::ofstream("/proc/sys/net/ipv4/" + name) << value;
    entered = true;
    fn();
  });
  t.join();
  EXPECT_EQ(before, ReadLine("/proc/sys/net/ipv4/icmp_echo_ignore_all"));
  return entered;
}

// Takes the right to open raw sockets from the calling thread only.
bool DropRawSocketRight() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  data[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
  return syscall(SYS_capset, &header, data) == 0;
}

size_t OpenDescriptors() {
  size_t n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

TEST(IcmpProbeTest, EchoRequestBytesAndChecksum) {
  const auto p = pn::BuildEchoRequest(0x1234, 0xA1B2C3D4);
  EXPECT_EQ(8, p[0]);
  EXPECT_EQ(0, p[1]);
  EXPECT_EQ((Bytes{0x34, 0x12, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}), Bytes(p.begin() + 4, p.begin() + 12));
  for (size_t i = 12; i < p.size(); ++i) EXPECT_EQ('E', p[i]);
  // A correct checksum makes the whole packet sum to zero.
  EXPECT_EQ(0, pn::InternetChecksum(p.data(), p.size()));
  const uint8_t rfcSample[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
  EXPECT_EQ(0x220D, pn::InternetChecksum(rfcSample, sizeof rfcSample));
  const uint8_t odd[] = {0x01};
  EXPECT_EQ(0xFEFF, pn::InternetChecksum(odd, 1));
}

TEST(IcmpProbeTest, OnlyOurEchoReplyCounts) {
  const uint16_t id = 0x4321;
  const uint32_t sent = 1000;
  auto reply = [&](uint8_t type, uint16_t replyId, uint32_t stamp) {
    auto p = pn::BuildEchoRequest(replyId, stamp);
    p[0] = type;
    return Bytes(p.begin(), p.end());
  };
  auto withIp = [](Bytes icmp, int ihl) {
    Bytes b(static_cast<size_t>(ihl) * 4, 0);
    b[0] = static_cast<uint8_t>(0x40 | ihl);
    b.insert(b.end(), icmp.begin(), icmp.end());
    return b;
  };
  const struct {
    const char* what;
    Bytes bytes;
    bool ipHeader;
    std::optional<int> expected;
  } cases[] = {
      {"raw reply", withIp(reply(0, id, sent), 5), true, 20},
      {"raw reply with options", withIp(reply(0, id, sent), 6), true, 20},
      {"datagram reply, kernel's identifier", reply(0, 0x9999, sent), false, 20},
      {"raw reply of another process", withIp(reply(0, 0x9999, sent), 5), true, std::nullopt},
      {"our own request", withIp(reply(8, id, sent), 5), true, std::nullopt},
      {"unreachable", withIp(reply(3, id, sent), 5), true, std::nullopt},
      {"header length below 20", withIp(reply(0, id, sent), 4), true, std::nullopt},
      {"shorter than header and ICMP", [&] {
         Bytes b = withIp(reply(0, id, sent), 5);
         b.resize(31);
         return b;
       }(), true, std::nullopt},
      {"no IP header at all", Bytes{0x45, 0}, true, std::nullopt},
      {"stamp from the future", withIp(reply(0, id, sent + 5000), 5), true, std::nullopt},
      {"stamp older than the wait", withIp(reply(0, id, sent - 2000), 5), true, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, pn::DecodeEchoReply(c.bytes.data(), c.bytes.size(), c.ipHeader, id, sent + 20, 1000))
        << c.what;
}

// Loopback answers at once; the time-outs are long so that a busy machine
// never turns a late answer into a failure.
TEST(IcmpProbeTest, MeasuresLoopbackAndReleasesItsSocket) {
  const int first = pn::PingHostBlocking("127.0.0.1", 10000);
  if (first == pn::kPingFailed) GTEST_SKIP() << "no ICMP socket allowed here";
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 10000);
  const size_t before = OpenDescriptors();
  for (int i = 0; i < 20; ++i) EXPECT_GE(pn::PingHostBlocking("127.0.0.1", 10000), 0);
  EXPECT_EQ(before, OpenDescriptors());

  pn::LatencyProbe probe;
  ASSERT_TRUE(probe.Start("127.0.0.1", 10000));
  EXPECT_TRUE(bwtest::WaitFor([&] { return !probe.Running(); }, 30000));
  const std::optional<int> result = probe.TakeResult();
  ASSERT_TRUE(result);
  EXPECT_GE(*result, 0);
  EXPECT_FALSE(probe.TakeResult());
}

// An empty host text resolves to nothing, and nothing is sent.
TEST(IcmpProbeTest, AHostThatDoesNotResolveFails) {
  EXPECT_EQ(pn::kPingFailed, pn::PingHostBlocking("", 200));
}

TEST(IcmpProbeTest, NoReplyTimesOutWithoutBlockingTheCaller) {
  bool ran = false;
  const bool entered = InOwnNetworkNamespace({{"icmp_echo_ignore_all", "1"}}, [&] {
    ran = true;
    for (auto kind : {pn::IcmpSocketKind::Raw, pn::IcmpSocketKind::Auto})
      EXPECT_EQ(pn::kPingTimedOut, pn::PingHostBlocking("127.0.0.1", 300, kind));

    // One probe at a time. (Here no answer comes, so the first is still
    // waiting when the second is asked for; loopback may answer in between.)
    pn::LatencyProbe probe;
    ASSERT_TRUE(probe.Start("127.0.0.1", 2000));
    EXPECT_FALSE(probe.Start("127.0.0.1"));
    EXPECT_TRUE(bwtest::WaitFor([&] { return !probe.Running(); }, 30000));
    EXPECT_EQ(std::optional<int>(pn::kPingTimedOut), probe.TakeResult());

    // The session's probe answers at once and reports the time-out later: a
    // call that waited for the probe would take the whole time-out.
    pn::TransportOptions options;
    options.discoveryPort = 0;
    NetSession session(options);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, session.PingHost("127.0.0.1"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(pn::kPingTimeoutMs));
    int result = 0;
    EXPECT_TRUE(bwtest::WaitFor([&] { return (result = session.PingHost("127.0.0.1")) != 0; }, 30000));
    EXPECT_EQ(pn::kPingTimedOut, result);
  });
  if (!entered) GTEST_SKIP() << "no network namespace allowed here";
  EXPECT_TRUE(ran);
}

TEST(IcmpProbeTest, DatagramSocketWhereThePingGroupAllowsIt) {
  const bool entered = InOwnNetworkNamespace({{"ping_group_range", "0 2147483647"}}, [] {
    const int rtt = pn::PingHostBlocking("127.0.0.1", 10000, pn::IcmpSocketKind::Datagram);
    EXPECT_GE(rtt, 0);
    EXPECT_LT(rtt, 10000);
  });
  if (!entered) GTEST_SKIP() << "no network namespace allowed here";
}

TEST(IcmpProbeTest, WithoutRightsTheProbeFails) {
  bool dropped = false;
  const bool entered = InOwnNetworkNamespace({{"ping_group_range", "1 0"}}, [&] {
    dropped = DropRawSocketRight();
    if (dropped) {
      EXPECT_EQ(pn::kPingFailed, pn::PingHostBlocking("127.0.0.1", 300));
    }
  });
  if (!entered || !dropped) GTEST_SKIP() << "cannot take the right away here";
}

}  // namespace
