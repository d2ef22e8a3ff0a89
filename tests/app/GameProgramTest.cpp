// The game program itself, run as a player runs it: from any folder, ended
// by a signal, without a display, in a folder it cannot write to.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace bwtest {
namespace {

constexpr uid_t kNobody = 65534;

// A program folder of its own (the game and its required cursor) and another
// folder to start it from.
class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string built = ProgramDir() + "/brawlworks";
    ASSERT_TRUE(fs::exists(built)) << built;
    fs::create_directories(program + "/Graphics");
    fs::create_directories(elsewhere);
    std::error_code ec;
    fs::create_hard_link(built, program + "/brawlworks", ec);
    if (ec) fs::copy_file(built, program + "/brawlworks");
    fs::copy_file(ProgramDir() + "/Graphics/cursor.bmp", program + "/Graphics/cursor.bmp");
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    fs::permissions(program, fs::perms::owner_all, fs::perm_options::add, ec);
  }

  // Starts the game from folder `from` with standard error going to a file;
  // `prepare` runs in the child just before the program (environment, user).
  void Start(const std::string& from, const std::function<void()>& prepare = {}) {
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || dup2(err, 2) < 0 || chdir(from.c_str()) != 0) _exit(127);
      setenv("BRAWLWORKS_HEADLESS", "1", 1);
      if (prepare) prepare();
      const std::string game = program + "/brawlworks";
      execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // Waits up to `seconds` for cond, checking every 100 ms.
  static bool WaitUntil(const std::function<bool()>& cond, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      if (cond()) return true;
      usleep(100 * 1000);
    }
    return cond();
  }

  // The exit status once the program has ended; -1 when it was still running
  // after `seconds` (it is then killed).
  int Ended(int seconds) {
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, seconds);
    if (!ended) return -1;
    pid_ = -1;
    return status;
  }

  void Signal(int sig) { ASSERT_EQ(kill(pid_, sig), 0); }
  std::string Errors() const { return ReadFileBytes(errors); }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  TempDir root;
  const std::string program = root.File("program");
  const std::string elsewhere = root.File("elsewhere");
  const std::string errors = root.File("stderr.txt");
  const std::string newPlayer = program + "/save/New Player/player.bwp";

 private:
  pid_t pid_ = -1;
};

// Closing the terminal (SIGHUP) ends the game as SIGTERM does: through its
// normal shutdown, which writes the settings back. Started from another
// folder, the game still reads and writes its program folder only, and a
// headless run leaves the sound settings as they were.
class EndedBySignal : public ProgramRun, public ::testing::WithParamInterface<int> {};

TEST_P(EndedBySignal, StartedFromAnotherFolderItKeepsToItsOwnAndShutsDownNormally) {
  const std::string sound = "[Begin Sound Config]\nSoundOn=0\nSoundDriver=My Card\n[End Sound Config]\n";
  const std::string cfg = program + "/Brawlworks.cfg";
  WriteFile(cfg, sound);
  Start(elsewhere);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(newPlayer); }, 60)) << Errors();
  usleep(300 * 1000);  // a few frames
  Signal(GetParam());
  const int status = Ended(60);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << Errors();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The normal shutdown wrote the game parameters back, beside the program.
  const std::string written = ReadFileBytes(cfg);
  EXPECT_NE(written.find("[Begin Game Parameter Config]\nMRU=New Player\n"), std::string::npos) << written;
  EXPECT_NE(written.find(sound), std::string::npos) << written;
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(info.param == SIGHUP ? "Hangup" : "Term"); });

// Without a display, and without headless mode asked for, the game says so
// and ends, rather than running unseen in an off-screen window.
TEST_F(ProgramRun, WithoutADisplayItSaysSoAndEnds) {
  Start(program, [] {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "BRAWLWORKS_HEADLESS"}) unsetenv(name);
  });
  const int status = Ended(60);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << Errors();
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(Errors().find("No display was found"), std::string::npos) << Errors();
  EXPECT_NE(Errors().find("BRAWLWORKS_HEADLESS=1"), std::string::npos) << Errors();
  EXPECT_FALSE(fs::exists(program + "/save"));
}

// A program folder the player cannot write to is reported at start, and the
// settings that then cannot be saved at the end are reported again; the old
// settings file stays as it was.
TEST_F(ProgramRun, AFolderItCannotWriteToIsReported) {
  if (geteuid() == 0) {
    pid_t probe = fork();
    ASSERT_GE(probe, 0);
    if (probe == 0) _exit(setgid(kNobody) == 0 && setuid(kNobody) == 0 ? 0 : 1);
    int status = 0;
    waitpid(probe, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "the superuser cannot become an ordinary user";
  }
  const std::string cfg = program + "/Brawlworks.cfg";
  const std::string before = "[Begin Game Parameter Config]\nMRU=Zed\n[End Game Parameter Config]\n";
  WriteFile(cfg, before);
  fs::permissions(root.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The superuser may write anywhere: the game runs as an ordinary user then.
  Start(elsewhere, [] {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
  });
  ASSERT_TRUE(WaitUntil([&] { return Errors().find("cannot write to its folder") != std::string::npos; }, 60))
      << Errors();
  EXPECT_NE(Errors().find(program + "\n(Permission denied)"), std::string::npos) << Errors();
  Signal(SIGTERM);
  const int status = Ended(60);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << Errors();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(Errors().find("the Game Parameter settings could not be saved"), std::string::npos) << Errors();
  EXPECT_EQ(ReadFileBytes(cfg), before);
  EXPECT_FALSE(fs::exists(program + "/save"));
}

}  // namespace
}  // namespace bwtest
