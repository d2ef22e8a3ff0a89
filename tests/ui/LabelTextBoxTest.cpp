// Labels (text placement and drawing, fonts per look, check items) and text
// boxes (typing with the allowed characters and the limits, the caret, the
// focus).
#include <gtest/gtest.h>

#include "platform/font/SystemFont.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiTextBox.h"

using namespace uitest;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// Members are destroyed in reverse order: the font, then the screen with the labels left on it,
// and the log last because the window writes to it.
class LabelTest : public UiTest {
 protected:
  LabelTest() {
    screen = Screen<RecordingWindow>(640, 480, log, "S");
    font = BlockFont();
  }
  // Sets both fonts because the label measures and draws with currentFont and falls back to
  // normalFont when its state changes. The constructor runs before either is set, so a line count
  // that needs the font has to come from a later SetCaption.
  UiLabel* MakeLabel(const char* caption, int x, int y, int w, int h) {
    auto* label = new UiLabel(caption, x, y, w, h, screen.get());
    label->normalFont = label->currentFont = font.get();
    return label;
  }
  // Takes the codes out of the log, so each call returns only what the screen heard since the last
  // one.
  std::vector<int> Heard() { return TakeCommandCodes(log, "S"); }

  Log log;
  std::unique_ptr<RecordingWindow> screen;
  std::unique_ptr<Font> font;  // glyphs of 5 columns of ink and one blank, lines 16 high
};

