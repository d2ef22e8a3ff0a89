// The generated demo scene set, run headless: every element of every scene
// is hovered and clicked with the mouse, and what the scenes promise happens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "launcher/ClipPlayer.h"
#include "launcher/Picture.h"
#include "tests/launcher/LauncherTestSupport.h"

namespace {

using launcher::CMainFrame;
namespace gui = platform::gui;

const char* const kDemoFiles[] = {"root.ini",     "media.ini",      "about.ini",     "fullscreen.ini", "check.ini",
                                  "bg_root.bmp",  "bg_media.bmp",   "bg_about.bmp",  "logo.bmp",       "logo_hover.bmp",
                                  "info.ico",     "btn_play.bmp",   "btn_install.bmp", "btn_media.bmp", "btn_about.bmp",
                                  "btn_exit.bmp", "btn_back.bmp",   "readme.txt",    "clip.avi",       "clip2.avi"};

class DemoScenes : public lt::FrameTest {
 protected:
  void SetUp() override {
    for (const char* name : kDemoFiles) {
      const std::string bytes = bwtest::ReadFileBytes(bwtest::ProgramDir() + "/" + name);
      ASSERT_FALSE(bytes.empty()) << name << " is not in the generated program folder";
      folder_.Write(name, bytes);
    }
    folder_.Executable("install.sh", bwtest::ReadFileBytes(bwtest::ProgramDir() + "/install.sh"));
    folder_.Executable("brawlworks", "#!/bin/sh\n");
  }

  std::string Status() {
    auto* s = static_cast<launcher::CStaticItem*>(frame_->FindElement("Status"));
    return s && s->Window() ? s->Window()->ShownText() : std::string("<none>");
  }

  // Hovers and clicks every element with a window except those named, and
  // moves off again; the scene must stay the same.
  void ClickEverything(const std::set<std::string>& except) {
    const std::string caption = frame_->Caption();
    std::vector<std::string> names;
    for (const auto& e : frame_->Elements())
      if (e->WindowWidget() && !except.count(e->name)) names.push_back(e->name);
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
      lt::Click(*frame_, lt::WindowRect(*frame_, name));
      lt::MoveTo(*frame_, 1, 1);
      lt::MoveTo(*frame_, 1, 1);
      EXPECT_EQ(frame_->Caption(), caption) << name;
      ASSERT_FALSE(frame_->Closed()) << name;
    }
  }

  void ClickNamed(const std::string& name) { lt::Click(*frame_, lt::WindowRect(*frame_, name)); }

