/*
 * Owns the fonts, common pictures and button prototypes that the interface shares, in one store.
 * Fonts are loaded together and published through global pointers; pictures and prototypes are
 * loaded on first request and kept. Callers get borrowed pointers, which end with ReleaseUiFonts
 * or ClearUiImageCaches. The sounds have to be set before the buttons that should carry them are
 * first requested.
 */
#include "ui/controls/UiResources.h"

#include <memory>

#include "render/Font.h"
#include "render/Image2D.h"
#include "render/Texture.h"
#include "ui/controls/UiButton.h"

Font* UiFontSystem = nullptr;
Font* UiFontGreen = nullptr;
Font* UiFontRed = nullptr;
Font* UiFontGrey = nullptr;
Font* UiFontBoldWhite = nullptr;
Font* UiFontBlack = nullptr;
Font* UiFontBoldBlack = nullptr;
Font* UiFontWhite = nullptr;
Font* UiFontLargeWhite = nullptr;

namespace {

constexpr uint32_t kMagenta = 0xFF00FF;

// The position in this table is the index GetCommonImage takes, so entries cannot be reordered
// alone.
const char* const kCommonFiles[kCommonImageCount] = {
    "\\Graphics\\Common\\UI_MetalBar.bmp",      "\\Graphics\\main menu\\UI_MainTitle.bmp",
    "\\Graphics\\main menu\\UI_BladeStill.bmp", "\\Graphics\\main menu\\UI_MainGadget.bmp",
    "\\Graphics\\main menu\\UI_Main_SideBox.bmp", "\\Graphics\\Common\\UI_TitleBox.bmp",
    "\\Graphics\\Common\\UI_NavBar.bmp",
};

// Only the normal pictures are listed. Each name has to end in "_N.bmp", from which
// ButtonPicturePath derives the other three; any other ending would leave the button without them.
const char* const kButtonFiles[kButtonSetCount] = {
    "\\Graphics\\main menu\\UI_Arena_button_N.bmp",
    "\\Graphics\\main menu\\UI_BotLab_Button_N.bmp",
    "\\Graphics\\main menu\\UI_Options_N.bmp",
    "\\Graphics\\main menu\\UI_Help_N.bmp",
    "\\Graphics\\main menu\\UI_Credits_N.bmp",
    "\\Graphics\\main menu\\UI_Exit_N.bmp",
    "\\Graphics\\main menu\\UI_ChangePlayerButton_N.bmp",
    "\\Graphics\\common\\UI_OKButton_N.bmp",
    "\\Graphics\\common\\UI_CancelButton_N.bmp",
    "\\Graphics\\common\\UI_Close_N.bmp",
    "\\Graphics\\common\\UI_Yes_N.bmp",
    "\\Graphics\\common\\UI_No_N.bmp",
    "\\Graphics\\common\\UI_ArrowLSmall_N.bmp",
    "\\Graphics\\common\\UI_ArrowRSmall_N.bmp",
    "\\Graphics\\common\\UI_NavBack_N.bmp",
    "\\Graphics\\common\\UI_NavNext_N.bmp",
    "\\Graphics\\common\\UI_NavHelp_N.bmp",
    "\\graphics\\Common\\UI_NavBeginGame_N.bmp",
    "\\Graphics\\Player\\UI_NewButton_N.bmp",
    "\\Graphics\\Player\\UI_DeleteButton_N.bmp",
    "\\graphics\\Common\\UI_ArrowRBig_N.bmp",
    "\\graphics\\Common\\UI_ArrowLBig_N.bmp",
};

struct Store {
  std::unique_ptr<Font> fonts[9];
  std::unique_ptr<SurfaceImage> common[kCommonImageCount];
  std::unique_ptr<UiButton> buttons[kButtonSetCount];
  int hoverSound = -1;
  int clickSound = -1;
};

Store& Shared() {
  // Built on the first call, so it is ready even for code that runs while other globals are still
  // being initialised.
  static Store store;
  return store;
}

// Slot i publishes fonts[i], so this order has to match the order in which LoadUiFonts fills them.
Font** const kFontSlots[9] = {&UiFontSystem, &UiFontGreen,     &UiFontRed,   &UiFontGrey,      &UiFontBoldWhite,
                              &UiFontBlack,  &UiFontBoldBlack, &UiFontWhite, &UiFontLargeWhite};

}  // namespace

