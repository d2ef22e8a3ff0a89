// The Bot Lab: the workshop in which the current player builds the current
// robot of their stable. The catalogue of parts by category, the robot
// turning in its 3D view, parts dragged onto its mounting points, sold,
// repaired and turned with the dial, its paint, name and keys, its
// statistics, and Save, Revert and Finished. The robot object changes at
// once; the player's money and file only when the robot is saved.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"
#include "screens/BotWorkshop.h"
#include "ui/HudQuad.h"
#include "ui/ZoomRect.h"
#include "ui/controls/NavButtonPanel.h"

class Bot;
class BotComponent;
class BotLabInfoDialog;
class ControlsDialog;
class Font;
class ModelInstance;
class Player;
class Sprite;
class UiButton;
class UiLabel;
class UiList;
class UiScrollBar;
class UiTextBox;

// The category tabs of the catalogue.
enum PartCategory : int { kCategoryChassis = 0, kCategoryArmor, kCategoryMobility, kCategoryWeapons, kCategoryAccessories };
constexpr int kPartCategoryCount = 5;

// The cursor's states while parts are picked up and dropped.
enum BotLabCursorState : int {
  kCursorNormal = 0,
  kCursorOverInfo = 1,
  kCursorPickedUp = 2,
  kCursorHolding = 3,
  kCursorOverTarget = 4,
  kCursorReleased = 5,
  kCursorCancelled = 6,
};

// The paint colours the selector offers (0xAARRGGBB).
struct BotLabColour {
  const char* name;
  uint32_t colour;
};
extern const BotLabColour BotLabColourTable[6];

// The side buttons by index, each made from its four pictures
// ".\graphics\BotLab\UI_BL_<name>_<N|R|C|D>.bmp".
class BotLabButtonSet {
 public:
  UiButton* Add(int index, const char* name, int x, int y, int id, UiWindow* parent);
  UiButton* Get(int index) const;

  std::map<int, UiButton*> buttons;
  int hoverSound = -1;
  int clickSound = -1;
};

class BotLabScreen : public NavButtonPanel {
 public:
  // The mounting point values: none, and the robot as a whole.
  static constexpr int kNoPoint = -4;
  static constexpr int kWholeRobot = -1;
  // The side buttons' indices.
  enum Side { kControls = 0, kSave, kFinished, kHelp, kRevert, kInfo, kRepair, kSell };
  static constexpr int kHighlightCount = 4;

  BotLabScreen();
  ~BotLabScreen() override;

  int Activate(int transition) override;
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  int OnMouseMove(int x, int y, uintptr_t flags) override;
  int OnLButtonDown(int x, int y, uintptr_t flags) override;
  int OnLButtonUp(int x, int y, uintptr_t flags) override;
  int Update(Image2D* surface, const Rect* destination, int extra) override;

  // ---- The screen (BotLabScreen.cpp).
  void RefreshStats();
  // Writes the player file when the robot changed; false when it could not
  // be written (the player is told, and the robot stays marked modified).
  bool Save();
  // Loads the player again from the file (asking first when ask is set).
  void Revert(bool ask);
  void OnSideButton(int index);
  void OpenControlsDialog();
  // The robot edited: the current player's current robot, or null.
  Bot* CurrentBot() const;
  Player* CurrentPlayer() const;

  // ---- The lists (BotLabParts.cpp).
  // The category's tab checked alone and its catalogue shown.
  void SelectCategory(int category);
  void FillPartList();
  void RebuildInstalledList();

  // ---- Trade (through the workshop's rules).
  int SellComponent(BotComponent* component, bool ask, bool apply);
  void RepairComponent(BotComponent* component);

