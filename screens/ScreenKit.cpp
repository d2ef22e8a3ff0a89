/*
 * Gives the front-end screens their common building steps: the helpers make windows and controls,
 * give them pictures, fonts and sounds, and hand them back to the screen that asked. Display size,
 * sound playing, renderer and sound manager come from GetUiServices(), the shared picture from the
 * active ScreenManager. Both are looked up anew on each call and may be null, in which case a
 * helper falls back to a default or does nothing. A screen creates its own window first, because
 * the other pieces take it, or one of its children, as parent.
 */
#include "screens/ScreenKit.h"

#include <string>

#include "render/Font.h"
#include "render/Image2D.h"
#include "ui/ScreenManager.h"
#include "ui/controls/UiButton.h"
#include "ui/controls/UiLabel.h"
#include "ui/controls/UiResources.h"
#include "ui/controls/UiScrollBar.h"
#include "ui/controls/UiToggleButton.h"
#include "ui/controls/UiWindow.h"

int CreateScreenWindow(UiWindow* screen, const char* caption) {
  UiServices* services = GetUiServices();
  // Without services the screen is still created, at 640 x 480.
  const int width = services ? services->DisplayWidth() : 640;
  const int height = services ? services->DisplayHeight() : 480;
  return screen->Create(caption, WS_UI_VISIBLE, 1, 0, 0, width, height, nullptr, NextControlId());
}

// When the window fails, this returns before any child is made, so the caller must test for null.
// The title picture is a child of the title box, not of the screen, so its 12, 32 count from the
// box's corner.
UiWindow* CreateTitledScreen(UiWindow* screen, const char* caption, const char* titlePicture) {
  if (!CreateScreenWindow(screen, caption)) return nullptr;
  CreateCommonPicture(0, 72, 0, screen);
  CreateCommonPicture(0, 405, 0, screen);
  UiWindow* titleBox = CreateCommonPicture(200, 0, 5, screen);
  return CreatePicture(titleBox, nullptr, 12, 32, 208, 24, titlePicture);
}

void PlayInterfaceSound(const char* path) {
  ScreenManager* manager = ScreenManager::Active();
  UiServices* services = GetUiServices();
  // -1 covers a missing manager as well as a file without a usable sound, so one test below serves
  // both.
  const int index = manager ? manager->InterfaceSound(path) : -1;
  if (services && index != -1) services->PlaySound(index, 0);
}

SurfaceImage* SharedScreenImage() {
  ScreenManager* manager = ScreenManager::Active();
  // A screen image of another class gives null too, the same as having no manager.
  return manager ? dynamic_cast<SurfaceImage*>(manager->ScreenImage()) : nullptr;
}

int LoadSharedScreenPicture(const char* path) {
  ScreenManager* manager = ScreenManager::Active();
  return manager ? manager->LoadScreenPicture(path) : 0;
}

int SetKeyedPicture(UiWindow* window, const char* path) {
  if (!window->LoadBackground(path)) return 0;
  // The key belongs to the background just loaded, so it can only be set after the load has
  // succeeded.
  window->Background()->SetColorKey(kMagenta);
  return 1;
}

UiWindow* CreateCommonPicture(int x, int y, int image, UiWindow* parent) {
  auto* window = new UiWindow();
  window->CreateWithImage(x, y, GetCommonImage(image), parent, nullptr, WS_UI_VISIBLE | WS_UI_CHILD, 1,
                          NextControlId());
  return window;
}

UiWindow* CreatePicture(UiWindow* parent, const char* namePrefix, int x, int y, int width, int height,
                        const char* path) {
  auto* picture = new UiWindow();
  const int pictureId = NextControlId();
  // One id serves both name and window, so the two agree: prefix "Wager" and id 12 give
  // "WagerControl12". A failed picture load is not passed on; the window is returned either way.
  const std::string shown = std::string(namePrefix ? namePrefix : "") + ControlName(pictureId);
  picture->Create(shown.c_str(), WS_UI_VISIBLE | WS_UI_CHILD, 1, x, y, width, height, parent, pictureId);
  SetKeyedPicture(picture, path);
  return picture;
}

