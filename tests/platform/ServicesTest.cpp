// Registry stand-in, text conversion, message boxes and the event pump.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "platform/RegistryTesting.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::registry::Root;

// Exercises the platform layer through its public calls: registry lookups answered from a text
// file, conversion between UTF-8 and code page 1251, message boxes, the event pump and the move
// into the program folder. The registry tests write a file into a temporary folder and hand its
// path to SetFilePath before they query. The pump tests work between Init and Shutdown: SDL events
// or a signal go in, and PeekMessage and GetMessage bring window messages out. The file path,
// message box responder and environment outlive a single call, so the tests put them back.
TEST(Registry, ReadsTypedValuesByKeyWithoutRegardToCase) {
  bwtest::TempDir dir;
  platform::registry::SetFilePath(dir.Write("registry.ini",
                                            "; install locations\r\n"
                                            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vantorel\\Brawlworks]\r\n"
                                            "\"INSTALLTYPE\"=dword:0000000a\r\n"
                                            "\"FULLINSTALLPATH\"=\"/opt/bw/\"\r\n"
                                            "MinimalInstallPath=/srv/\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0/\r\n"
                                            "[HKCU\\Software\\Other]\n"
                                            "\"INSTALLTYPE\"=dword:zz\n"));
  // The case differs from the section header in the file, so this finds the key only if names are
  // compared without case.
  const char* key = "software\\vantorel\\BRAWLWORKS";
  EXPECT_TRUE(platform::registry::KeyExists(Root::LocalMachine, key));
  EXPECT_FALSE(platform::registry::KeyExists(Root::CurrentUser, key));
  // The digits after dword: are hexadecimal, so 0000000a reads as 10.
  EXPECT_EQ(platform::registry::ReadDword(Root::LocalMachine, key, "installtype"), 10u);
  EXPECT_EQ(platform::registry::ReadString(Root::LocalMachine, key, "FULLINSTALLPATH"), "/opt/bw/");
  // The file is UTF-8 but strings come back in code page 1251: the eight bytes of the four
  // Cyrillic letters become four, E8 E3 F0 E0.
  EXPECT_EQ(platform::registry::ReadString(Root::LocalMachine, key, "MINIMALINSTALLPATH"), "/srv/\xE8\xE3\xF0\xE0/");
  // A dword is not turned into text; asking for the wrong type gives no value.
  EXPECT_FALSE(platform::registry::ReadString(Root::LocalMachine, key, "INSTALLTYPE").has_value());
  // The key is there, but zz is not hexadecimal, and the answer is no value rather than 0.
  EXPECT_FALSE(platform::registry::ReadDword(Root::CurrentUser, "Software\\Other", "INSTALLTYPE").has_value());
  EXPECT_FALSE(platform::registry::ReadDword(Root::LocalMachine, "SOFTWARE\\Nothing", "INSTALLTYPE").has_value());
  // A path with no file behind it acts as a registry without keys, and nothing read from the
  // earlier file may linger.
  platform::registry::SetFilePath(dir.File("missing.ini"));
  EXPECT_FALSE(platform::registry::KeyExists(Root::LocalMachine, key));
  platform::registry::SetFilePath("");
}

