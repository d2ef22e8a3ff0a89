// What every screen and control of the interface shares: the nine fonts, the
// hover and click sounds, and the caches of the common pictures and of the
// prototype buttons of the button sets. The screen manager loads them at
// start and releases them after the last screen is gone; screens and
// controls use them and never delete them.
#pragma once

class Font;
class SurfaceImage;
class UiButton;

extern Font* UiFontSystem;     // "Times New Roman" 16, white
extern Font* UiFontGreen;      // the same in (0, 1, 0)
extern Font* UiFontRed;        // (1, 0, 0)
extern Font* UiFontGrey;       // (0.4, 0.4, 0.4)
extern Font* UiFontBoldWhite;  // bitmap fonts; this one's page is a texture
extern Font* UiFontBlack;
extern Font* UiFontBoldBlack;
extern Font* UiFontWhite;
extern Font* UiFontLargeWhite;

// Creates the four system fonts and the five bitmap fonts from their files
// (a missing file leaves that font without a page).
void LoadUiFonts();
void ReleaseUiFonts();
// Gives the bold white font's texture page back when the display goes away,
// and loads every bitmap page again once the display is back.
void ReleaseUiFontSurface();
void ReloadUiFonts();

// The sound manager's indices of the hover and click sounds (-1 none).
int UiHoverSound();
int UiClickSound();
void SetUiSounds(int hover, int click);

constexpr int kCommonImageCount = 7;
constexpr int kButtonSetCount = 22;
// Index 0-6 of the common pictures: a shared, magenta-keyed image, loaded
// on first use; null for another index or a picture that does not load
// (nothing is cached then).
SurfaceImage* GetCommonImage(int index);
// Index 0-21 of the button sets: a parentless prototype button made from
// the set's four pictures on first use (keyed magenta with keyFlag, given
// the hover and click sounds with soundFlag); later calls return it as it
// is. Null for another index.
UiButton* GetButtonImages(int index, int keyFlag, int soundFlag);
// Deletes the cached pictures and prototypes (after every button made from
// them is gone).
void ClearUiImageCaches();
