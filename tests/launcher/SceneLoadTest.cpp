// Loading scenes: the integrity check, element ids and kinds, the keys they
// read, and macros.
#include <gtest/gtest.h>

#include <string>

#include "launcher/Profile.h"
#include "tests/launcher/LauncherTestSupport.h"

namespace {

using launcher::CMainFrame;

// Checks what a frame holds after loading a scene file, using files written to a temporary program
// folder. Most tests write a scene and a check file, build a CMainFrame on the folder, call
// LoadScene, and then look at the elements, macros, pop-up texts and message boxes it left. The
// scene text and the number listed for it in check.ini must agree before anything but [General]
// takes effect, so the tests vary one side and keep the other. This constant is the scene that
// several tests share; its comment line, its two General sections and its mixed-case type names
// are all there to be tested.
const char* const kScene =
    "; the start scene\r\n"
    "[General]\r\nCaption=Scene A\r\nWidth=300\r\nHeight=200\r\n"
    "[Steps]\r\nType=Macro\r\nA=MsgOK\r\nAArg1=first\r\n"
    "[OkButton]\r\nType=button\r\nX=10\r\nY=10\r\nWidth=50\r\nHeight=20\r\nText=Go\r\n"
    "[Note]\r\nType=TopText\r\nText=as\\nwritten\r\n"
    "[Label]\r\nType=STATIC\r\nText=one\\ntwo\r\n"
    "[general]\r\nCaption=ignored\r\n";

class SceneLoad : public lt::FrameTest {};

TEST_F(SceneLoad, IdsGoToWindowElementsInSectionOrder) {
  lt::SceneFolder folder;
  // Of the nine sections only OkButton, Label and Edit1 become elements with ids 1000, 1001 and
  // 1002. The macro, the pop-up text and the two sections without a usable type lie between them
  // and use up no id.
  folder.Scene("root.ini", std::string(kScene) + "[Odd]\r\nType=Slider\r\n[Bare]\r\nX=1\r\n[Edit1]\r\nType=Edit\r\n");
  lt::Boxes boxes;
  CMainFrame frame(folder.Path());
  EXPECT_EQ(frame.LoadScene("root.ini"), 1);
  ASSERT_EQ(frame.Elements().size(), 3u);
  EXPECT_EQ(frame.Elements()[0]->name, "OkButton");
  EXPECT_EQ(frame.Elements()[0]->id, 1000);
  EXPECT_EQ(frame.Elements()[0]->Kind(), launcher::kKindButton);
  EXPECT_EQ(frame.Elements()[1]->id, 1001);
  // Label holds a backslash and an n in the file, and the loader turns them into a line break. The
  // same two characters in Note stay as they are.
  EXPECT_EQ(frame.Elements()[1]->text, "one\r\ntwo");
  EXPECT_EQ(frame.Elements()[2]->id, 1002);
  ASSERT_EQ(frame.TopTexts().size(), 1u);
  EXPECT_EQ(frame.TopTexts()[0]->text, "as\\nwritten");  // pop-up texts are shown as written
  ASSERT_EQ(frame.Macros().size(), 1u);
  EXPECT_EQ(frame.Caption(), "Scene A");
  // One box for each section without a known type; none for either General.
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], "Element in section [Odd] has undefined type (no or invalid Type= string)");
  EXPECT_EQ(boxes.texts[1], "Element in section [Bare] has undefined type (no or invalid Type= string)");
  EXPECT_EQ(boxes.captions[0], "Gatelume3");
}

