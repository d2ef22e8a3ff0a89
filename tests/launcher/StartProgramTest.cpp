// Starting programs and opening documents: argument splitting, what goes to
// a spawn and what to the desktop opener, real children, and the Run,
// CheckReg, RunRegExe and RunRegDir actions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Process.h"
#include "tests/launcher/LauncherTestSupport.h"

namespace {

using launcher::ActionArgs;
using launcher::CMainFrame;
using Strings = std::vector<std::string>;

// Covers the way from a parameter string to a started program. The first tests call the platform
// functions directly, and one of them starts real shell scripts that write down their folder and
// arguments. The RunActions tests go through CMainFrame::DoAction instead, with starts recorded
// rather than made, and read from a status label which macro the action ran afterwards. Targets
// fall into three groups throughout: programs are started, documents, folders and accepted
// addresses go to the desktop opener, and the rest is refused.
TEST(StartProgram, SplitsParametersLikeWindowsProgramsDo) {
  struct Case {
    const char* params;
    Strings args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"\"a \"\"quoted\"\" b\"", {"a \"quoted\" b"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\\\\\"b", {"a\\\"b"}},
      {"C:\\dir\\file x\\", {"C:\\dir\\file", "x\\"}},
      {"\"\"", {""}},
      {"\t--level=2\t\"\"  x", {"--level=2", "", "x"}},
      {"; rm -rf x $(id) `id` * > out | y", {";", "rm", "-rf", "x", "$(id)", "`id`", "*", ">", "out", "|", "y"}},
  };
  // Backslashes count only in front of a quote. Two and a quote give one backslash and open a
  // quoted part, so a\\"b c" becomes a\b c; three and a quote give a backslash and a literal
  // quote. Elsewhere they stay, as at the end of x\. Shell characters are plain text, since no
  // shell reads the line.
  for (const auto& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.params), c.args) << c.params;
}

// The scheme comes back in small letters and without judgement: javascript is named here like the
// others, and turning it down is left to ShellExecute. One letter before the colon is a drive, and
// a slash before the colon means a path.
TEST(StartProgram, AddressSchemes) {
  EXPECT_EQ(platform::UrlScheme("http://x"), "http");
  EXPECT_EQ(platform::UrlScheme("HTTPS://x"), "https");
  EXPECT_EQ(platform::UrlScheme("mailto:a@b"), "mailto");
  EXPECT_EQ(platform::UrlScheme("javascript:alert(1)"), "javascript");
  EXPECT_EQ(platform::UrlScheme("C:\\x"), "") << "a drive, not a scheme";
  EXPECT_EQ(platform::UrlScheme("readme.txt"), "");
  EXPECT_EQ(platform::UrlScheme("dir/a:b"), "");
}

// Waits (boundedly) for a file a child writes.
std::string WaitForFile(const std::string& path) {
  // On a timeout the text returned matches no expected output, so the comparison in the caller
  // fails and shows what happened.
  if (!bwtest::WaitFor([&] { return ::access(path.c_str(), F_OK) == 0; }, 30000)) return "<never written>";
  return bwtest::ReadFileBytes(path);
}

// A program that writes its working folder and arguments, one a line.
std::string RecorderScript(const std::string& out) {
  // The output goes to a .tmp file first and is then renamed, so that WaitForFile, which returns
  // once the name exists, cannot read a half-written file. "$@" in quotes keeps an argument with
  // spaces in one piece. The path stands in single quotes and so must not contain one.
  return "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + out + ".tmp'\nmv '" + out +
         ".tmp' '" + out + "'\n";
}

