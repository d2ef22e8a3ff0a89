// The game object: owns the long-lived parts, starts them, runs one frame per
// tick and shuts them down; every other part reaches the others through it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/FrameLimiter.h"
#include "core/FrameTime.h"
#include "core/ScreenSwitch.h"
#include "core/math/Vector3.h"
#include "ui/ScreenMessages.h"

class SceneRenderer;
class ScreenManager;
class GameSoundManager;
class GameSetup;
class PhysicsWorld;
class NetSession;
class InputManager;
class Player;
class MatchWorld;
class SessionState;
class GameObject;
class Matrix4;
class Model;
class ModelInstance;
class MatrixStack;
class Font;
class HudQuad;
class Image2D;
class PositionTrail;
class ZoomRect;
struct Rect;
struct DebugPointRecord;
struct DebugShapeRecord;

namespace platform {
class Window;
}

// The parts a game object is made of. The default set is taken from each
// part's own getter; tests hand in stand-ins.
struct GameParts {
  SceneRenderer* renderer = nullptr;
  ScreenManager* screens = nullptr;
  GameSoundManager* sound = nullptr;
  PhysicsWorld* physics = nullptr;
  InputManager* input = nullptr;
  GameSetup* setup = nullptr;
  MatchWorld* match = nullptr;
  static GameParts Defaults();
};

class Game {
 public:
  static Game& Instance();
  // The game object when one exists, without making one.
  static Game* Existing();

  Game();
  explicit Game(const GameParts& parts);
  virtual ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  int Init();
  void Shutdown();
  int Tick();

  // Parts.
  static GameSoundManager* Sound();
  static SceneRenderer* Renderer();
  static InputManager* Input();
  static PhysicsWorld* Physics();
  static ScreenManager* Screens();
  GameSetup* Setup() const { return setup_; }
  MatchWorld* Match() const { return match_; }
  Player* CurrentPlayer() const { return currentPlayer_; }
  ::NetSession* NetSession();
  void EndNetSession();
  bool HasNetSession() const { return session_ != nullptr; }

  // Settings of the game.
  int GameMode() const { return gameMode_; }
  void SetGameMode(int mode) { gameMode_ = mode; }
  int MatchType();
  void SetMatchType(int type) { matchType_ = type; }
  int TimeLimit();
  void SetTimeLimit(int minutes);
  const char* TimeLimitText();
  int HazardsEnabled() const { return hazardsEnabled_; }
  void SetHazardsEnabled(int on) { hazardsEnabled_ = on; }
  // The game parameters live with their section's owner, the game setup.
  uint8_t Forces() const;
  void SetForces(uint8_t on);
  uint8_t HostArbitration() const;
  void SetHostArbitration(uint8_t on);
  int IsInitialised() const { return initialised_; }
  int IsInactive() const { return inactive_; }
  void SetInactive(int inactive) { inactive_ = inactive; }
  // An inactive window waits, unless a network session is open: the peers'
  // fight goes on, and this program runs and draws it on as well (two
  // windows on one machine, a player switching away during a fight).
  bool IsPaused() const;
  void SetClientSize(int width, int height);
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  // Frames per second the tick holds itself to (0: as fast as it can, the
  // default); see FrameLimiter.
  void SetFrameRateLimit(int framesPerSecond) { frameLimiter_.SetRate(framesPerSecond); }
  int FrameRateLimit() const { return frameLimiter_.Rate(); }
  const char* UpdateFps(uint32_t ms);
  const char* FpsText() const { return fpsText_; }
  void PollMouse();

  // Window and screens.
  void SetMainWindow(platform::Window* window) { mainWindow_ = window; }
  // The window's title names the current player, so that the windows of
  // several programs on one desktop tell themselves apart.
  void ShowPlayerInCaption();
  platform::Window* MainWindow() const { return mainWindow_; }
  void CloseModalDialogs();
  intptr_t OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void OnWindowMoved(int x, int y);
  int ConfigureMainWindow(int fullScreen, int width, int height);
  void SetMousePosition(int x, int y);
  void DrawCursor(Image2D* target);
  void DrawCurrentScreen(Image2D* target, const Rect* destination, int extra);
  Image2D* ScreenImage();

  void SetupCurrentPlayer();
  void EnterMatchDisplayMode();
  void EnterInterfaceDisplayMode();

