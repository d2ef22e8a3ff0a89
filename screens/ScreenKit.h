// Pieces the front-end screens are put together from: the full-screen
// window, keyed pictures, buttons of picture sets, radio buttons and check
// boxes, slides, and the shared screen picture.
#pragma once
#include <cstdint>
#include <string>

class SceneRenderer;
class SoundManager;
class SurfaceImage;
class UiButton;
class UiLabel;
class UiToggleButton;
class UiWindow;

// The interface's transparent colour.
constexpr uint32_t kMagenta = 0xFF00FF;

// Creates the screen as a visible top-level window over the whole display;
// 1 on success.
int CreateScreenWindow(UiWindow* screen, const char* caption);
// The front end's framed screen: the window, the metal bars above and below
// the panels and the title box holding the title picture (208 x 24). The
// title picture's window; null when the screen cannot be created.
UiWindow* CreateTitledScreen(UiWindow* screen, const char* caption, const char* titlePicture);
// The screens' shared full-screen picture (null before the interface has one).
SurfaceImage* SharedScreenImage();
// Copies a picture file into the shared picture; 1 when it was loaded.
int LoadSharedScreenPicture(const char* path);

// Plays an interface sound file once (loaded on first use); nothing without
// a sound.
void PlayInterfaceSound(const char* path);

// The picture file becomes the window's own background, keyed magenta; 0
// when it cannot be loaded (the window keeps no background then).
int SetKeyedPicture(UiWindow* window, const char* path);
// A visible child window showing a shared common picture (GetCommonImage),
// as large as the picture.
UiWindow* CreateCommonPicture(int x, int y, int image, UiWindow* parent);
// A visible child window of that size showing the keyed picture (none when
// the file cannot be loaded), named "<prefix>Control%d" with its id.
UiWindow* CreatePicture(UiWindow* parent, const char* namePrefix, int x, int y, int width, int height,
                        const char* path);

// A button of the four pictures named after the normal one ("_N" becomes
// "_R", "_C" and "_D"), keyed magenta, with the interface's sounds.
UiButton* CreateSetButton(int x, int y, const char* normalPath, UiWindow* parent);
// A button of a shared set (GetButtonImages, keyed, with sounds).
UiButton* CreateSharedButton(int x, int y, int set, UiWindow* parent);
// A label in the bold white font, for a value between two arrows.
UiLabel* CreateValueLabel(int x, int y, int width, int height, const char* name, UiWindow* parent);
// The value centred; one too wide for the label shows its beginning.
void SetValueCaption(UiLabel* label, const std::string& text);
// Radio buttons and check boxes: the deselected, selected and disabled
// pictures, keyed, with the interface's sounds; off at first.
UiToggleButton* CreateRadioButton(int x, int y, UiWindow* parent);
UiToggleButton* CreateCheckBox(int x, int y, UiWindow* parent);
// One of a pair of radio buttons on, the other off.
void SetRadioPair(UiToggleButton* on, UiToggleButton* off);

// What the options change, from the interface's services (null: none).
SceneRenderer* OptionsRenderer();
SoundManager* OptionsSound();

// The vertical scroll bar of a text or a list: the common arrow and thumb
// pictures (with the arrows' rollover pictures when asked), keyed, over a
// track 20 wide and that high.
class UiScrollBar;
UiScrollBar* CreateTextScrollBar(int x, int y, int trackHeight, bool rollover, UiWindow* parent);

// Starts the window's slide from one absolute point to another (a slide
// already running keeps its time and takes the new ends).
void SlideWindow(UiWindow* window, uint32_t durationMs, int fromX, int fromY, int toX, int toY);
// A label of the bold white font (normal and hover) with a caption.
UiLabel* CreateBoldLabel(const char* caption, int x, int y, int width, int height, UiWindow* parent);