// The mode is set after writing, because a script with a #! line can be started directly only when
// it has execute permission.
std::string MakeExecutable(bwtest::TempDir& dir, const std::string& name, const std::string& text) {
  const std::string path = dir.Write(name, text);
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(StartProgram, RealChildrenGetTheirArgumentsLiterally) {
  bwtest::TempDir dir;
  const std::string out = dir.File("out.txt"), opened = dir.File("opened.txt");
  const std::string program = MakeExecutable(dir, "my prog.sh", RecorderScript(out));
  MakeExecutable(dir, "opener.sh", RecorderScript(opened));
  // The name has a space and quotes in it, which would break up if the path were ever joined into
  // a command line and split again.
  const std::string document = dir.Write("notes \"v2\".txt", "text");
  // From here on the opener is a recorder script too, so the test can read which argument a
  // document or an address was handed over with.
  platform::SetDesktopOpener(dir.File("opener.sh"));

  std::string error;
  ::mkdir(dir.File("work").c_str(), 0755);
  ASSERT_TRUE(platform::ShellExecute({program, {"a b", "$(id)", ";", "*"}, dir.File("work")}, &error)) << error;
  // The first line is the folder the child ran in, the others are its arguments. $(id) and *
  // arrive unchanged, which shows that no shell expanded them on the way.
  EXPECT_EQ(WaitForFile(out), dir.File("work") + "\na b\n$(id)\n;\n*\n");

  // A document goes to the opener as its one argument, whatever it is called.
  ASSERT_TRUE(platform::ShellExecute({document, {"ignored"}, dir.Path()}, &error)) << error;
  // The parameter "ignored" does not appear: parameters are dropped when the target is a document.
  // The opener runs in the folder that was asked for.
  EXPECT_EQ(WaitForFile(opened), dir.Path() + "\n" + document + "\n");
  ::unlink(opened.c_str());

  struct Case {
    std::string target;
    bool opened;
  } cases[] = {
      {"http://example.org/a b?c=d&e", true}, {"https://example.org/", true}, {"mailto:someone@example.org", true},
      {"file:///etc/passwd", false},         {"javascript:alert(1)", false}, {"ftp://example.org/x", false},
      {dir.File("missing.sh"), false},       {"relative.sh", false},         {"", false},
  };
  // The recorder's file is removed after each opened target. Otherwise WaitForFile would find the
  // old one at once and compare the output of an earlier case.
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ShellExecute({c.target, {}, dir.Path()}, &error), c.opened) << c.target;
    if (c.opened) {
      EXPECT_EQ(WaitForFile(opened), dir.Path() + "\n" + c.target + "\n");
      ::unlink(opened.c_str());
    } else {
      EXPECT_FALSE(error.empty()) << c.target;
    }
  }
  // A folder is opened too.
  ASSERT_TRUE(platform::ShellExecute({dir.File("work"), {}, dir.Path()}, &error));
  EXPECT_EQ(WaitForFile(opened), dir.Path() + "\n" + dir.File("work") + "\n");
  // The opener set above is a script in this test's own folder, so the setting must not outlast
  // the test.
  platform::SetDesktopOpener("");
  platform::ReapChildren();
}

