// What the match screen asks of the game around it: the match world and the
// players, the game's settings, the network game, the frame time and mouse,
// the display modes, the arena and trophy, physics, the cameras, drawing and
// sounds. The program installs one that forwards to the game object; the
// neutral one answers as a single-player game without a renderer, so the
// screen runs in tests on a fake clock.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "ui/MessagePanel.h"
#include "world/GameObject.h"

class GameSetup;
class MatchWorld;
class NetGame;
class Player;

class MatchScreenServices : public PanelPainter {
 public:
  // ---- The game.
  virtual MatchWorld* Match() { return nullptr; }
  virtual Player* CurrentPlayer() { return nullptr; }
  virtual GameSetup* Setup() { return nullptr; }
  // 0 practice, 1 challenge, 2 tournament, 3 multiplayer.
  virtual int GameMode() { return 0; }
  // Seconds of a fight, 0 for no limit (the game's limit is in minutes).
  virtual int TimeLimitSeconds() { return 5 * 60; }
  virtual bool IsSinglePlayer() { return true; }
  virtual bool IsHosting() { return false; }
  virtual NetGame* Net() { return nullptr; }
  virtual void PollNetwork() {}
  virtual void EndNetSession() {}
  // The frame's time in seconds.
  virtual float FrameSeconds() { return 0.0f; }
  // The current player read back from its file, its robot selected again by
  // id; the player now current.
  virtual Player* ReloadCurrentPlayer() { return CurrentPlayer(); }
  virtual std::string CurrentPlayerFilePath();
  // A random number 0..32767 (the game's generator).
  virtual int Random();

  // ---- Display and mouse.
  virtual int Display3DWidth() { return 640; }
  virtual int Display3DHeight() { return 480; }
  virtual void SetMousePosition(int x, int y) {}
  virtual void EnterMatchDisplayMode() {}
  virtual void EnterInterfaceDisplayMode() {}
  // The mouse's movement this frame.
  virtual void MouseDelta(int& dx, int& dy) { dx = dy = 0; }

  // ---- The arena, the trophy, physics.
  virtual std::unique_ptr<GameObject> LoadCurrentArena() { return nullptr; }
  virtual int CountStartPoints(const GameObject* arena) { return 0; }
  // The trophy with its textures; null when its model is missing.
  virtual std::unique_ptr<GameObject> LoadTrophy() { return nullptr; }
  virtual void EnablePhysics(int on) {}

  // ---- Cameras.
  // The default cameras following the two robots' bodies, manual control off.
  virtual void ResetMatchCamera(GameObject* local, GameObject* opponent) {}
  virtual void RotateCamera(float a, float b, float c) {}
  virtual void SetCameraManual(int on) {}
  virtual void ZoomCameraByWheel() {}
  virtual void CycleCamera() {}
  virtual std::string CameraModeName() { return {}; }
  virtual void AddMountedCamera(GameObject* object, int number) {}
  virtual void FreezeCamera() {}
  virtual void ClearCameraSubjects() {}
  virtual bool MountedCameraLost() { return false; }
  virtual Vector3 CameraEye() { return {}; }
  virtual void SetCameraEye(const Vector3& eye) {}
  // Pitch, yaw and roll of the current camera.
  virtual void SetCameraOffset(float pitch, float yaw, float roll) {}
  virtual void SetCameraMode(int mode) {}
  // Where the arena model's first camera stands and how it is turned (its
  // node transform); the identity without one.
  virtual Matrix4 ArenaCamera() { return Matrix4::Identity(); }
  virtual void CameraAxes(Vector3& forward, Vector3& up) {}
  virtual void SetLight(const Vector3* position, const Vector3* direction) {}

  // ---- Drawing.
  virtual void RenderMatchView(int x, int y, int width, int height) {}
  virtual void RenderScene() {}
  virtual void AddModelToScene(GameObject* object) {}
  virtual int LoadTexture(const char* name) { return -1; }
  // False (out untouched) for a point not in front of the eye.
  virtual bool WorldToScreen(const Vector3& point, Vector3& out, float width, float height) { return false; }
  virtual bool ScreenToWorld(const Vector3& screen, Vector3& out, float width, float height) { return false; }
  int DrawText(const char* text, uint32_t colour, int& x, int& y, const Rect& bounds, const Font& font,
               uint32_t flags) override {
    return 0;
  }
  void DrawQuad(HudQuad* quad) override {}

  // ---- Sounds: a data file played once, through the interface's sounds.
  virtual void PlaySoundOnce(const char* path);
};

// The installed services (null: the neutral ones again); those in use.
void SetMatchScreenServices(MatchScreenServices* services);
MatchScreenServices& MatchScreenGame();