TEST_F(LabelTest, TextPlacement) {
  struct Case {
    const char* what;
    const char* caption;
    int align, centre, offsetX, firstLine;
    Rect text;
  };
  // The label spans 100 to 160 and 50 to 70, and "ABC" is 3 x 6 = 18 wide. Centred it starts at
  // 100 + (60 - 18) / 2 = 121, right-aligned at 160 - 18 - 1 = 141, and vertically centred at 50 +
  // (20 - 16) / 2 = 52. Fourteen letters take 84, so the start moves 12 left of the label. Right
  // and bottom stay at the label's edges throughout.
  const Case cases[] = {
      {"left", "ABC", 0, 0, 0, 0, {100, 50, 160, 70}},
      {"centred", "ABC", 1, 0, 0, 0, {121, 50, 160, 70}},
      {"right, ending one pixel short", "ABC", 2, 0, 0, 0, {141, 50, 160, 70}},
      {"centred vertically", "ABC", 0, 1, 0, 0, {100, 52, 160, 70}},
      {"offset", "ABC", 0, 0, 3, 0, {103, 50, 160, 70}},
      {"wider than the label, centred", "ABCDEFGHIJKLMN", 1, 0, 0, 0, {88, 50, 160, 70}},
      {"scrolled one line", "ABC", 0, 0, 0, 1, {100, 34, 160, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiLabel* label = MakeLabel(c.caption, 100, 50, 60, 20);
    label->align = c.align;
    label->centreVertically = c.centre;
    label->textOffsetX = c.offsetX;
    label->firstLine = c.firstLine;
    // Runs without a target, as only the placement is of interest.
    label->Update(nullptr, nullptr, 0);
    EXPECT_EQ(label->TextRect(), c.text);
    delete label;
  }
}

TEST_F(LabelTest, ASystemFontIsCentredByItsAverageWidth) {
  Font system("Times New Roman", 16, 0, 0, 0);
  // Without a real face the average width below would mean nothing, so the test stops here.
  ASSERT_NE(system.SystemFontHandle(), nullptr) << "no system face installed (scripts/install-deps.sh)";
  UiLabel* label = MakeLabel("ABC", 100, 50, 60, 20);
  label->currentFont = &system;
  label->align = 1;
  // A system font is not measured letter by letter: the width is the number of characters times
  // the average width.
  EXPECT_EQ(label->TextRect().left, 100 + (60 - 3 * system.AverageCharWidth()) / 2);
}

TEST_F(LabelTest, TextIsDrawnInsideTheLabel) {
  auto target = Target(200, 100);
  UiLabel* right = MakeLabel("AB", 10, 10, 60, 20);
  right->align = 2;
  UiLabel* clipped = MakeLabel("ABCDEF", 10, 40, 20, 20);
  // The labels are drawn through their parent, in the same way as in a running screen.
  screen->Update(target.get(), nullptr, 0);
  // "AB" is 12 wide and ends one pixel short of 70: ink in columns 57..61
  // and 63..67, rows 12..19.
  EXPECT_EQ(Pixel(*target, 57, 12), kWhite);
  EXPECT_EQ(Pixel(*target, 67, 19), kWhite);
  EXPECT_EQ(Pixel(*target, 56, 12), kBlack);
  // Column 62 is the blank column between the two letters; 56 and 68 lie just outside the text.
  EXPECT_EQ(Pixel(*target, 62, 12), kBlack);
  EXPECT_EQ(Pixel(*target, 68, 12), kBlack);
  EXPECT_EQ(Pixel(*target, 57, 20), kBlack);
  // The clip ends the text at the label's edge.
  EXPECT_EQ(Pixel(*target, 29, 45), kWhite);
  EXPECT_EQ(Pixel(*target, 30, 45), kBlack);
  EXPECT_EQ(font->WordBreak(), 0);
  // Hidden, or without a font: no text.
  right->SetVisible(0);
  clipped->currentFont = nullptr;
  // A new target, since the first one still holds the text drawn before.
  auto clean = Target(200, 100);
  screen->Update(clean.get(), nullptr, 0);
  EXPECT_EQ(Pixel(*clean, 57, 12), kBlack);
  EXPECT_EQ(Pixel(*clean, 15, 45), kBlack);
}

TEST_F(LabelTest, FontsFollowTheMouseAndCheckItemsFlipAfterTheClick) {
  auto hover = BlockFont(0x00FF00), pressed = BlockFont(0x0000FF);
  UiLabel* label = MakeLabel("ABC", 10, 10, 60, 20);
  label->hoverFont = hover.get();
  label->pressedFont = pressed.get();
  Font* const n = font.get();
  Font* const h = hover.get();
  Font* const p = pressed.get();
  struct Step {
    char event;
    Font* font;
    std::vector<int> heard;
  };
  SetCaptureWindow(screen.get());
  // Each step names the font and the codes it must cause: entering sends nothing, pressing,
  // clicking and leaving send one code each. The label spans 10 to 70, so x = 200 is off it.
  for (const Step& s : {Step{'e', h, {}}, Step{'d', p, {NC_PRESSED}}, Step{'u', h, {NC_CLICKED}},
                        Step{'l', n, {NC_RELEASED}}}) {
    SCOPED_TRACE(s.event);
    if (s.event == 'e' || s.event == 'l') Move(*screen, s.event == 'e' ? 15 : 200, 15);
    else if (s.event == 'd') Down(*screen, 15, 15);
    else Up(*screen, 15, 15);
    EXPECT_EQ(label->currentFont, s.font);
    EXPECT_EQ(Heard(), s.heard);
  }

  // A check item without a hover font: the parent hears the click while the
  // flag still has its old value.
  label->hoverFont = nullptr;
  label->toggle = 1;
  std::vector<int> checkedWhenHeard;
  // Reads the flag while the command is being delivered. The two clicks must see 0 and then 1;
  // flipping before notifying would give 1 and 0.
  screen->onCommand = [&](uintptr_t w, intptr_t) {
    if (CommandCode(w) == NC_CLICKED) checkedWhenHeard.push_back(label->checked);
  };
  Move(*screen, 15, 15);
  // With no hover font the label keeps its normal one when the mouse enters.
  EXPECT_EQ(label->currentFont, n);
  Down(*screen, 15, 15);
  Up(*screen, 15, 15);
  EXPECT_EQ(label->checked, 1);
  EXPECT_EQ(label->currentFont, p);
  Move(*screen, 200, 15);
  EXPECT_EQ(label->currentFont, p) << "a checked item keeps its pressed look";
  Move(*screen, 15, 15);
  Down(*screen, 15, 15);
  Up(*screen, 15, 15);
  EXPECT_EQ(label->checked, 0);
  Move(*screen, 200, 15);
  EXPECT_EQ(label->currentFont, n);
  EXPECT_EQ(checkedWhenHeard, (std::vector<int>{0, 1}));
  label->SetChecked(1);
  // Set by hand, so that SetChecked(0) alone has to bring the normal font back.
  label->currentFont = p;
  label->SetChecked(0);
  EXPECT_EQ(label->currentFont, n);
}

TEST_F(LabelTest, CaptionsCountTheirLinesAndDisabledLabelsTheirFont) {
  UiLabel* label = MakeLabel(nullptr, 0, 0, 30, 40);
  label->SetCaption("A\nB\nC");
  EXPECT_EQ(label->lineCount, 3);
  // Nine characters need 54 pixels and the label has 30, but without word break the caption stays
  // on one line. With it, each word of 24 fits on a line of its own.
  label->SetCaption("ABCD ABCD");
  EXPECT_EQ(label->lineCount, 1);
  label->wordBreak = 1;
  // The caption is set again because the lines are counted in SetCaption, not when wordBreak
  // changes.
  label->SetCaption("ABCD ABCD");
  EXPECT_EQ(label->lineCount, 2);
  EXPECT_EQ(font->WordBreak(), 0) << "the shared font keeps its own flag";
  // A null caption leaves the old text in place.
  label->SetCaption(nullptr);
  EXPECT_STREQ(label->GetCaption(), "ABCD ABCD");
  // Only whole lines count: 40 / 16 gives 2.
  EXPECT_EQ(label->VisibleLineCount(), 2);

  auto grey = BlockFont(0x808080);
  label->SetEnabled(0);
  EXPECT_EQ(label->currentFont, font.get()) << "no disabled font: the normal one";
  label->disabledFont = grey.get();
  // The font is chosen during the call, so a disabled font assigned afterwards needs a second one.
  label->SetEnabled(0);
  EXPECT_EQ(label->currentFont, grey.get());
  label->SetEnabled(1);
  EXPECT_EQ(label->currentFont, font.get());

  // A picture gives the label its size and background.
  label->SetImage(Picture("pic.bmp", 12, 8, 0x00FF00).c_str());
  EXPECT_EQ(label->rect, (Rect{0, 0, 12, 8}));
  EXPECT_EQ(label->ownsBackground, 1);
  label->SetImage(dir.File("missing.bmp").c_str());
  EXPECT_EQ(label->rect, (Rect{0, 0, 12, 8})) << "a picture that does not load changes nothing";
}

// ---------------------------------------------------------------------------

class TextBoxTest : public LabelTest {
 protected:
  UiTextBox* MakeBox(int width, const char* text = nullptr) {
    auto* box = new UiTextBox(text, 10, 10, width, 16, screen.get());
    box->normalFont = box->currentFont = font.get();
    return box;
  }
  // A key must return 1 even when the box refuses the character, because it has still been
  // handled. The cast keeps bytes above 0x7F from turning negative.
  static void Type(UiTextBox& box, const std::string& keys) {
    for (char c : keys) EXPECT_EQ(Char(box, static_cast<unsigned char>(c)), 1);
  }
};

TEST_F(TextBoxTest, TypingKeepsToTheAllowedCharactersAndTheLimits) {
  struct Case {
    const char* what;
    // Each case leaves the limit it does not test far out of reach: 95 characters, a caret and one
    // more need about 582 pixels, well under 1000.
    int width, maxLength;
    const char* allowed;  // null: the default set
    // The backspace keys end in a separate literal because a "c" directly after \x0E would be read
    // as part of the hex number. The third backspace meets an empty box and must do nothing.
    std::string keys;
    std::string text;
  };
  // In the narrow box, "abc" with the caret and a fourth letter would need 5 x 6 = 30 pixels, and
  // 30 is already too much for a width of 30.
  const Case cases[] = {
      {"the length limit", 400, 15, nullptr, std::string(16, 'a'), std::string(15, 'a')},
      {"the width counts the caret and the new character", 30, 15, nullptr, "abcdef", "abc"},
      {"Cyrillic and accented letters", 400, 15, nullptr, "a\xE0\xC0\xE9\xA8z", "az"},
      {"control characters", 400, 15, nullptr, "a\x09\x7F\x02z", "az"},
      {"every printable ASCII character", 1000, 200, nullptr, UiTextBox::kDefaultAllowedChars,
       UiTextBox::kDefaultAllowedChars},
      {"a set of the box's own", 400, 15, "abc", "abcd.", "abc"},
      {"backspace", 400, 15, nullptr, "ab\x0E\x0E\x0E" "c", "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiTextBox* box = MakeBox(c.width);
    box->maxLength = c.maxLength;
    if (c.allowed) box->allowedChars = c.allowed;
    Type(*box, c.keys);
    EXPECT_EQ(box->GetText(), c.text);
    EXPECT_EQ(box->caption, c.text);
    delete box;
  }
  EXPECT_EQ(std::string(UiTextBox::kDefaultAllowedChars).size(), 95u);
}

TEST_F(TextBoxTest, EnterEscapeAndTabGiveTheFocusBackAndKeepTheText) {
  UiTextBox* box = MakeBox(200, "name");
  EXPECT_EQ(box->maxLength, 15);
  EXPECT_STREQ(box->GetCaption(), "name");
  for (unsigned char key : {28, 1, 15}) {
    // The focus is given again in each round because the previous key took it away; the log is
    // cleared so that only the key's own effects remain.
    SetFocusWindow(box);
    log.clear();
    EXPECT_EQ(Char(*box, key), 1);
    EXPECT_EQ(FocusWindow(), screen.get());
    EXPECT_EQ(box->GetText(), "name");
    EXPECT_EQ(log, Log{}) << "the key itself goes nowhere";
  }
  // Other messages climb to the parent.
  box->WindowProc(WM_KEYDOWN, 30, 0);
  EXPECT_EQ(log, Log{"S message 256"});
  // The limit depends on the constructor: 256 without arguments, 15 for a box made with text and a
  // place.
  EXPECT_EQ(UiTextBox().maxLength, 256);
}

TEST_F(TextBoxTest, TheCaretBlinksWhileTheBoxHasTheFocus) {
  UiTextBox* box = MakeBox(200, "ab");
  auto pressed = BlockFont(0x0000FF);
  box->pressedFont = pressed.get();
  box->prefixChar = '>';
  // A null caption keeps the text but rebuilds the displayed string, which is how the new prefix
  // gets in.
  box->SetCaption(nullptr);
  EXPECT_EQ(box->caption, ">ab");
  // A click gives the box the focus and tells the parent once.
  SetCaptureWindow(screen.get());
  Down(*screen, 12, 12);
  Up(*screen, 12, 12);
  // The second click finds the box already focused, so the parent hears nothing more. Unlike a
  // label, the box sends no code for the press.
  Down(*screen, 12, 12);
  Up(*screen, 12, 12);
  EXPECT_EQ(Heard(), (std::vector<int>{NC_CLICKED}));
  EXPECT_EQ(FocusWindow(), box);
  EXPECT_EQ(box->currentFont, pressed.get());
  std::vector<std::string> captions;
  // Four frames, 400 ms, are too short to flip the caret and the fifth flips it; the count then
  // starts again, so the tenth hides it. The single step of 450 ms below is long enough by itself.
  for (int frame = 0; frame < 10; ++frame) {
    Frame(*screen, 100);
    captions.push_back(box->caption);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{">ab", ">ab", ">ab", ">ab", ">ab_", ">ab_", ">ab_", ">ab_", ">ab_",
                                                 ">ab"}));
  EXPECT_STREQ(box->GetCaption(), "ab") << "the content has neither prefix nor caret";
  Frame(*screen, 450);
  EXPECT_EQ(box->caption, ">ab_");
  // Losing the focus hides the caret and brings the normal look back.
  SetFocusWindow(screen.get());
  EXPECT_EQ(box->caption, ">ab");
  EXPECT_EQ(box->currentFont, font.get());
}

}  // namespace