// Fixture with a started frame whose macros Ok and Fail write "ok" or "fail" into the Status
// label. An action is given both names, and the label then tells which of them ran, or that
// neither did.
class RunActions : public lt::FrameTest {
 protected:
  void SetUp() override {
    folder_.Scene("root.ini",
                  "[General]\r\nWidth=200\r\nHeight=100\r\n"
                  "[Status]\r\nType=Static\r\nText=idle\r\n"
                  "[Ok]\r\nType=Macro\r\nSay=Text\r\nSayArg1=Status\r\nSayArg2=ok\r\n"
                  "[Fail]\r\nType=Macro\r\nSay=Text\r\nSayArg1=Status\r\nSayArg2=fail\r\n");
    folder_.Executable("Tools/Run.sh", "#!/bin/sh\n");
    folder_.Executable("games/setup.sh", "#!/bin/sh\n");
    folder_.Write("games/readme.txt", "x");
    folder_.Write("plain.txt", "x");
    frame_ = std::make_unique<CMainFrame>(folder_.Path());
    ASSERT_TRUE(frame_->Start());
  }
  // Reads the text from the label's window and not from the scene, so the frame has to be started
  // first.
  std::string Status() {
    auto* s = static_cast<launcher::CStaticItem*>(frame_->FindElement("Status"));
    return s->Window()->ShownText();
  }
  // Runs an action from a fresh state; the status says which macro ran.
  std::string Act(int type, const ActionArgs& args) {
    // Back to "idle" first, so that an "idle" afterwards means the action ran no macro and is not
    // left over from the previous case.
    frame_->DoAction(launcher::kActText, ActionArgs{"Status", "idle"});
    spawns_.starts.clear();
    frame_->DoAction(type, args);
    return Status();
  }
  lt::SceneFolder folder_;
  lt::Spawns spawns_;
  // Declared last and therefore destroyed first, while the folder and the spawn recorder it works
  // with still exist.
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(RunActions, RunStartsProgramsOpensDocumentsAndRefusesTheRest) {
  const std::string f = folder_.Path();
  // The arguments of Run are target, parameters, working folder, success macro and failure macro.
  // An empty path marks a target that must be refused. An empty working folder means the program
  // folder, and "games" is looked up beneath it.
  struct Case {
    ActionArgs args;
    const char* status;
    std::string path;
    Strings argv;
    std::string dir;
  } cases[] = {
      {{"tools\\run.sh", "x \"y z\"", "", "Ok", "Fail"}, "ok", f + "Tools/Run.sh", {"x", "y z"}, f},
      {{"TOOLS/RUN.SH", "", "games", "Ok", "Fail"}, "ok", f + "Tools/Run.sh", {}, f + "games"},
      {{"plain.txt", "a b", "", "Ok", "Fail"}, "ok", "/usr/bin/test-opener", {f + "plain.txt"}, f},
      {{"https://example.org/?q=1;2", "", "", "Ok", "Fail"}, "ok", "/usr/bin/test-opener", {"https://example.org/?q=1;2"}, f},
      {{"sh", "-c true", "", "Ok", "Fail"}, "ok", platform::FindOnPath("sh"), {"-c", "true"}, f},
      {{"missing.sh", "", "", "Ok", "Fail"}, "fail", "", {}, ""},
      {{"..\\outside.sh", "", "", "Ok", "Fail"}, "fail", "", {}, ""},
      {{"ftp://example.org/x", "", "", "Ok", "Fail"}, "fail", "", {}, ""},
      {{"tools/run.sh", "", "nowhere", "Ok", "Fail"}, "fail", "", {}, ""},
      {{"", "", "", "Ok", "Fail"}, "fail", "", {}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Act(launcher::kActRun, c.args), c.status) << c.args[0];
    if (c.path.empty()) {
      // The failure macro alone is not enough: a refused target must not have been started either.
      EXPECT_TRUE(spawns_.starts.empty()) << c.args[0];
      continue;
    }
    ASSERT_EQ(spawns_.starts.size(), 1u) << c.args[0];
    // For a document or an address the path is the opener's and the target is its single argument,
    // so the "a b" given with plain.txt is gone. sh has no file in the folder and is found on the
    // PATH.
    EXPECT_EQ(spawns_.starts[0].path, c.path);
    EXPECT_EQ(spawns_.starts[0].args, c.argv);
    EXPECT_EQ(spawns_.starts[0].dir, c.dir);
  }
  // A start that fails runs the failure macro.
  spawns_.succeed = false;
  // The same target started well in the table, so only the failed start can lead to the failure
  // macro here.
  EXPECT_EQ(Act(launcher::kActRun, {"tools/run.sh", "", "", "Ok", "Fail"}), "fail");
}

TEST_F(RunActions, CheckRegFindsKeysAndValues) {
  // The frame is already running when this file is written, so the registry is read when the
  // action runs.
  folder_.Write("registry.ini",
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product]\r\n\"Path\"=\"/x\"\r\n"
                "[HKEY_CURRENT_USER\\Top]\r\n");
  struct Case {
    const char* path;
    const char* status;
  } cases[] = {
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product", "ok"},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker", "ok"},  // a key above a key
      {"HKEY_LOCAL_MACHINE\\software\\maker\\product\\path", "ok"},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product\\Nope", "fail"},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\Path", "fail"},
      {"HKEY_CURRENT_USER\\Top", "ok"},
      {"HKEY_USERS\\Nothing", "fail"},
      {"HKEY_CLASSES_ROOT\\", "ok"},  // the root itself
      {"hkey_local_machine\\SOFTWARE\\Maker\\Product", "idle"},
      {"HKLM\\SOFTWARE\\Maker\\Product", "idle"},
  };
  lt::Boxes boxes;
  // CheckReg takes the macro for "not found" before the one for "found", the other way round from
  // Run. The last part of the path may name a key or a value: maker\product\path matches the value
  // Path, and case does not matter below the root.
  for (const auto& c : cases) EXPECT_EQ(Act(launcher::kActCheckReg, {c.path, "Fail", "Ok"}), c.status) << c.path;
  // The two are the root in small letters and the short form HKLM. The root must be spelled
  // exactly, unlike the rest of the path.
  ASSERT_EQ(boxes.texts.size(), 2u) << "a bad root is reported, and runs neither macro";
  EXPECT_EQ(boxes.texts[0],
            "None of these specified at start of reg key:\nHKEY_CLASSES_ROOT\\\nHKEY_CURRENT_USER\\\n"
            "HKEY_LOCAL_MACHINE\\\nHKEY_USERS\\");
}

