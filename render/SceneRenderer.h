// The scene renderer: the display, the 3D scene of a match, the interface
// screens and the cursor, presented once per frame.
//
// Besides the display it keeps the texture table, the render buckets a
// frame's geometry is gathered in, the match cameras, the arena scene and
// its lights, and the conversions between the screen and the world.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <array>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "render/Camera.h"
#include "render/FlatDrawing.h"
#include "render/RenderBucket.h"
#include "render/RenderDevice.h"

class StatusTextSource;
class GameObject;
class Image2D;
class MatrixStack;
class Model;
class ModelInstance;
class ImpactDecal;
class ParticleEffect;
class PhysicsWorld;
class PositionTrail;
class RigidBody;
class VX_AttachmentPt;
class VX_Mesh;

// What the renderer asks of the program around it: the window, whether it is
// active, the drawing of the screens and the cursor, and the physics world.
// The defaults do nothing (a renderer on its own, as in tests and tools).
class RendererHost {
 public:
  virtual ~RendererHost() = default;
  virtual platform::Window* MainWindow() { return nullptr; }
  virtual bool IsInactive() { return false; }
  // Sizes the main window for a display use (before the display is set up).
  virtual void ConfigureMainWindow(int fullScreen, int width, int height) {}
  // The current screen draws itself onto the display image.
  virtual void DrawCurrentScreen(Image2D* target) {}
  virtual void DrawCursor(Image2D* target) {}
  // The interface's image that the menu background is copied to.
  virtual Image2D* ScreenImage() { return nullptr; }
  // The interface's own surfaces around a display change.
  virtual void CreateUiSurface() {}
  virtual void ReloadFonts() {}
  virtual void ReleaseUiSurface() {}
  virtual void ReleaseFontSurface() {}
  // The world the arena's bodies go into, the cameras look for walls in and
  // the diagnostic overlays come from; none: no physics.
  virtual PhysicsWorld* Physics() { return nullptr; }
};

class SceneRenderer : public RenderDevice {
 public:
  // The pool of buckets made at construction; it grows when a frame needs more.
  static constexpr int kBucketCount = 256;
  static constexpr int kMaxBucketCount = 4096;
  // Faces of the sorted pass a frame is expected to stay within.
  static constexpr int kSortedFaceCount = 4096;

  // The create-once renderer (no display yet, the default host); the game
  // hands it the host that draws the game's screens.
  static SceneRenderer* Instance();
  // The renderer that exists now (the game's or a test's own), or null: what
  // the floors below the game reach the renderer through.
  static SceneRenderer* Current();
  ~SceneRenderer() override;

  // null: the default host.
  void SetHost(RendererHost* host);
  RendererHost* Host() const { return host_; }

  // ---- Display and frame.
  // Sets the display up from the settings (the configuration file named in
  // them overrides them) for a use: 1 menus, 2 match (see MatchWidth),
  // other 640 x 480. The
  // settings actually used, after any fallback, are GetGraphicsSettings().
  // 1 on success; 0 only when no display at all can be had.
  virtual int InitDisplay(const GraphicsSettings& settings, int use);
  // Releases everything that lives on the current display. The texture
  // table stays: its records and indices outlive display changes.
  virtual void ReleaseDevice();
  // Draws the current screen and the cursor and shows the frame.
  virtual void Present();
  // 1 when the frame was handled, 0 when there is no display.
  int PresentFrame();
  virtual void OnWindowMoved(int x, int y);
  virtual void SetCursorPosition(int x, int y);
  void AddStatusTextSource(StatusTextSource* source);
  const std::vector<StatusTextSource*>& StatusTextSources() const { return statusSources_; }
  // The joined texts of the sources.
  std::string StatusText() const;
  // Switch the display between the match and the menus, setting it up again
  // only when the size (or, in full screen, the depth) the use needs
  // differs from the display's.
  virtual void EnterMatchDisplayMode();
  virtual void EnterMenuDisplayMode();
  // The size a fight is drawn at: the chosen display mode in full screen; in
  // a window, which the player cannot size, the menus' size, so that the
  // window keeps its size and place.
  int MatchWidth() const { return fullScreen_ ? fs3DDisplayWidth_ : fsDisplayWidth_; }
  int MatchHeight() const { return fullScreen_ ? fs3DDisplayHeight_ : fsDisplayHeight_; }