  // ---- The preview (BotLabPreview.cpp).
  void SetCursorState(int state);
  void SelectDialComponent(BotComponent* component);
  void TurnBotToPoint(Bot* bot, int point, bool followCursor, float delay);
  void ShowPartInfo(BotComponent* component);
  // Rings the point (and the points linked with it) for the held part;
  // whether every point the part needs is free.
  bool HighlightMountPoints(int point);
  void AddHighlight(int point, bool ok);
  bool IsCursorOnPoint(int x, int y, int point);
  void PlaceHeldPartAt(int point);
  // The point's place on the screen (a negative point: the robot's centre);
  // false when it cannot be projected.
  bool PointScreenPosition(int point, int& x, int& y);
  // The orientation that turns the point towards the viewer.
  static Quaternion TurnTowards(const Vector3& pointInRobot);
  // After a sale or revert: no pointer into a part that is gone, no point
  // the chassis does not have.
  void ForgetStaleParts();
  // Picks up a catalogue prototype (a press on its row).
  void PickUp(BotComponent* prototype, UiWindow* row);
  // The drop of the held part at the point under the cursor.
  void DropHeldPart(int x, int y);
  // The screen after a purchase was made or refused: the new part on the
  // dial, the cursor, the lists and the statistics.
  void AfterPurchase(BotComponent* held, bool bought);

  // ---- Controls.
  UiList* installedList = nullptr;
  BotLabButtonSet sideButtons;
  UiButton* colourLeftButton = nullptr;
  UiButton* colourRightButton = nullptr;
  UiLabel* colourNameLabel = nullptr;
  UiLabel* colourSwatch = nullptr;
  ControlsDialog* controlsDialog = nullptr;
  BotLabInfoDialog* infoDialog = nullptr;
  std::vector<std::unique_ptr<BotComponent>> prototypes;
  std::vector<BotComponent*> categoryLists[kPartCategoryCount];
  UiTextBox* nameBox = nullptr;
  UiList* partList = nullptr;
  UiLabel* moneyLabel = nullptr;
  UiLabel* spentLabel = nullptr;
  UiLabel* weightBar = nullptr;
  UiLabel* weightLabel = nullptr;
  UiLabel* powerLabel = nullptr;
  UiLabel* airLabel = nullptr;
  UiLabel* speedLabel = nullptr;
  UiButton* tabs[kPartCategoryCount] = {};
  UiLabel* headingLabel = nullptr;

  // ---- State. The money, spending and modified flag live in the workshop.
  BotWorkshop workshop;
  int moneyAtStart = 0;
  bool rotateDrag = false;
  int dragX = 0;
  int dragY = 0;
  std::unique_ptr<Sprite> cursorClawOpen;
  std::unique_ptr<Sprite> cursorClawBlue;
  std::unique_ptr<Sprite> cursorClawGreen;
  int cursorState = kCursorNormal;
  int clickSound = -1;
  int fastSound = -1;
  int hydraulicSound = -1;
  int cashSound = -1;
  int whoopSound = -1;
  int microclickSound = -1;
  int listClickSound = -1;
  Rect viewport{16, 64, 336, 304};
  BotComponent* heldPart = nullptr;
  int colourIndex = 0;
  // The current category (kept across visits; the Chassis tab on entry).
  int category = kCategoryChassis;

  // ---- Preview.
  std::unique_ptr<ModelInstance> heldModel;
  bool heldModelLoaded = false;
  Matrix4 heldMatrix;
  bool heldIsChassis = false;
  int hoverPoint = kNoPoint;
  int lastDrivePoint = kNoPoint;
  // The points the held part's kind takes (1 to 3).
  int heldPoints = 1;
  bool overViewport = false;
  bool cursorFollowsPoint = false;
  BotComponent* dialComponent = nullptr;
  struct Highlight {
    ZoomRect rings;
    int point = kNoPoint;
    bool red = false;
  };
  Highlight highlights[kHighlightCount];
  int highlightCount = 0;
  HudRotatedQuad dial;
  bool turnSoundPlayed = false;

  // Whether the robot or its name changed since the last save.
  bool Modified() const { return workshop.modified; }

 private:
  void BuildControls();
  void BuildPrototypes();
  UiLabel* MakeStatLabel(int x, int y, int width, int height, int align, Font* font);
  void OnColourArrow(int step);
  void Finish();
  // Sounds the screen plays by name, each loaded once.
  void PlayNamedSound(const std::string& file, int flags);
  std::map<std::string, int> namedSounds_;
};