TEST_F(RunActions, RegistryProgramsAndFolders) {
  const std::string f = folder_.Path();
  // "/x/" as an expandable string in the export format (UTF-16LE).
  std::string expandHex;
  // Each character becomes two bytes with the low one first, so T turns into "54,00,". That holds
  // for plain ASCII paths only. The cast keeps bytes above 127 from being sign-extended to more
  // than two digits, which the 8-byte buffer could not hold.
  for (char c : f + "Tools/Run.sh") {
    char b[8];
    std::snprintf(b, sizeof b, "%02x,00,", static_cast<unsigned char>(c));
    expandHex += b;
  }
  // Backslashes inside a quoted registry value are doubled in the file, so the value of Exe is
  // tools\run.sh and that of DirBack ends in a single backslash.
  folder_.Write("registry.ini",
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product]\r\n"
                "\"Exe\"=\"tools\\\\run.sh\"\r\n"
                "\"Expand\"=hex(2):" + expandHex + "00,00\r\n"
                "\"Number\"=dword:00000005\r\n"
                "\"Empty\"=\"\"\r\n"
                "\"Gone\"=\"nothere.sh\"\r\n"
                "\"Dir\"=\"" + f + "games/\"\r\n"
                "\"DirBack\"=\"games\\\\\"\r\n"
                "\"NoDir\"=\"/nonexistent/folder\"\r\n");
  const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product\\";
  // Three outcomes are told apart: "fail" when the value is missing, empty or no string, "idle"
  // when it was read but nothing could be started from it, and "ok" after a start.
  struct Case {
    int type;
    ActionArgs args;
    const char* status;
    std::string path;
    std::string dir;
  } cases[] = {
      {launcher::kActRunRegExe, {key + "Exe", "", "-v", "Fail", "Ok"}, "ok", f + "Tools/Run.sh", f + "Tools"},
      {launcher::kActRunRegExe, {key + "Expand", "", "", "Fail", "Ok"}, "ok", f + "Tools/Run.sh", f + "Tools"},
      {launcher::kActRunRegExe, {key + "Number", "", "", "Fail", "Ok"}, "fail", "", ""},
      {launcher::kActRunRegExe, {key + "Empty", "", "", "Fail", "Ok"}, "fail", "", ""},
      {launcher::kActRunRegExe, {key + "Missing", "", "", "Fail", "Ok"}, "fail", "", ""},
      {launcher::kActRunRegExe, {key + "Gone", "", "", "Fail", "Ok"}, "idle", "", ""},  // start failed: nothing runs
      {launcher::kActRunRegDir, {key + "Dir", "\\setup.sh", "", "Fail", "Ok"}, "ok", f + "games/setup.sh", f + "games"},
      {launcher::kActRunRegDir, {key + "Dir", "setup.sh", "", "Fail", "Ok"}, "ok", f + "games/setup.sh", f + "games"},
      {launcher::kActRunRegDir, {key + "DirBack", "\\SETUP.SH", "", "Fail", "Ok"}, "ok", f + "games/setup.sh", f + "games"},
      {launcher::kActRunRegDir, {key + "Dir", "\\readme.txt", "", "Fail", "Ok"}, "ok", "/usr/bin/test-opener", f + "games"},
      {launcher::kActRunRegDir, {key + "Dir", "\\..\\Tools\\Run.sh", "", "Fail", "Ok"}, "idle", "", ""},
      {launcher::kActRunRegDir, {key + "Dir", "\\nothere", "", "Fail", "Ok"}, "idle", "", ""},
      {launcher::kActRunRegDir, {key + "NoDir", "\\setup.sh", "", "Fail", "Ok"}, "idle", "", ""},
      {launcher::kActRunRegDir, {key + "Number", "\\setup.sh", "", "Fail", "Ok"}, "fail", "", ""},
  };
  for (const auto& c : cases) {
    // RunRegDir joins the folder from the registry with the file in the second argument, and
    // "games/" gives the same path with "\setup.sh" as with "setup.sh". A file part that climbs
    // out with .. is refused even though Tools/Run.sh exists.
    EXPECT_EQ(Act(c.type, c.args), c.status) << c.args[0] << " " << c.args[1];
    if (c.path.empty()) {
      EXPECT_TRUE(spawns_.starts.empty()) << c.args[0];
      continue;
    }
    ASSERT_EQ(spawns_.starts.size(), 1u) << c.args[0];
    EXPECT_EQ(spawns_.starts[0].path, c.path) << c.args[0];
    // The program runs in the folder it lies in, such as Tools, and not in the launcher's folder.
    EXPECT_EQ(spawns_.starts[0].dir, c.dir) << c.args[0];
  }
  // The table does not look at arguments. This call shows that the parameters from the registry
  // actions are split by the same quoting rules as those of Run.
  Act(launcher::kActRunRegExe, {key + "Exe", "", "-v \"two words\"", "Fail", "Ok"});
  ASSERT_EQ(spawns_.starts.size(), 1u);
  EXPECT_EQ(spawns_.starts[0].args, (Strings{"-v", "two words"}));
}

}  // namespace
