// The particle effects components hang on their robot's body (the chassis's
// smoke). The body owns them; a component never keeps a pointer to one, since
// the body may delete its effects at any time (GameObject::DeleteParts at the
// end of a fight). It finds its effect again by the keeper mark instead.
#pragma once
#include <string>

#include "core/math/ColorRGBA.h"
#include "core/math/Vector3.h"
#include "world/GameObject.h"

// The settings a component asks an effect for; the fields and defaults of
// the particle system's emitter settings that components fill.
struct EmitterSettings {
  Vector3 position;
  Vector3 direction{0.0f, 1.0f, 0.0f};
  Vector3 spread;
  // Drawn in the space of the owner's node 0 instead of facing the camera.
  uint8_t localSpace = 0;
  int count = 0;
  float rate = 0.0f;
  float gravity = 0.0f;
  float radius = 0.0f;
  float lifetime = 1.0f;
  float speed = 1.0f;
  float speedVariation = 0.0f;
  float burstInterval = 0.0f;
  float fade = 0.0f;
  std::string texture;
  float startSize = 1.0f;
  float endSize = 1.0f;
  int attachNode = 0;
  float duration = 1.0f;
  int streakPoints = 0;
  ColorRGBA startColour{1, 1, 1, 1};
  ColorRGBA endColour{1, 1, 1, 1};
  // Red, green and blue ranges of a random addition.
  ColorRGBA colourVariation{0, 0, 0, 0};
};

// What a component does to an effect it keeps: switch emission and set the
// rate. Effects made for components implement it beside AttachedEffect.
class EffectSwitch {
 public:
  virtual ~EffectSwitch() = default;
  virtual void SetEmitting(bool on) = 0;
  virtual void SetRate(float perSecond) = 0;
  virtual bool Emitting() const = 0;

  // The component that keeps the effect (compared, never followed).
  const void* keeper = nullptr;
};

// The first effect of the object kept by keeper, or null.
EffectSwitch* FindKeptEffect(GameObject* object, const void* keeper);

// The effect used until the particle system is wired in: it keeps its
// settings and switches and never finishes.
class StandInEffect : public AttachedEffect, public EffectSwitch {
 public:
  explicit StandInEffect(const EmitterSettings& s) : settings(s) {}
  bool Update(float dt) override { return true; }
  EffectSwitch* Switch() override { return this; }
  void SetEmitting(bool on) override { emitting = on; }
  void SetRate(float perSecond) override { settings.rate = perSecond; }
  bool Emitting() const override { return emitting; }

  EmitterSettings settings;
  bool emitting = true;
};
