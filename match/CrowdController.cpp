/*
 * Turns fight events into crowd noise. OnEvent raises the excitement, Update compares it with
 * thresholds and calls SetLevel, and SetLevel picks a loop and sets up a cross-fade that later
 * Update calls carry out. The current, incoming and outgoing slots name the loops in use, with -1
 * for none. Start must run first, since it loads the sounds and enters the first level. With null
 * services_ the levels and fades still run, only without sound.
 */
#include "match/CrowdController.h"

#include <algorithm>

#include "core/math/Random.h"
#include "match/MatchServices.h"

namespace {

// Shared entries whose buffers have frequency, pan and volume control.
constexpr int kCrowdSoundFlags = 0x1000E0;

constexpr const char* kCheers[2] = {"sounds\\crowd_bigcheer.wav", "sounds\\crowd_bigcheer2.wav"};
constexpr const char* kYells[3] = {"sounds\\crowd_boredyell1.wav", "sounds\\crowd_boredyell2.wav",
                                   "sounds\\crowd_boredyell3.wav"};
constexpr const char* kLoops[3] = {"sounds\\crowd_quietloop.wav", "sounds\\crowd_mediumloop.wav",
                                   "sounds\\crowd_loudloop.wav"};

}  // namespace

CrowdController::~CrowdController() {
  if (!services_) return;
  for (int& s : bigCheer_) services_->ReleaseSound(s);
  for (int& s : boredYell_) services_->ReleaseSound(s);
  for (int& s : loops_) services_->ReleaseSound(s);
}

void CrowdController::Start() {
  if (services_) {
    auto load = [this](int& slot, const char* name) {
      // -1 marks a slot not loaded yet, so a second Start keeps the sounds it has.
      if (slot == -1) slot = services_->LoadSound(name, kCrowdSoundFlags);
    };
    for (int i = 0; i < 2; ++i) load(bigCheer_[i], kCheers[i]);
    for (int i = 0; i < 3; ++i) load(boredYell_[i], kYells[i]);
    for (int i = 0; i < 3; ++i) load(loops_[i], kLoops[i]);
  }
  excitement_ = 20.0f;
  currentLoop_ = incomingLoop_ = outgoingLoop_ = -1;
  // SetLevel returns early for an unchanged level; without this, a restart while quiet would begin
  // no loop.
  level_ = kNotStarted;
  SetLevel(kQuiet);
}

void CrowdController::StopIfUnheld(int loop) {
  if (loop == -1 || loop == currentLoop_ || loop == incomingLoop_ || loop == outgoingLoop_) return;
  if (services_) services_->StopSound(loop);
}

void CrowdController::SetLevel(int level) {
  if (level == level_) return;
  level_ = level;
  // A loop still fading in or out when the level changes again would be
  // left playing at the volume it had reached: it is stopped instead.
  const int oldIncoming = incomingLoop_;
  // Both are saved before the slots change and judged after, since StopIfUnheld compares with the
  // new roles. Falling back to quiet while medium fades in makes quiet both incoming and outgoing,
  // so only medium is stopped.
  const int oldOutgoing = outgoingLoop_;
  incomingLoop_ = level == kLoud ? loops_[2] : level == kMedium ? loops_[1] : loops_[0];
  // Decaying by one a second, 108 takes about 8 seconds to fall below 100, where Update leaves
  // kLoud.
  if (level == kLoud) excitement_ = 108.0f;
  outgoingLoop_ = currentLoop_;
  fadeTime_ = kFadeSeconds;
  fadeTimer_ = 0.0f;
  StopIfUnheld(oldIncoming);
  StopIfUnheld(oldOutgoing);
  if (incomingLoop_ != outgoingLoop_ && services_) {
    services_->SetSoundVolume(incomingLoop_, kFaintVolume);
    services_->PlaySound(incomingLoop_, 1);
  }
}

void CrowdController::Update(float dt) {
  // 1. The cross-fade: the new loop in first, then the old one out.
  if (incomingLoop_ != -1) {
    if (incomingLoop_ == outgoingLoop_) {
      incomingLoop_ = outgoingLoop_ = -1;
    } else {
      fadeTimer_ += dt;
      const float f = std::clamp(fadeTimer_ / fadeTime_, 0.0f, 1.0f);
      // Rises from -3000 to 0: 0.75 s into a 1.5 s fade, f is 0.5 and the volume -1500.
      if (services_) services_->SetSoundVolume(incomingLoop_, static_cast<int>(f * 3000.0f - 3000.0f));
      if (f >= 1.0f) {
        currentLoop_ = incomingLoop_;
        incomingLoop_ = -1;
        // The outgoing loop gets a full fade of its own from here.
        fadeTimer_ = 0.0f;
      }
    }
  } else if (outgoingLoop_ != -1) {
    fadeTimer_ += dt;
    const float f = std::clamp(fadeTimer_ / fadeTime_, 0.0f, 1.0f);
    if (services_) services_->SetSoundVolume(outgoingLoop_, static_cast<int>(-3000.0f * f));
    if (f >= 1.0f) {
      if (services_) services_->StopSound(outgoingLoop_);
      outgoingLoop_ = -1;
    }
  }

  // 2. The level follows the excitement.
  switch (level_) {
    case kQuiet:
      if (excitement_ > 50.0f) SetLevel(kMedium);
      else if (excitement_ < 0.0f) SetLevel(kBored);
      break;
    case kMedium:
      if (excitement_ < 50.0f) SetLevel(kQuiet);
      break;
    case kLoud:
      if (excitement_ < 100.0f) SetLevel(kMedium);
      break;
    case kBored:
      if (excitement_ > 0.0f) SetLevel(kQuiet);
      // The threshold grows with dt, so the crowd tries about one yell in ten seconds at any frame
      // rate; a 0.02 s frame gives 0.002.
      if (RandomFloat(1.0f) < dt * 0.1f) {
        const int yell = boredYell_[GameRand() % 3];
        if (services_ && !services_->IsSoundPlaying(yell)) services_->PlaySound(yell, 0);
      }
      break;
    default:
      break;
  }

  // 3. Excitement decays.
  excitement_ = std::clamp(excitement_ - dt, -10.0f, 120.0f);
}

void CrowdController::OnEvent(const GameMessage& event) {
  if (event.kind == GameMessage::kDamage) {
    excitement_ += 2.0f * static_cast<float>(event.amount);
    if (level_ == kMedium && RandomFloat(1.0f) > 0.5f && services_) {
      // The second clip is used only while the first still plays; with both busy the cheer is
      // dropped.
      if (!services_->IsSoundPlaying(bigCheer_[0])) services_->PlaySound(bigCheer_[0], 0);
      else if (!services_->IsSoundPlaying(bigCheer_[1])) services_->PlaySound(bigCheer_[1], 0);
    }
  } else if (event.kind == GameMessage::kEndOfFight) {
    SetLevel(kLoud);
  }
}

// Level, excitement and slots stay as they are; Start resets them.
void CrowdController::Stop() {
  if (!services_) return;
  for (int loop : loops_) services_->StopSound(loop);
}