UiButton* CreateSetButton(int x, int y, const char* normalPath, UiWindow* parent) {
  const std::string n = normalPath;
  const std::string r = ButtonPicturePath(n, 'R'), c = ButtonPicturePath(n, 'C'), d = ButtonPicturePath(n, 'D');
  auto* button = new UiButton(x, y, n.c_str(), r.c_str(), c.c_str(), d.c_str(), parent);
  button->SetColorKey(kMagenta);
  button->SetHoverSound(UiHoverSound());
  button->SetClickSound(UiClickSound());
  return button;
}

UiButton* CreateSharedButton(int x, int y, int set, UiWindow* parent) {
  return new UiButton(x, y, GetButtonImages(set, 1, 1), parent);
}

UiLabel* CreateValueLabel(int x, int y, int width, int height, const char* name, UiWindow* parent) {
  auto* label = new UiLabel("", x, y, width, height, parent);
  if (name) label->name = name;
  label->normalFont = UiFontBoldWhite;
  label->currentFont = UiFontBoldWhite;
  label->align = 1;
  label->centreVertically = 1;
  return label;
}

void SetValueCaption(UiLabel* label, const std::string& text) {
  constexpr int kMargin = 3;
  // The text may fill the label up to 3 pixels from each side: in a label 150 wide, 144 still fits
  // and is centred, while 145 starts at the left, 3 pixels in. Without a font there is nothing to
  // measure, so the text counts as fitting. Alignment and offset are both set on each call, so a
  // short value after a long one is centred again.
  const bool fits = !label->normalFont || label->normalFont->TextWidth(text.c_str()) <= label->Width() - 2 * kMargin;
  label->align = fits ? 1 : 0;
  label->textOffsetX = fits ? 0 : kMargin;
  label->SetCaption(text.c_str());
}

namespace {

UiToggleButton* CreateToggle(int x, int y, const char* off, const char* on, const char* disabled, UiWindow* parent) {
  // The disabled picture is passed twice, after the off picture and after the on picture.
  auto* toggle = new UiToggleButton(x, y, off, nullptr, disabled, on, nullptr, disabled, parent);
  toggle->SetColorKey(kMagenta);
  toggle->SetHoverSound(UiHoverSound());
  toggle->SetClickSound(UiClickSound());
  return toggle;
}

}  // namespace

UiToggleButton* CreateRadioButton(int x, int y, UiWindow* parent) {
  return CreateToggle(x, y, "\\graphics\\Common\\UI_RadioButton_Deselect.bmp",
                      "\\graphics\\Common\\UI_RadioButton_Select.bmp",
                      "\\graphics\\Common\\UI_RadioButton_Disabled.bmp", parent);
}

UiToggleButton* CreateCheckBox(int x, int y, UiWindow* parent) {
  return CreateToggle(x, y, "\\graphics\\Common\\UI_Checkbox_Deselect.bmp",
                      "\\graphics\\Common\\UI_Checkbox_Select.bmp", "\\graphics\\Common\\UI_Checkbox_Disabled.bmp",
                      parent);
}

void SetRadioPair(UiToggleButton* on, UiToggleButton* off) {
  on->SetOn(1);
  off->SetOn(0);
}

SceneRenderer* OptionsRenderer() {
  UiServices* services = GetUiServices();
  return services ? services->Renderer() : nullptr;
}

SoundManager* OptionsSound() {
  UiServices* services = GetUiServices();
  return services ? services->Sound() : nullptr;
}

UiScrollBar* CreateTextScrollBar(int x, int y, int trackHeight, bool rollover, UiWindow* parent) {
  const UiScrollBarPictures p = CommonScrollBarPictures(rollover);
  auto* bar = new UiScrollBar(x, y, p, 1, parent);
  bar->SetColorKey(kMagenta);
  bar->Layout(20, trackHeight);
  return bar;
}

void SlideWindow(UiWindow* window, uint32_t durationMs, int fromX, int fromY, int toX, int toY) {
  if (!window) return;
  window->StartSlide(durationMs);
  window->slideStartX = fromX;
  window->slideStartY = fromY;
  window->slideTargetX = toX;
  window->slideTargetY = toY;
}

UiLabel* CreateBoldLabel(const char* caption, int x, int y, int width, int height, UiWindow* parent) {
  auto* label = new UiLabel(caption, x, y, width, height, parent);
  label->normalFont = UiFontBoldWhite;
  label->hoverFont = UiFontBoldWhite;
  label->currentFont = UiFontBoldWhite;
  // Set once more now that the fonts are chosen; the constructor took the caption before they
  // were.
  label->SetCaption(caption);
  return label;
}