void LoadUiFonts() {
  // Makes a second load possible: the globals are cleared and the old fonts freed before new ones
  // are made.
  ReleaseUiFonts();
  Store& s = Shared();
  // White, green, red and grey, for the first four slots in that order; these share one typeface
  // and differ only in colour.
  const float colours[4][3] = {{1, 1, 1}, {0, 1, 0}, {1, 0, 0}, {0.4f, 0.4f, 0.4f}};
  for (int i = 0; i < 4; ++i) {
    s.fonts[i] = std::make_unique<Font>("Times New Roman", 16, 0, 0, 0);
    s.fonts[i]->SetColour(colours[i][0], colours[i][1], colours[i][2]);
  }
  s.fonts[4] = Font::FromBitmap("\\Graphics\\Arial 10 Bold white.bmp", 1);
  s.fonts[5] = Font::FromBitmap("\\Graphics\\Arial 10 black.bmp", 0);
  s.fonts[6] = Font::FromBitmap("\\Graphics\\Arial 10 Bold black.bmp", 0);
  s.fonts[7] = Font::FromBitmap("\\Graphics\\Arial 10 white.bmp", 0);
  s.fonts[8] = Font::FromBitmap("\\Graphics\\Arial 12 white.bmp", 0);
  for (int i = 0; i < 9; ++i) *kFontSlots[i] = s.fonts[i].get();
}

void ReleaseUiFonts() {
  Store& s = Shared();
  // Each global is cleared before its font is freed, so it never points at a dead font. A label
  // that copied the pointer is not told and needs its fonts set again.
  for (int i = 0; i < 9; ++i) {
    *kFontSlots[i] = nullptr;
    s.fonts[i].reset();
  }
}

void ReleaseUiFontSurface() {
  if (UiFontBoldWhite && UiFontBoldWhite->Page()) UiFontBoldWhite->Page()->ReleaseSurface();
}

void ReloadUiFonts() {
  // Starts at 4 because the slots below hold the system fonts; 4 to 8 are the ones made from
  // bitmaps.
  for (int i = 4; i < 9; ++i)
    if (Font* f = *kFontSlots[i]) f->TextSurface();
}

int UiHoverSound() { return Shared().hoverSound; }
int UiClickSound() { return Shared().clickSound; }
void SetUiSounds(int hover, int click) {
  Shared().hoverSound = hover;
  Shared().clickSound = click;
}

SurfaceImage* GetCommonImage(int index) {
  if (index < 0 || index >= kCommonImageCount) return nullptr;
  // A reference to the cache entry, so the assignment at the end fills it. Every failure before
  // that leaves it empty, and the next call tries to load again.
  std::unique_ptr<SurfaceImage>& slot = Shared().common[index];
  if (slot) return slot.get();
  std::unique_ptr<Texture> picture = LoadUiPicture(kCommonFiles[index]);
  if (!picture) return nullptr;
  auto image = std::make_unique<SurfaceImage>();
  if (!image->Create(SurfaceSpec(picture->SurfaceFlags(), picture->Width(), picture->Height())) ||
      !image->GetSurface())
    return nullptr;
  image->LoadPicture(picture.get());
  // Set once before the image is cached, so all callers share the same key.
  image->SetColorKey(kMagenta);
  slot = std::move(image);
  return slot.get();
}

UiButton* GetButtonImages(int index, int keyFlag, int soundFlag) {
  if (index < 0 || index >= kButtonSetCount) return nullptr;
  std::unique_ptr<UiButton>& slot = Shared().buttons[index];
  // The two flags count only for the call that loads the prototype; later calls get it as it is,
  // whatever they pass.
  if (slot) return slot.get();
  const std::string normal = kButtonFiles[index];
  const std::string rollover = ButtonPicturePath(normal, 'R'), clicked = ButtonPicturePath(normal, 'C'),
                    disabled = ButtonPicturePath(normal, 'D');
  // The prototypes are top-level windows: each needs an id of its own.
  slot = std::make_unique<UiButton>(0, 0, normal.c_str(), rollover.c_str(), clicked.c_str(), disabled.c_str(),
                                    nullptr);
  // The constructor still makes a 0 x 0 button when the normal picture fails. It is dropped so
  // that the caller gets null and a later call can try again.
  if (!slot->hasNormal) {
    slot.reset();
    return nullptr;
  }
  if (keyFlag) slot->SetColorKey(kMagenta);
  if (soundFlag) {
    // The sounds are read at this moment, so a later SetUiSounds does not change a prototype
    // already cached.
    slot->SetHoverSound(UiHoverSound());
    slot->SetClickSound(UiClickSound());
  }
  return slot.get();
}

// Buttons made from these prototypes draw from their strips, and windows may hold the common
// images, so both have to be gone or given new pictures before this runs.
void ClearUiImageCaches() {
  Store& s = Shared();
  for (auto& b : s.buttons) b.reset();
  for (auto& c : s.common) c.reset();
}