TEST(Registry, ValuesWithTheirTypesAndKeysAboveKeys) {
  bwtest::TempDir dir;
  platform::registry::SetFilePath(dir.Write("registry.ini",
                                            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product]\n"
                                            "\"Path\"=\"C:\\\\Games\\\\\"\n"
                                            "\"Expand\"=hex(2):25,00,41,00,00,00\n"
                                            "\"Expand2\"=expand:\"/opt/%X%\"\n"
                                            "\"Bytes\"=hex:01,02,ff\n"
                                            "\"Bad\"=hex:1,xyz\n"
                                            "\"Count\"=dword:00000010\n"
                                            "@=\"default\"\n"));
  using platform::registry::ValueType;
  const char* key = "SOFTWARE\\Maker\\Product";
  // The file has a section for Product alone; the keys above it exist because it does. Whole path
  // parts must match, so Mak is not found through Maker.
  EXPECT_TRUE(platform::registry::KeyExists(Root::LocalMachine, "software\\maker"));
  EXPECT_TRUE(platform::registry::KeyExists(Root::LocalMachine, "SOFTWARE"));
  EXPECT_FALSE(platform::registry::KeyExists(Root::LocalMachine, "SOFTWARE\\Mak"));
  struct Case {
    const char* name;
    bool present;
    ValueType type;
    const char* text;
    size_t size;
  } cases[] = {
      {"Path", true, ValueType::String, "C:\\Games\\", 10},
      {"Expand", true, ValueType::ExpandString, "%A", 6},
      {"Expand2", true, ValueType::ExpandString, "/opt/%X%", 9},
      {"Bytes", true, ValueType::Binary, "", 3},
      {"Bad", false, ValueType::Binary, "", 0},
      {"Count", true, ValueType::Dword, "", 4},
      {"", true, ValueType::String, "default", 8},
      {"Missing", false, ValueType::String, "", 0},
  };
  for (const auto& c : cases) {
    auto v = platform::registry::QueryValue(Root::LocalMachine, key, c.name);
    ASSERT_EQ(v.has_value(), c.present) << c.name;
    // For absent rows the type, text and size in the table are fillers and are not compared. Bad
    // is one of them: a single malformed byte drops the whole value.
    if (!v) continue;
    EXPECT_EQ(v->type, c.type) << c.name;
    EXPECT_EQ(v->text, c.text) << c.name;
    EXPECT_EQ(v->size, c.size) << c.name;
  }
  EXPECT_EQ(platform::registry::QueryValue(Root::LocalMachine, key, "Count")->dword, 16u);
  platform::registry::SetFilePath("");
}

TEST(Text, ConvertsCodePage1251AndSurvivesBrokenInput) {
  // The letters at CD, E5 and F2 lie in the unbroken run from C0 to FF, but B8 lies outside it, so
  // a fixed offset alone would get the last letter wrong.
  EXPECT_EQ(platform::Cp1251ToUtf8("\xCD\xE5\xF2 \xB8"), "\xD0\x9D\xD0\xB5\xD1\x82 \xD1\x91");  // "Нет ё"
  EXPECT_EQ(platform::Utf8ToCp1251("\xD0\x9D\xD0\xB5\xD1\x82"), "\xCD\xE5\xF2");
  // Three UTF-8 bytes make one character and so one question mark. The literal is split because b
  // would otherwise be read as a further hex digit of the escape.
  EXPECT_EQ(platform::Utf8ToCp1251("a\xE4\xB8\xAD" "b"), "a?b");  // no code page form
  EXPECT_EQ(platform::Utf8ToCp1251("a\xFF" "b"), "a?b");          // not UTF-8 at all
  EXPECT_EQ(platform::Cp1251ToUtf8(""), "");
}

TEST(MessageBoxes, HeadlessBoxesTakeTheSafeAnswer) {
  platform::SetHeadless(true);
  EXPECT_EQ(platform::MessageBox(nullptr, "x", "y", platform::MB_OK), platform::IDOK);
  EXPECT_EQ(platform::MessageBox(nullptr, "x", "y", platform::MB_OKCANCEL), platform::IDCANCEL);
  EXPECT_EQ(platform::MessageBox(nullptr, "x", "y", platform::MB_YESNO | platform::MB_ICONQUESTION), platform::IDNO);
  std::string seen;
  // A responder replaces the headless answer: the same OK/Cancel box that gave IDCANCEL above now
  // gives IDOK. It gets the text in code page 1251, unconverted.
  platform::SetMessageBoxResponder([&](std::string_view text, std::string_view caption, unsigned) {
    seen = std::string(caption) + ":" + std::string(text);
    return platform::IDOK;
  });
  EXPECT_EQ(platform::MessageBox(nullptr, "\xCD\xE5\xF2", "Brawlworks", platform::MB_OKCANCEL), platform::IDOK);
  EXPECT_EQ(seen, "Brawlworks:\xCD\xE5\xF2");
  // The responder holds a reference to the local string, so it must be gone before the test
  // returns.
  platform::SetMessageBoxResponder({});
}

