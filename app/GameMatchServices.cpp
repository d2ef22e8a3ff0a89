/*
 * Supplies the match world with what it needs from the rest of the program: settings, the network
 * game, assets, cameras, physics and scene drawing. It also acts as a factory for explosion
 * effects, impact handlers and computer opponents. The game and the renderer are looked up on each
 * call, and a missing one leads to a fallback value or no action. Objects returned as unique_ptr
 * belong to the caller, while an explosion effect belongs to the object it is attached to.
 */
#include "app/GameMatchServices.h"

#include "app/Game.h"
#include "core/net/NetSession.h"
#include "match/Hazard.h"
#include "match/MatchServices.h"
#include "match/ai/AiController.h"
#include "match/protocol/NetGame.h"
#include "render/SceneRenderer.h"
#include "render/particles/ParticleEffect.h"
#include "robots/ComponentEffect.h"
#include "robots/GameSetup.h"
#include "robots/ImpactHandlers.h"

namespace {

// The fire-ball of an explosion: a particle effect that the explosion
// switches on when it goes off.
class ExplosionParticles : public ParticleEffect, public EffectSwitch {
 public:
  EffectSwitch* Switch() override { return this; }
  // The base class is named on purpose: a plain SetEmitting call would come back to this override
  // and recurse without end. Emitting does the same.
  void SetEmitting(bool on) override { ParticleEffect::SetEmitting(on); }
  // Rate changes through the switch have no effect; the emitter keeps the settings it got from
  // Setup.
  void SetRate(float perSecond) override {}
  bool Emitting() const override { return ParticleEffect::Emitting(); }
};

class GameMatchServices : public MatchServices {
 public:
  Player* LocalPlayer() override {
    Game* game = Game::Existing();
    return game ? game->CurrentPlayer() : nullptr;
  }
  GameSetup* Setup() override {
    Game* game = Game::Existing();
    return game ? game->Setup() : nullptr;
  }
  int GameMode() override {
    Game* game = Game::Existing();
    return game ? game->GameMode() : 0;
  }
  int MatchType() override {
    Game* game = Game::Existing();
    return game ? game->MatchType() : 1;
  }
  // With no game the hazards are off here, whereas the front-end services answer 1 in that case.
  bool HazardsEnabled() override {
    Game* game = Game::Existing();
    return game && game->HazardsEnabled() != 0;
  }
  bool HostArbitration() override {
    Game* game = Game::Existing();
    return game && game->HostArbitration() != 0;
  }
  NetGame* Net() override {
    Game* game = Game::Existing();
    if (!game || !game->HasNetSession()) return nullptr;
    return dynamic_cast<NetGame*>(game->NetSession()->EventHandler());
  }

  Model* LoadModel(const std::string& name) override {
    Game* game = Game::Existing();
    return game ? game->LoadModel(name.c_str()) : nullptr;
  }
  int LoadTexture(const std::string& name) override {
    Game* game = Game::Existing();
    return game ? game->LoadTexture(name.c_str()) : -1;
  }
  void ApplyTexture(Model* model, const std::string& folder) override {
    if (Game* game = Game::Existing()) game->ApplyTexture(model, folder.c_str());
  }
  // Shadows need a renderer, a 3D device and a detail setting of exactly 1; any other setting
  // turns them off.
  bool ShadowsEnabled() override {
    SceneRenderer* renderer = Game::Renderer();
    return renderer && renderer->Device3D() && renderer->GfxDetail() == 1;
  }
  bool SupportsZBias() override {
    SceneRenderer* renderer = Game::Renderer();
    return renderer && renderer->SupportsZBias();
  }

  int CountStartPoints(const GameObject* arena) override {
    Game* game = Game::Existing();
    return game ? game->CountStartPoints(arena) : 0;
  }
  // False without a game, and out is then untouched.
  bool StartPoint(const GameObject* arena, int index, Matrix4& out) override {
    Game* game = Game::Existing();
    return game && game->StartPoint(arena, index, out);
  }
  // The stack is optional: when given, it is passed on by reference along with the object; when
  // null, the object is added by itself.
  void AddModelToScene(GameObject* object, MatrixStack* stack) override {
    Game* game = Game::Existing();
    if (!game || !object) return;
    if (stack) game->AddModelToSceneWithStack(object, *stack);
    else game->AddModelToScene(object);
  }
  void DrawTrail(const PositionTrail& trail) override {
    if (Game* game = Game::Existing()) game->DrawTrail(&trail);
  }
  // Without an owner or a renderer the plain services decide what to return. Otherwise the effect
  // is fully set up and switched off before the owner gets it, so no particles appear until the
  // explosion turns it on through the returned switch. That switch is the effect itself, seen
  // through its second base class. The caller must not delete it, and it is valid only while the
  // owner keeps the effect.
  EffectSwitch* AttachExplosionEffect(GameObject* owner, const ExplosionEffectSettings& s) override {
    if (!owner || !Game::Renderer()) return MatchServices::AttachExplosionEffect(owner, s);
    auto effect = std::make_unique<ExplosionParticles>();
    effect->owner = owner;
    effect->Setup(ExplosionEmitter<ParticleEmitterSettings>(s));
    effect->SetEmitting(false);
    // Kept when it has burnt out: the explosion holds its switch.
    effect->SetDeleteWhenDone(false);
    // Taken before the move below, which leaves effect empty.
    EffectSwitch* handle = effect.get();
    owner->AddEffect(std::move(effect));
    return handle;
  }

  void ForgetCameraSubject(GameObject* object) override {
    if (Game* game = Game::Existing()) game->ForgetCameraSubject(object);
  }
  void FreezeCamera() override {
    if (Game* game = Game::Existing()) game->FreezeCamera();
  }
  void ClearCameraSubjects() override {
    if (Game* game = Game::Existing()) game->ClearCameraSubjects();
  }
  PhysicsWorld* Physics() override { return Game::Physics(); }
  // Contacts deal the game's damage: each part and chassis by its own
  // handler, each hazard by its contact damage.
  std::unique_ptr<ImpactHandler> MakeImpactHandler(BotComponent* component, bool damageIsLocal) override {
    // No component, no handler: the caller gets null and must allow for it.
    if (!component) return nullptr;
    return std::make_unique<ComponentImpactHandler>(component, damageIsLocal);
  }
  // Every single-player opponent is driven by the computer.
  std::unique_ptr<Player> MakeOpponent(OpponentKind, Bot*, const AiArenaKnowledge& knowledge) override {
    // The opponent kind and the robot play no part here; only the arena knowledge reaches the
    // controller.
    return std::make_unique<AiController>(knowledge);
  }
  std::unique_ptr<ImpactHandler> MakeHazardImpactHandler(Hazard* hazard) override {
    if (!hazard) return nullptr;
    return std::make_unique<BangImpactHandler>(hazard);
  }
};

}  // namespace

// The object is made on the first call and lives until the program ends. Each call returns the
// same pointer, which callers must not delete.
MatchServices* GameMatchServicesInstance() {
  static GameMatchServices services;
  return &services;
}