TEST_F(SceneLoad, OnlyTheFileItsNumberWasMadeForGetsElements) {
  lt::SceneFolder folder;
  folder.Scene("root.ini", kScene);
  lt::Boxes boxes;
  // Each case spoils one thing after a good load state has been written. The caption tells how far
  // loading got: "Scene A" means that [General] was read, "Gatelume" that there was no file to
  // read.
  struct Case {
    const char* what;
    std::function<void()> change;
    bool loads;
    const char* caption;
  } cases[] = {
      {"as made", [] {}, true, "Scene A"},
      {"one byte of a comment changed", [&] { folder.Scene("root.ini", std::string(kScene).replace(2, 1, "T"), false); },
       false, "Scene A"},
      {"truncated", [&] { folder.Scene("root.ini", std::string(kScene).substr(0, 120), false); }, false, "Scene A"},
      {"missing", [&] { std::remove(folder.File("root.ini").c_str()); }, false, "Gatelume"},
      {"check file missing", [&] { std::remove(folder.File("check.ini").c_str()); }, false, "Scene A"},
      {"key missing", [&] { folder.Write("check.ini", "[Check]\r\nother.ini=1\r\n"); }, false, "Scene A"},
  };
  for (const auto& c : cases) {
    // The good scene and its number are written again before each change, so that no case inherits
    // the damage of the one before. The frame is built only after the change.
    folder.Scene("root.ini", kScene);
    c.change();
    CMainFrame frame(folder.Path());
    EXPECT_EQ(frame.LoadScene("root.ini"), c.loads ? 1 : 0) << c.what;
    // All three lists must be empty on failure. The truncated scene shows why: its first 120 bytes
    // still hold the whole [Steps] macro, which must not be kept.
    EXPECT_EQ(frame.Elements().empty(), !c.loads) << c.what;
    EXPECT_EQ(frame.Macros().empty(), !c.loads) << c.what;
    EXPECT_EQ(frame.TopTexts().empty(), !c.loads) << c.what;
    // [General] of a file that fails its check still sizes the window.
    EXPECT_EQ(frame.Caption(), c.caption) << c.what;
  }
  EXPECT_TRUE(boxes.texts.empty()) << "a failed check shows no box";
}

TEST_F(SceneLoad, CheckNumbersAreReadAsProfileIntegersUnderTheNameAsLoaded) {
  lt::SceneFolder folder;
  folder.Write("empty.ini", "");
  folder.Write("minus.ini", "");
  folder.Write("sub/media.ini", "");
  // An empty file has the check number 4294967295, and -1 gives the same 32 bits, so both
  // spellings have to match. The third key uses a backslash although the file was written with a
  // slash.
  folder.Write("check.ini", "[Check]\r\nempty.ini=4294967295\r\nminus.ini=-1\r\nsub\\media.ini=4294967295\r\n");
  CMainFrame frame(folder.Path());
  EXPECT_EQ(frame.LoadScene("empty.ini"), 1);
  EXPECT_EQ(frame.LoadScene("minus.ini"), 1);
  EXPECT_EQ(frame.LoadScene("sub\\media.ini"), 1);
  EXPECT_EQ(frame.LoadScene("sub/media.ini"), 0) << "the key is the name exactly as loaded";
}

TEST_F(SceneLoad, SceneNamesStayInsideTheProgramFolder) {
  // The program folder is sub/; a good scene lies beside it, and sub's check
  // file even lists it under the names that reach it.
  lt::SceneFolder folder;
  folder.Write("root.ini", kScene);
  // The number is the right one for the scene, so a refusal below can only come from the name and
  // not from a failed check.
  const std::string number = std::to_string(launcher::SceneCheckNumber(kScene));
  folder.Write("sub/check.ini", "[Check]\r\n..\\root.ini=" + number + "\r\n../root.ini=" + number +
                                    "\r\nsub/../../root.ini=" + number + "\r\n");
  CMainFrame frame(folder.Path() + "sub/");
  for (const char* name : {"../root.ini", "..\\root.ini", "sub/../../root.ini", "/etc/hostname", "\\root.ini",
                           "C:\\root.ini"}) {
    // Both kinds of slash, a climb that starts inside the folder, rooted paths and a drive path
    // are tried, because each is another way to leave the folder.
    EXPECT_EQ(frame.LoadScene(name), 0) << name;
    EXPECT_EQ(frame.Caption(), "Gatelume") << name << ": the file is not read at all";
    EXPECT_TRUE(frame.Elements().empty()) << name;
  }
  // Names are matched without regard to case, as scenes written for Windows expect.
  CMainFrame top(folder.Path());
  // The check file is written after the frame was built and still counts, so it is read when a
  // scene loads. Its key is in small letters while the scene is asked for in capitals.
  folder.Write("check.ini", "[Check]\r\nroot.ini=" + number + "\r\n");
  EXPECT_EQ(top.LoadScene("ROOT.INI"), 1);
  EXPECT_EQ(top.Caption(), "Scene A");
}