TEST(EventPump, WindowEventsBecomeWindowMessages) {
  ASSERT_TRUE(platform::Init());
  platform::Window* w = platform::Window::Create("Brawlworks", 640, 480);
  ASSERT_NE(w, nullptr);
  int cw = 0, ch = 0;
  w->ClientSize(cw, ch);
  EXPECT_EQ(cw, 640);
  EXPECT_EQ(ch, 480);
  // Making the window may queue messages of its own; they are drained so that the count below
  // covers just the pushed events.
  while (platform::PeekMessage()) {
    platform::Message m;
    platform::GetMessage(m);
  }
  auto push = [&](uint8_t ev, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = w->Id();
    e.window.event = ev;
    e.window.data1 = d1;
    e.window.data2 = d2;
    SDL_PushEvent(&e);
  };
  push(SDL_WINDOWEVENT_FOCUS_LOST);
  push(SDL_WINDOWEVENT_MINIMIZED);
  push(SDL_WINDOWEVENT_RESTORED);
  push(SDL_WINDOWEVENT_MOVED, -20, 300);
  push(SDL_WINDOWEVENT_CLOSE);
  std::vector<platform::Message> got;
  ASSERT_TRUE(platform::PeekMessage());
  platform::Message m;
  // GetMessage returns false for the quit message but still fills m, so the loop ends with WM_QUIT
  // in m and not in the list.
  while (platform::PeekMessage() && platform::GetMessage(m)) {
    got.push_back(m);
    platform::DefaultWindowProc(m);  // the close becomes the quit message
  }
  EXPECT_EQ(m.message, platform::WM_QUIT);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].message, platform::WM_ACTIVATE);
  EXPECT_EQ(got[0].wParam, 0u);
  // The low word says whether the window is active and the high word whether it is minimised, so 1
  // << 16 is inactive and minimised.
  EXPECT_EQ(got[1].wParam, 1u << 16);  // minimised
  EXPECT_EQ(got[2].wParam, 1u);
  EXPECT_EQ(got[3].message, platform::WM_MOVE);
  // Both coordinates share lParam, 16 bits each: -20 is stored as 0xFFEC and would read as 65516
  // without the sign.
  EXPECT_EQ(platform::LoWordSigned(got[3].lParam), -20);
  EXPECT_EQ(platform::HiWordSigned(got[3].lParam), 300);
  EXPECT_EQ(got[4].message, platform::WM_CLOSE);
  delete w;
  platform::Shutdown();
}

// Closing the terminal asks the program to quit, as SIGTERM does, so that it
// shuts down normally; before Init and after Shutdown the signal is left to
// the system.
TEST(EventPump, AHangupBecomesTheQuitMessage) {
  ASSERT_TRUE(platform::Init());
  platform::ClearMessages();
  // Raise returns after the handler has run, so the message can be looked for at once. With no
  // handler in place the signal would end the test program.
  ASSERT_EQ(raise(SIGHUP), 0);
  ASSERT_TRUE(platform::PeekMessage());
  platform::Message m;
  EXPECT_FALSE(platform::GetMessage(m));
  EXPECT_EQ(m.message, platform::WM_QUIT);
  platform::Shutdown();
  struct sigaction now;
  ASSERT_EQ(sigaction(SIGHUP, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(ProgramFolder, IsEnteredAndARelativeRegistryFileStillNamesItsFile) {
  bwtest::TempDir dir;
  bwtest::ScopedChdir cd(dir.Path());
  // The relative path is meant from the starting folder, so it must be made absolute before the
  // folder changes; afterwards it would name a file under the program's folder.
  setenv("VT_REGISTRY_FILE", "reg/registry.ini", 1);
  std::string why;
  ASSERT_TRUE(platform::EnterProgramFolder(&why)) << why;
  EXPECT_EQ(std::filesystem::current_path().string() + "/", platform::ExecutableFolder());
  EXPECT_EQ(std::string(std::getenv("VT_REGISTRY_FILE")), dir.Path() + "/reg/registry.ini");
  EXPECT_EQ(platform::registry::FilePath(), dir.Path() + "/reg/registry.ini");
  unsetenv("VT_REGISTRY_FILE");
}

}  // namespace