  // Forwarders to the renderer; neutral answers without one.
  int DisplayWidth();
  int DisplayHeight();
  // The size a fight is drawn at (SceneRenderer::MatchWidth).
  int Display3DWidth();
  int Display3DHeight();
  Model* LoadModel(const char* file);
  void RenderScene();
  void SetCameraEye(float x, float y, float z);
  void SetCameraOffset(float pitch, float yaw, float roll);
  void RotateCamera(float a, float b, float c);
  void SetCameraSubject(GameObject* object);
  void SetCameraManual(int flag);
  void ZoomCameraByWheel();
  void CycleCamera();
  void SetCameraMode(int mode);
  // The current camera's eye; (0, 0, 0) without a renderer.
  Vector3 CameraEye();
  std::string CameraModeName();
  void ForgetCameraSubject(GameObject* object);
  void FreezeCamera();
  void ClearCameraSubjects();
  bool MountedCameraLost();
  void CameraAxes(Vector3& forward, Vector3& up);
  void AddMountedCamera(GameObject* object, int number);
  int LoadTexture(const char* name);
  // The textures of a model's materials from a folder ("models\bots\maps\").
  void ApplyTexture(Model* model, const char* folder);
  // The model previews' two lights (null: the default position or direction).
  void SetLight(const Vector3* position, const Vector3* direction);
  void ResetLight();
  // The arena object of an arena folder's model; null without a renderer or
  // when the model cannot be loaded.
  std::unique_ptr<GameObject> LoadArenaSceneFiles(const char* modelFile, const char* folder);
  // The bodies of the world removed, physics on, and the arena of the game
  // setup's choice loaded; null without a renderer or when it cannot be.
  std::unique_ptr<GameObject> LoadCurrentArena();
  int CountStartPoints(const GameObject* arena);
  // False, out untouched, when the arena has no such start point.
  bool StartPoint(const GameObject* arena, int index, Matrix4& out);
  // The match view of a frame: camera, view, lights and viewport.
  void RenderMatchView(int x, int y, int width, int height, int flag);
  // Queue an object's tree for this frame's scene (from the identity, or
  // from the top of a stack).
  void AddModelToScene(GameObject* object);
  void AddModelToSceneWithStack(GameObject* object, MatrixStack& stack);
  void DrawModelInViewport(GameObject* object, int x, int y, int width, int height, int flags);
  void DrawModelAtScreenPoint(ModelInstance* instance, int x, int y, int width, int height, int screenX, int screenY,
                              int mode);
  // 0 (out untouched) without a renderer or for a point not in front of the eye.
  int WorldToScreen(const Vector3& point, Vector3& out, float width, float height);
  int ScreenToWorld(const Vector3& screen, Vector3& out, float width, float height);
  // Text in a bitmap font from the pen (x, y, relative to the bounds' corner,
  // moved on), wrapped at words within the bounds, in an ARGB colour; flags
  // 0x400 only lay it out. The last character's glyph height; 0 without a
  // renderer or for an empty text.
  int DrawBitmapText(const char* text, uint32_t colour, int& x, int& y, const Rect& bounds, const Font& font,
                     uint32_t flags);
  // A head-up display element and its children from an origin; 1 when drawn.
  int DrawQuadList(HudQuad* quads, float x, float y);
  // The rings of a zoom rectangle as outlines; 1 when drawn.
  int DrawRectOutlines(const ZoomRect* rings);
  void DrawTrail(const PositionTrail* trail);
  // A damage mark on the object and its children where a hit from start
  // toward end lands.
  void AddImpactDecal(GameObject* object, const Vector3& start, const Vector3& end, int texture, float size,
                      float angle);

  // Forwarders to the physics world; neutral answers without one.
  int DebugPointCount();
  const DebugPointRecord* DebugPoint(int i);
  int DebugShapeCount();
  const DebugShapeRecord* DebugShape(int i);
  void ExpireCollisionRecords(float dt);
  void EnablePhysics(int flag);
  void RemoveAllBodies();
  // The free fraction of the segment from..to (1 when nothing is hit).
  float RayFraction(const Vector3& from, const Vector3& to, GameObject* excluded, uint32_t mask);

 private:
  void Construct(const GameParts& parts);
  // Hands the current player to the match world for deletion.
  void ReleaseCurrentPlayer();
  // The stored value, or on a client in a session the session's field (low byte).
  uint32_t SessionValue(uint32_t stored, uint32_t (SessionState::*field)() const);
  void CharacterInput();

  SceneRenderer* renderer_ = nullptr;
  ScreenManager* screens_ = nullptr;
  GameSoundManager* sound_ = nullptr;
  GameSetup* setup_ = nullptr;
  PhysicsWorld* physics_ = nullptr;
  ::NetSession* session_ = nullptr;
  InputManager* input_ = nullptr;
  int initialised_ = 0;
  int clientWidth_ = 640;
  int clientHeight_ = 480;
  float frameRing_[10] = {};
  int ringIndex_ = 0;
  char fpsText_[40] = {};
  int gameMode_ = 0;
  int timeLimit_ = 5;
  char timeLimitText_[40] = {};
  int matchType_ = 1;
  int hazardsEnabled_ = 1;
  int inactive_ = 0;
  Player* currentPlayer_ = nullptr;
  MatchWorld* match_ = nullptr;
  platform::Window* mainWindow_ = nullptr;
  std::string captionPlayer_;
  bool captionShown_ = false;
  bool shutDown_ = false;

  // Tick state kept per game object so that tests start from a clean slate.
  int32_t prevInput_[289] = {};
  uint32_t prevTick_ = 0;
  bool tickStarted_ = false;
  uint32_t fpsRefresh_ = 0;
  bool fpsStarted_ = false;
  int32_t mouseButton_ = 0;
  FrameLimiter frameLimiter_;
};
