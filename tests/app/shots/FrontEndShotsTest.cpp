// The front end as a player reaches it, in the game program under a virtual
// X server: clicks and keys go in through the X server, each screen is
// saved with the game's own screenshot key, and each picture is checked for
// the screen's panels at their places. The pictures stay in
// "frontend-shots" in the folder it runs in, for a person to look at.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "render/BitmapReader.h"
#include "robots/Bot.h"
#include "robots/Player.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace bwtest {
namespace {

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

pid_t Spawn(const std::function<void()>& child) {
  const pid_t pid = fork();
  if (pid == 0) {
    child();
    _exit(127);
  }
  return pid;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) usleep(100 * 1000);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

bmp::RgbImage ReadPicture(const std::string& path) {
  bmp::DecodedBitmap decoded;
  EXPECT_TRUE(bmp::Decode(ReadFileBytes(path), decoded)) << path;
  return decoded.image;
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 12) return false;
  return true;
}

class FrontEndShots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Have("Xvfb") && Have("xdotool")) << "needs Xvfb and xdotool (scripts/install-deps.sh)";
    // A game far behind its frames loses the player's clicks: on a machine
    // loaded past twice its cores the walk says so instead of failing.
    double load = 0;
    if (getloadavg(&load, 1) == 1 && load > 2.0 * std::thread::hardware_concurrency())
      GTEST_SKIP() << "the machine is loaded past twice its cores (" << load << ")";
    const std::string data = ProgramDir();
    fs::create_directories(program);
    for (const auto& entry : fs::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      if (name == "save" || name == "Brawlworks.cfg" || name == "brawlworks" || name.rfind("BrawlworksScnShot", 0) == 0)
        continue;
      fs::create_symlink(entry.path(), fs::path(program) / name);
    }
    fs::copy_file(data + "/brawlworks", program + "/brawlworks");
    // A player with a robot and money for a challenge.
    Player player;
    auto* bot = new Bot();
    ASSERT_TRUE(bot->LoadFile(data + "/Practice4.bot", false).Ok());
    player.AddBot(bot, true);
    player.SetMoney(5000);
    fs::create_directories(program + "/save/Tester");
    ASSERT_TRUE(player.SaveFile(program + "/save/Tester/player.bwp"));
    fs::remove_all(shots);
    fs::create_directories(shots);

    for (display = 90; display < 200; ++display)
      if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(display)) &&
          !fs::exists("/tmp/.X" + std::to_string(display) + "-lock"))
        break;
    const std::string name = ":" + std::to_string(display);
    xserver = Spawn([&] {
      execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
    });
    ASSERT_TRUE(WaitFor([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 20));
    game = Spawn([&] {
      const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || dup2(err, 2) < 0 || chdir(program.c_str()) != 0) _exit(126);
      setenv("DISPLAY", name.c_str(), 1);
      setenv("ALSOFT_DRIVERS", "null", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      unsetenv("SDL_VIDEODRIVER");
      unsetenv("BRAWLWORKS_HEADLESS");
      execl("./brawlworks", "./brawlworks", static_cast<char*>(nullptr));
    });
    // The game runs its frames once its screenshot key answers.
    ASSERT_TRUE(WaitFor([&] {
      Xdo("search --onlyvisible --name Brawlworks windowactivate");
      Xdo("key F8");
      return NextShotReady();
    }, 120)) << "the game never showed a frame";
    TakeNextShot();
  }
  void TearDown() override {
    Stop(game);
    Stop(xserver);
  }

  static bool WaitFor(const std::function<bool()>& ready, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return ready();
  }
  void Xdo(const std::string& args) {
    const std::string command = "DISPLAY=:" + std::to_string(display) + " xdotool " + args + " >/dev/null 2>&1";
    (void)std::system(command.c_str());
  }
  // The game reads the mouse in relative mode, by state once a frame (moves
  // of one frame add up, a press and release within one frame are lost):
  // the pointer goes to the corner, and in a later frame by steps to the
  // point, and the button is held for a frame. The steps are long: the test
  // build's game runs slowly.
  void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(600)); }
  void ClickAt(int x, int y) {
    Xdo("mousemove_relative -- -2000 -2000");
    Pause();
    Xdo("mousemove_relative -- " + std::to_string(x) + " " + std::to_string(y));
    Pause();
    Xdo("mousedown 1");
    Pause();
    Xdo("mouseup 1");
    Pause();
  }
  // The middle of a picture file of the data set placed at (x, y).
  void ClickPicture(int x, int y, const std::string& file) {
    const bmp::RgbImage p = ReadPicture(ProgramDir() + "/" + file);
    ClickAt(x + p.width / 2, y + p.height / 2);
  }
  std::string ShotPath(int n) const { return program + "/BrawlworksScnShot_" + std::to_string(n) + ".bmp"; }
  bool NextShotReady() const { return fs::exists(ShotPath(shotNumber)) && fs::file_size(ShotPath(shotNumber)) > 54; }
  bool GameRunning() const { return game > 0 && waitpid(game, nullptr, WNOHANG) == 0; }
  bmp::RgbImage TakeNextShot() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    bmp::RgbImage image = ReadPicture(ShotPath(shotNumber));
    fs::remove(ShotPath(shotNumber));
    ++shotNumber;
    return image;
  }
  // The share of a data-set picture's pixels (magenta left out) that the
  // frame shows at (x, y).
  static double Shown(const bmp::RgbImage& frame, int x, int y, const std::string& file) {
    const bmp::RgbImage p = ReadPicture(ProgramDir() + "/" + file);
    int compared = 0, same = 0;
    for (int py = 0; py < p.height; py += 2)
      for (int px = 0; px < p.width; px += 2) {
        const uint32_t c = p.At(px, py);
        const int fx = x + px, fy = y + py;
        if (c == 0xFF00FF || fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) continue;
        ++compared;
        same += Near(frame.At(fx, fy), c) ? 1 : 0;
      }
    return compared ? static_cast<double>(same) / compared : 0.0;
  }
  struct Expect {
    int x, y;
    const char* file;
  };
  // Takes screenshots until the frame shows every picture (at least 45 % of
  // each: controls cover the rest), and keeps the last as <name>.bmp.
  void Screen(const std::string& name, std::initializer_list<Expect> expected) {
    if (gameEnded) return;
    bmp::RgbImage frame;
    std::string missing;
    const bool ok = WaitFor([&] {
      if (!GameRunning()) return true;
      Xdo("key F8");
      if (!WaitFor([&] { return NextShotReady(); }, 20)) return false;
      frame = TakeNextShot();
      missing.clear();
      for (const Expect& e : expected) {
        const double share = Shown(frame, e.x, e.y, e.file);
        if (share < 0.45) missing += std::string(" ") + e.file + " " + std::to_string(share);
      }
      return missing.empty();
    }, 60);
    if (gameEnded) return;
    if (!GameRunning()) {
      gameEnded = true;
      ADD_FAILURE() << name << ": the game has ended\n" << ReadFileBytes(errors);
      return;
    }
    EXPECT_TRUE(bmp::Write24(shots + "/" + std::to_string(++screenCount) + "_" + name + ".bmp", frame));
    EXPECT_TRUE(ok) << name << ":" << missing;
  }

  TempDir root;
  const std::string program = root.File("program");
  const std::string errors = root.File("stderr.txt");
  const std::string shots = fs::absolute("frontend-shots").string();
  int display = 0;
  pid_t xserver = -1, game = -1;
  int shotNumber = 0;
  int screenCount = 0;
  bool gameEnded = false;
};

