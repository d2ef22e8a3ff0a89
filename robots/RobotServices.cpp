/*
 * Answers what robots ask of the game around them, with defaults that hold until a game installs
 * its own object. Current() hands out the installed services or the static neutral ones, so
 * callers need no null test. Model, texture and match queries answer with nothing, while sound
 * calls go to the running SoundManager. RayFraction and JamOpponent build on other virtual
 * methods, so overriding Physics() or OtherBot() changes them too. The match listener is kept
 * apart from the services and stays when they are exchanged.
 */
#include "robots/RobotServices.h"

#include "core/sound/SoundManager.h"
#include "physics/PhysicsWorld.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"
#include "robots/Bot.h"
#include "platform/Window.h"
#include "robots/ComponentEffect.h"
#include "robots/GameMessage.h"

namespace {

RobotServices g_neutral;
RobotServices* g_current = nullptr;
MatchEventListener* g_listener = nullptr;

// Asked anew at each call, so no pointer to a sound manager is kept from one call to the next.
SoundManager* Sounds() { return SoundManager::Current(); }

}  // namespace

// Finds an effect by the mark its keeper left in the switch; effects without a switch are passed
// over. A null keeper is turned away because it would match a switch whose mark is null.
EffectSwitch* FindKeptEffect(GameObject* object, const void* keeper) {
  if (!object || !keeper) return nullptr;
  for (int i = 0; i < object->EffectCount(); ++i) {
    EffectSwitch* s = object->Effect(i)->Switch();
    if (s && s->keeper == keeper) return s;
  }
  return nullptr;
}

// Only the installed object clears the pointer, so destroying some other services object leaves
// the installation alone, and Current() falls back to the neutral ones.
RobotServices::~RobotServices() {
  if (g_current == this) g_current = nullptr;
}

RobotServices& RobotServices::Current() { return g_current ? *g_current : g_neutral; }

void RobotServices::Install(RobotServices* services) { g_current = services; }

Model* RobotServices::LoadModel(const std::string&) { return nullptr; }
void RobotServices::ApplyTextureFolder(Model*, const std::string&) {}
int RobotServices::LoadTexture(const std::string&) { return -1; }
bool RobotServices::StartPoint(int, Vector3&) { return false; }
PhysicsWorld* RobotServices::Physics() { return nullptr; }

float RobotServices::RayFraction(const Vector3& from, const Vector3& to, GameObject* excluded, uint32_t mask) {
  PhysicsWorld* world = Physics();
  return world ? world->CreatePointBody(from, to, excluded, mask) : 1.0f;
}

void RobotServices::AddImpactDecal(GameObject*, const Vector3&, const Vector3&, int, float, float) {}
uint32_t RobotServices::TickCount() { return platform::TickCount(); }

// The -1 given without a sound manager is the index the other sound methods ignore, so it can be
// stored and passed on untested.
int RobotServices::LoadSound(const std::string& name, int flags) {
  SoundManager* s = Sounds();
  return s ? s->LoadSound(name, flags, kSoundEffect) : -1;
}

void RobotServices::PlaySound(int index, int flags) {
  if (SoundManager* s = Sounds(); s && index >= 0) s->PlaySound(index, flags);
}

void RobotServices::StopSound(int index) {
  if (SoundManager* s = Sounds(); s && index >= 0) s->StopSound(index);
}

bool RobotServices::IsSoundPlaying(int index) {
  SoundManager* s = Sounds();
  return s && index >= 0 && s->IsSoundPlaying(index) != 0;
}

void RobotServices::SetSoundVolume(int index, int volume) {
  if (SoundManager* s = Sounds(); s && index >= 0) s->SetSoundVolume(index, volume);
}

void RobotServices::SetSoundFrequency(int index, int hertz) {
  if (SoundManager* s = Sounds(); s && index >= 0) s->SetSoundFrequency(index, hertz);
}

void RobotServices::ReleaseSound(int index) {
  if (SoundManager* s = Sounds(); s && index >= 0) s->ReleaseSound(index);
}

bool RobotServices::Forces() { return false; }
bool RobotServices::HostArbitration() { return false; }
bool RobotServices::IsHosting() { return false; }
bool RobotServices::IsSinglePlayer() { return true; }

Bot* RobotServices::OtherBot(const Bot*) { return nullptr; }
void RobotServices::QueueTimedExplosion(Bot*, BotComponent*, int, bool) {}
Bot* RobotServices::OpponentBot() { return nullptr; }
Bot* RobotServices::LocalBot() { return nullptr; }

Bot* RobotServices::JamOpponent(Bot* bot) {
  Bot* other = OtherBot(bot);
  if (other) other->Jam(2.0f);
  return other;
}

void RobotServices::SpawnHitExplosion(BotComponent*, int, const Vector3&, const Vector3&) {}
void RobotServices::SendComponentDamage(BotComponent*, const Damage&) {}
void RobotServices::NotifyAmbience(const GameMessage& event) {
  if (g_listener) g_listener->OnMatchEvent(event);
}

// The listener stays its owner's; it must be withdrawn with null before it is deleted, since
// NotifyAmbience calls through this pointer.
void SetMatchEventListener(MatchEventListener* listener) { g_listener = listener; }
MatchEventListener* CurrentMatchEventListener() { return g_listener; }

std::unique_ptr<AttachedEffect> RobotServices::MakeEffect(const EmitterSettings& settings, GameObject*) {
  return std::make_unique<StandInEffect>(settings);
}

void RobotServices::ReportFileError(std::string_view text, std::string_view caption) {
  platform::MessageBox(platform::Window::Main(), text, caption, platform::MB_OK);
}