  // ---- Texture table.
  // The index of the record of a data file, loaded when new; -1 when the
  // file is nowhere.
  virtual int FindOrLoadTexture(const char* name, int scriptArgument);
  // Null when the index names no record.
  TextureRecord* TextureRecordAt(int index) const;
  TextureSurface* TextureSurfaceAt(int index) const;
  int TextureCount() const { return static_cast<int>(textures_.size()); }
  // Every record goes (the renderer's end); the cached indices become unknown.
  void ReleaseTextures();
  // Gives every texture of the model's materials its index, the bitmap
  // looked up in folder (which ends with a backslash).
  void LoadModelTextures(Model* model, const char* folder);
  // One render-state script line for the block of every texture of a model.
  void SetModelTextureState(Model* model, const char* key, const char* value, int argument);

  // ---- Render buckets.
  // A bucket for the texture (null: untextured) and world matrix with room
  // for n more vertices and m more faces; null for a request no bucket can
  // hold or when the pool is at its limit.
  RenderBucket* GetBucket(const TextureRecord* record, const Matrix4* world, int n, int m);
  // The buckets of a material of the instance's model: one per sub-material,
  // or one; entries may be null.
  std::vector<RenderBucket*> GetMaterialBuckets(int material, const Matrix4& world, ModelInstance* instance);
  // Buckets of the list that received nothing become free again.
  void ReleaseEmptyBuckets(const std::vector<RenderBucket*>& buckets);
  // Writes every mesh of the instance's model into buckets.
  void BuildBuckets(ModelInstance* instance, const Matrix4& world);
  // The scene pass: opaque buckets in order, then the sorted faces back to
  // front; every bucket is free afterwards.
  virtual void DrawBuckets();
  void DrawSortedFaces();
  void ClearBuckets();
  int BucketCount() const { return static_cast<int>(buckets_.size()); }
  RenderBucket* Bucket(int i) const { return buckets_[static_cast<size_t>(i)].get(); }
  const std::vector<SortedFace>& SortedFaces() const { return sorted_; }
  // The block untextured geometry is drawn with.
  const RenderStateBlock& UntexturedBlock() const { return untexturedBlock_; }

  // ---- Cameras.
  Camera* AddCamera();
  void ClearCameras();
  // Line Up (current), Orbiting, Behind and Framing.
  void CreateDefaultCameras();
  // A mode-6 camera riding on the object, named "Mounted <number>".
  Camera* AddMountedCamera(GameObject* object, int number);
  virtual void NextCamera();
  int CameraCount() const { return static_cast<int>(cameras_.size()); }
  Camera* CameraAt(int i) const;
  Camera* CurrentCamera() const { return currentCamera_; }
  int CurrentCameraIndex() const { return currentIndex_; }
  virtual void SetCameraPosition(float x, float y, float z);
  virtual void SetCameraAngles(float pitch, float yaw, float roll);
  virtual void ZoomCamera(float delta);
  virtual void SetCameraMode(int mode);
  virtual void MoveCamera(float a, float b, float c);
  virtual void FreezeCamera();
  void GetCameraAxes(Vector3& forward, Vector3& up) const;
  virtual std::string CameraModeName();
  // The current camera's eye, (0, 0, 0) without one.
  virtual Vector3 CameraEye();
  virtual bool MountedCameraLost();
  // On every camera; each returns the camera count.
  virtual int SetCameraSubject(GameObject* object);
  int SetCameraOpponent(GameObject* object);
  virtual int SetCameraFlag(int flag);
  virtual void ForgetCameraObject(GameObject* object);
  virtual void ClearCameraSubjects();
  // The current camera's update for this frame.
  void UpdateCamera();
  // The view transform from the current camera.
  void UpdateViewTransform();

