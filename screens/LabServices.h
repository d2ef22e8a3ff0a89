// What the Bot Lab and the Bot Manager ask of the game around them: the
// current player, the camera and light of their robot views, the robots
// drawn in those views, points projected onto them, the dial and the rings
// drawn over them, and the mouse pointer. The program installs services
// that forward to the game object; without them the screens use plain ones
// that draw nothing and know no player.
#pragma once

class GameObject;
class GameSetup;
class HudQuad;
class ModelInstance;
class Player;
class Vector3;
class ZoomRect;

class LabServices {
 public:
  virtual ~LabServices() = default;

  // The game's current player (null while none is set up).
  virtual Player* CurrentPlayer() { return nullptr; }
  // The roster (UiServices::Setup).
  virtual GameSetup* Setup();
  // Loads the roster's current player again as the game's current player;
  // the old player and its robots are deleted.
  virtual void SetupCurrentPlayer();

  // The camera of a robot view (eye, then pitch, yaw and roll), with the
  // physics stopped and the light at its default.
  virtual void SetUpView(float eyeX, float eyeY, float eyeZ, float pitch, float yaw, float roll) {}
  // An object's models drawn into a viewport of the screen (pixels).
  virtual void DrawModelInViewport(GameObject* object, int x, int y, int width, int height, int flags) {}
  // A model drawn at the 3D point under a screen point of the viewport.
  virtual void DrawModelAtScreenPoint(ModelInstance* instance, int x, int y, int width, int height, int screenX,
                                      int screenY, int mode) {}
  // The queued models drawn.
  virtual void RenderScene() {}
  // A world point in a view of that size: 1 with (x, y, depth) in out, 0
  // when it cannot be projected.
  virtual int WorldToScreen(const Vector3& point, Vector3& out, float width, float height) { return 0; }
  // A head-up display element and its children from the origin.
  virtual void DrawQuadList(HudQuad* quad, float x, float y) {}
  virtual void DrawRectOutlines(const ZoomRect* rings) {}
  // A texture of the renderer's table (-1 none).
  virtual int LoadTexture(const char* name) { return -1; }

  // The pointer: where the game last read it, and moved there.
  virtual void MousePosition(int& x, int& y) {
    x = mouseX;
    y = mouseY;
  }
  virtual void SetMousePosition(int x, int y) {
    mouseX = x;
    mouseY = y;
  }

  int mouseX = 0;
  int mouseY = 0;
};

// Writes the player to the roster's current player file; false (with the
// reason on standard error) when there is no such file or it cannot be
// written.
[[nodiscard]] bool SavePlayerFile(Player* player);
// What the screens say when a save failed.
extern const char kSaveFailedText[];

// The installed services (null: the plain ones again); those in use.
void SetLabServices(LabServices* services);
LabServices& Lab();