TEST_F(FrontEndShots, EachScreenShowsItsPanelsAsThePlayerReachesIt) {
  const char* nav = "Graphics/Common/UI_NavNext_N.bmp";
  Screen("main_menu", {{136, 240, "Graphics/Main Menu/UI_MainGadget.bmp"},
                       {536, 300, "Graphics/Main Menu/UI_Main_SideBox.bmp"},
                       {128, 32, "Graphics/Main Menu/UI_MainTitle.bmp"}});
  // The player selection, and a new player made in it.
  ClickPicture(136 + 10, 240 + 54, "Graphics/Main Menu/UI_ChangePlayerButton_N.bmp");
  Screen("player_select", {{116, 116, "Graphics/Player/UI_SelectPlayer.bmp"}});
  ClickPicture(116 + 280, 116 + 60, "Graphics/Player/UI_NewButton_N.bmp");
  Screen("new_player", {{116 + 70, 116 + 130, "Graphics/Player/UI_NewPlayer.bmp"}});
  ClickAt(116 + 70 + 48 + 100, 116 + 130 + 43 + 9);
  Xdo("type --delay 100 ada");  // capitals need a shift held across frames
  for (int i = 0; i < 2; ++i) {
    Pause();
    Xdo("key Return");
  }
  Screen("player_made", {{116, 116, "Graphics/Player/UI_SelectPlayer.bmp"}});
  EXPECT_TRUE(WaitFor([&] { return fs::exists(program + "/save/ada/player.bwp"); }, 20));
  // Back to the player with the robot: the first row, then OK.
  ClickAt(116 + 41 + 100, 116 + 64 + 10);
  ClickPicture(116 + 316, 116 + 200, "Graphics/Common/UI_OKButton_N.bmp");
  Screen("main_menu_again", {{136, 240, "Graphics/Main Menu/UI_MainGadget.bmp"}});

  // A practice fight: the carousel, the robots, the arena, the fight.
  ClickPicture(136 + 200, 240 + 20, "Graphics/Main Menu/UI_Arena_button_N.bmp");
  Screen("game_setup", {{156, 70, "Graphics/Select Game/UI_SelectGame.bmp"},
                        {156 + 56, 70 + 77, "Graphics/Select Game/UI_PracticePreview.bmp"},
                        {290, 420, "Graphics/Common/UI_NavBar.bmp"}});
  ClickPicture(290 + 212, 420 + 10, nav);
  Screen("choose_bot", {{35, 71, "Graphics/Select Bots/UI_SelectRobot.bmp"},
                        {337, 71, "Graphics/Select Bots/UI_SelectOpponent.bmp"}});
  ClickPicture(290 + 212, 420 + 10, nav);
  Screen("choose_arena", {{120, 65, "Graphics/Select Arena/UI_SelectArena.bmp"},
                          {120 + 43, 65 + 40, "Models/Arenas/th1L1/th1L1.bmp"}});
  ClickPicture(290 + 212, 420 + 10, "Graphics/Common/UI_NavBeginGame_N.bmp");
  Screen("fight_begins", {{0, 0, "Graphics/Main Menu/UI_MainBackground.bmp"}});
  ClickAt(320, 240);
  Screen("back_at_menu", {{136, 240, "Graphics/Main Menu/UI_MainGadget.bmp"}});

  // A challenge: the carousel twice to the right, then on to the wager.
  ClickPicture(136 + 200, 240 + 20, "Graphics/Main Menu/UI_Arena_button_N.bmp");
  Screen("game_setup_again", {{290, 420, "Graphics/Common/UI_NavBar.bmp"}});
  for (int i = 0; i < 2; ++i) {
    ClickPicture(156 + 240, 70 + 225, "Graphics/Common/UI_ArrowRBig_N.bmp");
  }
  Screen("game_setup_challenge", {{156 + 56, 70 + 77, "Graphics/Select Game/UI_ChallengePreview.bmp"}});
  ClickPicture(290 + 212, 420 + 10, nav);
  Screen("choose_bot_challenge", {{337, 71, "Graphics/Select Bots/UI_SelectOpponent.bmp"},
                                  {200 + 12, 32, "Graphics/Challenge/UI_Title_ChallengeBots.bmp"}});
  ClickPicture(290 + 212, 420 + 10, nav);
  Screen("choose_arena_challenge", {{120, 65, "Graphics/Select Arena/UI_SelectArena.bmp"}});
  ClickPicture(290 + 212, 420 + 10, nav);
  Screen("wager", {{160, 68, "Graphics/Challenge/UI_Wager.bmp"}, {290, 420, "Graphics/Common/UI_NavBar.bmp"}});
}

}  // namespace
}  // namespace bwtest