  lt::SceneFolder folder_;
  lt::Boxes boxes_;
  lt::Spawns spawns_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(DemoScenes, EveryElementOfEverySceneAnswers) {
  frame_ = std::make_unique<CMainFrame>(folder_.Path());
  ASSERT_TRUE(frame_->Start());
  EXPECT_EQ(frame_->Caption(), "Brawlworks — программа запуска");
  EXPECT_EQ(frame_->Width(), 640);
  EXPECT_EQ(frame_->Height(), 480);
  EXPECT_TRUE(frame_->HasBackground());
  EXPECT_EQ(Status(), "Добро пожаловать!") << "the start macro greets once";
  EXPECT_FALSE(frame_->FindElement("Play")->created) << "the game is not registered yet";
  EXPECT_TRUE(frame_->FindElement("Install")->created);
  ASSERT_TRUE(boxes_.texts.empty());

  // The logo lights up under the pointer and goes back afterwards.
  auto* logo = static_cast<launcher::CStaticItem*>(frame_->FindElement("Logo"));
  launcher::Image lit, plain;
  ASSERT_TRUE(launcher::LoadPictureFile(folder_.File("logo_hover.bmp"), lit, nullptr));
  ASSERT_TRUE(launcher::LoadPictureFile(folder_.File("logo.bmp"), plain, nullptr));
  const launcher::Rect logoRect = lt::WindowRect(*frame_, "Logo");
  lt::MoveTo(*frame_, logoRect.left + 20, logoRect.top + 20);
  EXPECT_EQ(logo->Window()->Picture().data, lit.data);
  lt::MoveTo(*frame_, 1, 1);
  EXPECT_EQ(logo->Window()->Picture().data, plain.data);

  // Hovering a button names it on the status line; leaving restores the line.
  lt::MoveTo(*frame_, 140, 250);
  lt::MoveTo(*frame_, 140, 252);
  EXPECT_EQ(Status(), "Посмотреть ролик");
  lt::MoveTo(*frame_, 1, 1);
  EXPECT_EQ(Status(), "Наведите указатель на кнопку");

  // Every element that keeps the scene: the defaults answer Cancel and No.
  ClickEverything({"Media", "About"});
  EXPECT_EQ(frame_->FindTopText("Help")->OpenPopups(), 1u) << "the info icon opens the help";
  ASSERT_GE(boxes_.texts.size(), 2u);
  EXPECT_EQ(boxes_.texts[0].rfind("Зарегистрировать игру из этой папки?\r\n", 0), 0u);
  EXPECT_EQ(boxes_.texts.back(), "Закрыть программу запуска?");
  ASSERT_EQ(spawns_.starts.size(), 1u) << "the readme link";
  EXPECT_EQ(spawns_.starts[0].path, "/usr/bin/test-opener");
  EXPECT_EQ(spawns_.starts[0].args, std::vector<std::string>{folder_.File("readme.txt")});

  // The help window closes like any window.
  launcher::TopTextPopup* help = frame_->FindTopText("Help")->Popups().front().get();
  gui::Event close;
  close.type = gui::EventType::Close;
  close.window = help->GetHost()->WindowId();
  frame_->HandleEvent(close);
  EXPECT_EQ(frame_->FindTopText("Help")->OpenPopups(), 0u);

  // Install, answered OK: the install script runs and the scene is built again.
  boxes_.texts.clear();
  spawns_.starts.clear();
  boxes_.answers = {platform::IDOK, platform::IDOK};
  ClickNamed("Install");
  ASSERT_EQ(spawns_.starts.size(), 1u);
  EXPECT_EQ(spawns_.starts[0].path, folder_.File("install.sh"));
  EXPECT_EQ(spawns_.starts[0].args, std::vector<std::string>{"--quiet"});
  EXPECT_EQ(spawns_.starts[0].dir, folder_.Path());
  ASSERT_EQ(boxes_.texts.size(), 2u);
  EXPECT_EQ(boxes_.texts[1], "Готово: игра зарегистрирована.");

  // The video scene and back.
  ClickNamed("Media");
  EXPECT_EQ(frame_->Caption(), "Brawlworks — ролик");
  EXPECT_EQ(frame_->Width(), 480) << "the picture is stretched to the scene's size";
  auto* clip = static_cast<launcher::CAviItem*>(frame_->FindElement("Clip"));
  ASSERT_TRUE(clip->Player()->IsOpen());
  EXPECT_TRUE(clip->Player()->Playing()) << "the scene's macro plays the clip";
  ClickEverything({"Back"});
  EXPECT_EQ(clip->Player()->FileName(), "clip2.avi") << "the last button opened the other clip";
  EXPECT_TRUE(clip->Player()->Playing());
  ClickNamed("Back");
  EXPECT_EQ(frame_->Caption(), "Brawlworks — программа запуска");

  // Register the game as the install script does; the start scene then offers Play.
  folder_.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vantorel\\Brawlworks]\n\"FULLINSTALLPATH\"=\"" +
                                    folder_.Path() + "\"\n");
  ClickNamed("About");
  EXPECT_EQ(frame_->Caption(), "Об игре Brawlworks");
  EXPECT_EQ(frame_->X(), 100);
  EXPECT_FALSE(frame_->FindElement("Blurb")->WindowWidget() == nullptr);
  ClickEverything({"Back", "Full"});
  ClickNamed("Full");
  EXPECT_EQ(frame_->Caption(), "Brawlworks — весь экран");
  // The scene says what it got.
  auto* note = static_cast<launcher::CStaticItem*>(frame_->FindElement("Note"));
  ASSERT_TRUE(note && note->Window());
  EXPECT_EQ(note->Window()->ShownText().rfind(frame_->FullScreen() ? "Сцена во весь экран: 640 x 480"
                                                                    : "Экран не переключён: режим 640 x 480",
                                              0),
            0u)
      << note->Window()->ShownText();
  ClickEverything({"Back"});
  ClickNamed("Back");
  EXPECT_TRUE(frame_->FindElement("Play")->created);
  EXPECT_FALSE(frame_->FindElement("Install")->created);

  // Play starts the game in its own folder and closes the launcher.
  spawns_.starts.clear();
  ClickNamed("Play");
  ASSERT_EQ(spawns_.starts.size(), 1u);
  EXPECT_EQ(spawns_.starts[0].path, folder_.File("brawlworks"));
  EXPECT_EQ(spawns_.starts[0].dir + "/", folder_.Path());
  EXPECT_TRUE(frame_->Closed());
}

TEST_F(DemoScenes, TheInstallScriptRegistersTheFolder) {
  // The real script, run in a copy of the program folder.
  const std::string registry = folder_.File("registry.ini");
  const std::string command = "'" + folder_.File("install.sh") + "' --quiet";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(std::system(command.c_str()), 0) << "a second run changes nothing";
  const std::string text = bwtest::ReadFileBytes(registry);
  EXPECT_EQ(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vantorel\\Brawlworks]"),
            text.rfind("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vantorel\\Brawlworks]"));
  auto path = platform::registry::ReadString(platform::registry::Root::LocalMachine, "SOFTWARE\\Vantorel\\Brawlworks",
                                             "FULLINSTALLPATH");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, folder_.Path());
}

}  // namespace