TEST_F(SceneLoad, MacroStepsAreTheKeysThatAreNotArguments) {
  lt::SceneFolder folder;
  std::string macro =
      "[M]\r\nType=Macro\r\n"
      "Show=MsgOK\r\nShowArg1=a\\nb\r\n"
      "StepArg1=x\r\nsteparg5=y\r\nArg3=z\r\nStepArg6=Exit\r\n"
      "Empty=\r\n"
      "Show=Exit\r\n"
      "Odd=Jump\r\n"
      "Say=Text\r\nSayArg1=Label\r\nSayArg2=c\\nd\r\nSayArg3=e\\nf\r\n";
  // These lines add 40890 bytes, which puts the section well past the 32767 asserted below. Each
  // is a step of its own, so a section cut short would show in the count.
  for (int i = 0; i < 3000; ++i) macro += "Pad" + std::to_string(i) + "=None\r\n";
  ASSERT_GT(macro.size(), 32767u);
  folder.Scene("root.ini", "[General]\r\n" + macro);
  lt::Boxes boxes;
  CMainFrame frame(folder.Path());
  ASSERT_EQ(frame.LoadScene("root.ini"), 1);
  ASSERT_EQ(frame.Macros().size(), 1u);
  const auto& steps = frame.Macros()[0]->steps;
  // The six are Show, StepArg6, Empty, the second Show, Odd and Say. Keys ending in Arg1, Arg3 or
  // Arg5 give no step, in whatever case they are written and even with nothing before Arg.
  ASSERT_EQ(steps.size(), 6u + 3000u);
  EXPECT_EQ(steps[0].type, launcher::kActMsgOK);
  EXPECT_EQ(steps[0].args[0], "a\r\nb");                   // the message text is unfolded
  EXPECT_EQ(steps[1].type, launcher::kActExit);           // StepArg6 is no argument key
  EXPECT_EQ(steps[2].type, launcher::kActNone);           // an empty action
  EXPECT_EQ(steps[3].type, launcher::kActMsgOK);          // a repeated key repeats the first value
  EXPECT_EQ(steps[4].type, launcher::kActNone);           // unknown name
  EXPECT_EQ(steps[5].type, launcher::kActText);
  EXPECT_EQ(steps[5].args[1], "c\r\nd");
  EXPECT_EQ(steps[5].args[2], "e\\nf");                   // only the text argument is unfolded
  EXPECT_EQ(steps.back().type, launcher::kActNone);       // nothing cut from a long section
  // Only Jump is reported. The empty action and the 3000 steps named None also end up as kActNone,
  // but without a box.
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Unknown action type\nJump");
}

TEST_F(SceneLoad, ElementKeysAndTheirLimits) {
  lt::SceneFolder folder;
  folder.Scene("root.ini",
               "[B]\r\nType=Button\r\nFontWeight=1200\r\nFontName=" + std::string(40, 'F') +
                   "\r\nHorizontalAlignment=5\r\nVerticalAlignment=-1\r\nAutoSize=1\r\nWordBreak=1\r\nColor=1,2,3\r\n"
                   "X=5\r\nY=6\r\nWidth=70\r\nHeight=30\r\nAutoCreate=0\r\n"
                   "[T]\r\nType=TopText\r\n"
                   "[S]\r\nType=Static\r\nFontStyle=1\r\nFontHeightType=2\r\nColor=\r\n");
  CMainFrame frame(folder.Path());
  ASSERT_EQ(frame.LoadScene("root.ini"), 1);
  // The section is [B] and the lookup uses "b", so element names are found without regard to case.
  // The cast relies on the section having Type=Button.
  auto* b = static_cast<launcher::CButtonItem*>(frame.FindElement("b"));
  ASSERT_NE(b, nullptr);
  // Values out of range do not fail the load: weight 1200 becomes 400, a 40-letter font name is
  // cut to 31, and alignment 5 becomes 1, while -1 is a valid alignment and stays.
  EXPECT_EQ(b->fontSpec.weight, 400);
  EXPECT_EQ(b->fontSpec.face.size(), 31u);
  EXPECT_EQ(b->horizontalAlignment, 1);
  EXPECT_EQ(b->verticalAlignment, -1);
  EXPECT_FALSE(b->wordBreak) << "AutoSize turns word breaks off";
  EXPECT_FALSE(b->autoCreate);
  EXPECT_EQ(b->color, 1 | 2 << 8 | 3 << 16);
  // The file gives a position and a size, the rect holds edges: 5 + 70 = 75 and 6 + 30 = 36.
  EXPECT_EQ(b->rect, (launcher::Rect{5, 6, 75, 36}));
  EXPECT_EQ(b->fontSpec.pitch, 2);
  EXPECT_EQ(frame.TopTexts()[0]->fontSpec.pitch, 1) << "pop-up texts default to a fixed pitch";
  auto* s = frame.FindElement("S");
  // Color= with nothing after it means no colour, which is -1 and not black.
  EXPECT_EQ(s->color, -1);
  EXPECT_EQ(s->fontSpec.heightType, 2);
}

}  // namespace