  // ---- Object trees, views and projections.
  // Queues an object and its children (decals and effects with them).
  void DrawObjectTree(GameObject* object, MatrixStack& stack);
  // The instance's world matrix (local x the stack's top), its buckets, and
  // the stack's top replaced by it. The body is not used.
  void PlaceInstance(ModelInstance* instance, RigidBody* body, MatrixStack& stack);
  void BuildBucketsRecursive(ModelInstance* instance, const Matrix4& parent);
  // The match view of a frame: camera, view, lights, viewport; 0 when the
  // viewport is refused (nothing else happens then).
  int RenderView(int x, int y, int width, int height);
  void DrawModelInViewport(GameObject* body, int x, int y, int width, int height);
  void DrawModelAtScreenPoint(ModelInstance* instance, int vx, int vy, int vw, int vh, int sx, int sy, int mode);
  // (screen x, screen y, view depth) -> world; 1.
  int ScreenToWorld(Vector3& out, const Vector3& screen, float width, float height) const;
  // World -> (screen x, screen y, depth 0..1); 0, out untouched, for a point
  // at or behind the eye.
  int WorldToScreen(Vector3& out, const Vector3& point, float width, float height) const;
  void QueueDebugPoints();
  void QueueDebugShapes();

  // ---- What hangs on objects and weapons.
  // The current camera's inverse view rotation: quads turned by it face the
  // camera.
  Matrix4 BillboardRotation() const;
  // Queues an effect's particles as quads (facing the camera, or in the
  // space of its owner's node 0).
  void DrawParticleEffect(const ParticleEffect& effect);
  // Marks the object and each of its children where a hit from start toward
  // end lands: a decal of the texture, size x its pixels across, kept by the
  // object. Only at the high detail level; nothing for a texture index that
  // names no texture.
  void AddImpactDecal(GameObject* object, const Vector3& start, const Vector3& end, int texture, float size,
                      float angle);
  void ProjectDecal(ImpactDecal& decal, ModelInstance* target, const Vector3& start, const Vector3& end, int texture,
                    float size, float angle);
  // False (nothing to project) when start and end are one point.
  bool BuildDecalProjection(ImpactDecal& decal, const Vector3& start, const Vector3& end, const TextureRecord* record,
                            float size, float angle);
  void CollectDecalTriangles(ImpactDecal& decal, ModelInstance* target);
  void DrawImpactDecal(const ImpactDecal& decal);
  // Queues a weapon's trail as a ribbon facing the camera.
  void DrawWeaponTrails(const PositionTrail& trail);

  // ---- Flat drawing in screen pixels (each call its own scene).
  static constexpr int kMaxGlyphs = 200;
  // 0 when the scene cannot begin (nothing drawn); flags 0x400 only lay out.
  int BeginText(Surface* fontSurface, uint32_t flags, uint32_t colour);
  // Places one character's glyph at the pen (moving it on, to the next line
  // when the word does not fit) and returns the position of the character
  // to lay out next: after this one, or back at the start of a word that
  // moved to the next line. At most kMaxGlyphs glyphs are drawn.
  int AddTextGlyph(int& x, int& y, uint32_t colour, const Rect& bounds, const Rect& glyph, int textureWidth,
                   int textureHeight, bool isBreak, uint32_t flags);
  void EndText(uint32_t flags);
  // Head-up display quads: 4-vertex strips in one colour, textured by a
  // texture index (-1 none), between a begin (0: cannot draw) and an end.
  int BeginScreenQuads();
  void DrawScreenQuad(const ScreenCorner (&strip)[4], uint32_t colour, int texture);
  void EndScreenQuads();
  // 1 when drawn, 0 for a null or hidden list or without a device.
  int DrawRectOutlines(const RectOutlineList* list);

  // ---- Arena scene.
  // The arena object of a folder's model, its lights set; null when the
  // model cannot be loaded.
  std::unique_ptr<GameObject> LoadArenaScene(const char* modelFile, const char* folder);
  void SetupSceneLights(Model* model);
  // The material the last light set-up gave the device.
  const platform::gl::MaterialRecord& SceneMaterial() const { return material_; }
  // The two-light set-up of the model previews (null: the defaults).
  void SetupLights(const Vector3* position, const Vector3* direction);
  static int CountStartPoints(const GameObject* object);
  // False, out untouched, when there is no such point.
  static bool StartPoint(Matrix4& out, const GameObject* object, int n);
  static int CountHazardPoints(const GameObject* object);
  static bool HazardPoint(Matrix4& out, const GameObject* object, int n);
  static VX_AttachmentPt* HazardPointRecord(const GameObject* object, int n);
  static int PickHazardType(const GameObject* object, int n);

  const Rect& DestinationRect() const { return windowRect_; }
  bool DisplayLost() const { return displayLost_; }
  // The frame time the cameras are moved by (seconds).
  float FrameSeconds() const;

 protected:
  SceneRenderer();

  enum class DisplayState { Ok, Lost, WrongMode };
  // Whether the display can be drawn on; a lost display comes back by itself.
  virtual DisplayState TestDisplay() { return DisplayState::Ok; }
  // The physics world of the host.
  PhysicsWorld* Physics() const { return host_->Physics(); }
  // The device side of the scene pass. BeginScenePass is false without a
  // device (the pass then only empties the buckets); SetBucketStates sets a
  // bucket's world matrix and, when asked, its block and texture (or none).
  virtual bool BeginScenePass();
  virtual void SetBucketStates(const RenderBucket& bucket, bool withTexture);
  virtual void DrawBucketFaces(const RenderBucket& bucket, int firstFace, int faceCount);
  virtual void EndScenePass();

  uint8_t debugOverlays_ = 0;
  uint8_t drawModels_ = 1;
  uint8_t showStatusText_ = 0;
  int32_t collisionTexture_ = -2;
  int32_t swooshTexture_ = -2;

 private:
  // Steps 5 and 6 of a set-up: full screen or a window, with their fallbacks.
  int SetUpDisplay(int width, int height);
  // Whether the display shows width x height (and, in full screen, the depth).
  bool DisplayMatches(int width, int height) const;
  // Surfaces of records that could not be made before there was a display.
  void ReloadEmptyTextures();
  void ReleaseAll();
  // What hangs on an object: its impact decals and particle effects.
  void DrawObjectAttachments(GameObject* object);
  // Sets the 3D view's viewport and remembers it; ok false when refused.
  void SetSceneViewport(const platform::gl::ViewportRecord& viewport, bool& ok);
  void RestoreViewport();
  // The whole target as the viewport, a scene begun; false when it cannot.
  bool BeginFlat();
  void EndFlat();
  void SetColourBlend(uint32_t colour);
  void DrawStatusText();
  // One mesh's prepared arrays into buckets from bucket `into` on; the
  // bucket the mesh ended in, null when the pool ran out.
  RenderBucket* CopyPreparedMesh(RenderBucket* bucket, const VX_Mesh& mesh, const Matrix4& world, uint32_t skin);
  void CopyMeshFaces(std::vector<RenderBucket*>& subs, const VX_Mesh& mesh, const Matrix4& world, uint32_t skin);
  // A bucket added to the pool (null at its limit).
  RenderBucket* NewBucket();
  void NoteOverflow(bool& reported, const std::string& text);

  // The renderer Instance() made (cleared when it is deleted), and the one
  // made last that still exists.
  static SceneRenderer* instance_;
  static SceneRenderer* current_;

  RendererHost* host_;
  std::vector<StatusTextSource*> statusSources_;
  bool displayLost_ = false;
  int32_t shownBits_ = 0;  // the depth of the display set up last
  // How far in front of the eye the view of a display set-up starts.
  float setUpViewDistance_ = 50.0f;

  std::vector<std::unique_ptr<TextureRecord>> textures_;
  std::vector<std::unique_ptr<RenderBucket>> buckets_;
  // Buckets from here on have not been taken since the last pass.
  size_t untouched_ = 0;
  std::vector<SortedFace> sorted_;
  RenderStateBlock untexturedBlock_;
  bool bucketOverflowReported_ = false;
  bool sortedOverflowReported_ = false;
  bool meshOverflowReported_ = false;

  platform::gl::MaterialRecord material_;
  platform::gl::ViewportRecord viewport_{0, 0, 0, 0, 0.0f, 1.0f};
  int32_t fontTexture_ = -2;
  // The text being laid out (one at a time).
  struct TextBatch {
    std::array<ScreenVertex, kMaxGlyphs * 6> vertices{};
    int count = 0;
    int wordStart = 0;
    int lineStart = 0;
    bool previousBreak = true;
  } text_;
  std::vector<std::unique_ptr<Camera>> cameras_;
  int currentIndex_ = 0;
  Camera* currentCamera_ = nullptr;
};
