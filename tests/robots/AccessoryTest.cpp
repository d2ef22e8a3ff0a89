// The accessories that act in a fight (the radio jammer, the speakers, the
// impact absorber), the names they answer, the one rule for the sound names
// robots bring, and the armour skins the game loads.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/Random.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/support/TestSupport.h"
#include "robots/ComponentEffect.h"
#include "robots/NameRules.h"
#include "robots/components/AccessoryKinds.h"
#include "robots/components/ArmorKinds.h"
#include "robots/components/ChassisKinds.h"
#include "tests/robots/RobotTestSupport.h"
#include "world/GameObject.h"
#include "world/ModelInstance.h"

namespace {

using robottest::FakeServices;

// A robot of a chassis with power and one accessory on the front point,
// whose node 0 stands at (0, 5, -20).
template <class Kind>
struct Rig {
  // The order matters. The chassis comes first because the part hangs on it, and its energy is set
  // before ResetForMatch, which fills the power pool from it. The part gets its base health before
  // RestoreHealth for the same reason. The node is placed last, after the match set-up.
  Rig() {
    bot.AttachComponent(std::make_unique<Box1Chassis>(), -1, 0, nullptr);
    bot.LoadModel();
    chassis = bot.FindChassis();
    chassis->stats.energy = 100;
    chassis->ResetForMatch();
    // The robot takes ownership, so the pointer kept here is valid only while the part stays
    // attached. The cast is sound because the object was made as a Kind one step earlier.
    part = static_cast<Kind*>(bot.AttachComponent(std::make_unique<Kind>(), 0, 0, nullptr));
    part->stats.baseHealth = 50;
    part->RestoreHealth();
    bot.SetupForMatch(-1);
    Matrix4 node = Matrix4::Identity();
    // Elements 13 and 14 are the Y and Z of the translation, which sits in the last row of the
    // matrix.
    node.m[13] = 5;
    node.m[14] = -20;
    part->PartObject()->GetRenderObject()->SetNodeWorldMatrix(0, node);
  }
  const ComponentControl& Control() {
    // The list is rebuilt on each call, so a reference from an earlier call must not be used after
    // the next one.
    controls.clear();
    part->AppendControlActions(controls);
    return *controls[0];
  }
  void Press() { part->Control(&bot, Control(), false); }

  Bot bot;
  Chassis* chassis = nullptr;
  Kind* part = nullptr;
  ControlList controls;
};

TEST(RadioJammer, EmptyBatteryPlaysPowerEmpty) {
  FakeServices services;
  Rig<RadioJammer> r;
  r.part->stats.energy = -30;
  r.chassis->powerPool = 2.0f;  // a tenth of a second needs 3
  // Drops what building the robot recorded, so that the single play counted below can only come
  // from the press.
  services.ClearCalls();
  r.Press();
  EXPECT_EQ(r.part->stateWord, 0);
  auto plays = services.CallsOf("play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].index, services.SoundIndex("sounds\\power_empty.wav"));
  // A refused press costs nothing: the 2 units are still there.
  EXPECT_EQ(r.chassis->powerPool, 2.0f);
  ASSERT_NE(r.part->Waves(), nullptr);
  EXPECT_FALSE(r.part->Waves()->Emitting());
}

// The range of a frame is 60 x the jam timer before that frame's increment;
// the jammer stops by itself after 10 s and a press starts it at 0 again.
TEST(RadioJammer, BeamGrowsAndRunsTenSeconds) {
  FakeServices services;
  Rig<RadioJammer> r;
  r.part->stats.energy = -1;
  r.Press();
  ASSERT_EQ(r.part->stateWord, 1);
  EXPECT_TRUE(r.part->IsActive());
  EXPECT_TRUE(r.part->Waves()->Emitting());
  EXPECT_EQ(services.CallsOf("play").back().value, 1) << "the jam sound loops";
  // The press itself pays for a tenth of a second: 1 unit a second x 0.1 = 0.1.
  EXPECT_EQ(r.chassis->powerPool, 100.0f - 0.1f);
  const float dt = 1.0f / 30.0f;
  // At 30 frames a second, frame 30 is 1 s and gives 60, and frame 40 is 1.33 s and gives 80.
  // Frame 100 would give 200, but the range is capped at 80.
  struct Seen {
    int frame;
    float range;
  } seen[] = {{0, 0.0f}, {30, 60.0f}, {40, 80.0f}, {100, 80.0f}};
  int frame = 0;
  for (const Seen& s : seen) {
    for (; frame < s.frame; ++frame) r.part->Update(&r.bot, dt);
    // Cleared just before the measured frame, so the three rays belong to that frame alone; the
    // one at index 1 is the middle ray.
    services.rays.clear();
    r.part->Update(&r.bot, dt);
    ++frame;
    ASSERT_EQ(services.rays.size(), 3u);
    EXPECT_NEAR(Length(services.rays[1].to - services.rays[1].from), s.range, 0.01f) << s.frame;
  }
  // Brings the total to 299 updates, about 9.97 s, which is just short of the limit.
  for (; frame < 299; ++frame) r.part->Update(&r.bot, dt);
  EXPECT_EQ(r.part->stateWord, 1);
  r.part->Update(&r.bot, dt);
  // Adding 1/30 three hundred times need not reach exactly 10, so one more frame is allowed for
  // the rounding.
  r.part->Update(&r.bot, dt);
  EXPECT_EQ(r.part->stateWord, 0) << "off after 10 s";
  EXPECT_FALSE(r.part->Waves()->Emitting());
  EXPECT_FALSE(services.playing[r.part->jamSound]);
  r.Press();
  EXPECT_EQ(r.part->jamTimer, 0.0f);
  r.Press();
  EXPECT_EQ(r.part->stateWord, 0) << "a second press switches it off";
}

TEST(RadioJammer, BeamRaysAndJamming) {
  FakeServices services;
  Rig<RadioJammer> r;
  Bot other;
  // TargetInReach(1) looks up a robot by its place in this list, so the second entry is the target
  // and the first the jammer's owner.
  services.bots = {&r.bot, &other};
  r.part->stats.energy = -1;
  // Idle, the beam reaches 80: three rays from the emitter along -Z, pi/16 apart.
  EXPECT_FALSE(r.part->TargetInReach(1));
  ASSERT_EQ(services.rays.size(), 3u);
  // The node at (0, 5, -20) plus the emitter's offset (0, 8.7, -11.5), the same offset at which
  // the waves are hung.
  const Vector3 s(0, 13.7f, -31.5f);
  const float a = 3.14159265f / 16;
  // Turned about Y by -pi/16, 0, pi/16 in the row-vector convention.
  const Vector3 ends[3] = {s + Vector3(80 * std::sin(a), 0, -80 * std::cos(a)), s + Vector3(0, 0, -80),
                           s + Vector3(-80 * std::sin(a), 0, -80 * std::cos(a))};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(Length(services.rays[i].from - s), 0.0f, 1e-4f);
    EXPECT_NEAR(Length(services.rays[i].to - ends[i]), 0.0f, 1e-3f) << i;
    // The robot's own body is left out of the ray test, or the beam could end on the robot that
    // sends it.
    EXPECT_EQ(services.rays[i].excluded, r.bot.Body());
    EXPECT_EQ(services.rays[i].mask, 6u);
  }
  // Jamming with the beam on the other robot: jammed for 2 s, renewed every frame.
  r.Press();
  services.rayAnswer = 0.5f;
  r.part->Update(&r.bot, 0.1f);
  r.part->Update(&r.bot, 0.1f);
  // Three rays are cast in a frame, but the other robot is jammed once per frame: two updates, two
  // entries.
  EXPECT_EQ(services.jams.size(), 2u);
  EXPECT_TRUE(other.match.jammed);
  // The second frame sets the time to 2 s again; it does not add up to 4.
  EXPECT_FLOAT_EQ(other.match.jamTimer, 2.0f);
  // Out of power while jamming: it stops with the empty sound.
  r.chassis->powerPool = 0.0f;
  services.ClearCalls();
  r.part->Update(&r.bot, 0.1f);
  EXPECT_EQ(r.part->stateWord, 0);
  EXPECT_EQ(services.CallsOf("play").at(0).index, services.SoundIndex("sounds\\power_empty.wav"));
}

TEST(RadioJammer, WavesHangOnceOnThePartWithTheirSettings) {
  FakeServices services;
  Rig<RadioJammer> r;
  GameObject* part = r.part->PartObject();
  // The rig has already set the robot up once, so this is the second time for the same part.
  r.bot.SetupForMatch(-1);
  ASSERT_EQ(part->EffectCount(), 1) << "a second set-up makes no second effect";
  const auto* waves = dynamic_cast<StandInEffect*>(part->Effect(0));
  // The cast gives null if the part carries an effect of another class.
  ASSERT_NE(waves, nullptr);
  EXPECT_FALSE(waves->deleteWhenFinished);
  EXPECT_EQ(waves->settings.position, Vector3(0, 8.7f, -11.5f));
  EXPECT_EQ(waves->settings.localSpace, 1);
  EXPECT_EQ(waves->settings.texture, "Graphics\\Main Game\\radiowave.tga");
  EXPECT_EQ(waves->settings.attachNode, -1);
  EXPECT_FLOAT_EQ(waves->settings.colourVariation.r, 0.4f);
  // The object drops its effects (the end of a fight): nothing dangles, and
  // the next set-up hangs new waves.
  part->DeleteParts();
  // The jammer must notice that the object deleted its effect, since it does not own the effect
  // alone.
  EXPECT_EQ(r.part->Waves(), nullptr);
  r.Press();
  // Runs the jammer while it has no waves, so both the press and the update have to cope with a
  // null effect.
  r.part->Update(&r.bot, 0.1f);
  r.bot.SetupForMatch(-1);
  EXPECT_NE(r.part->Waves(), nullptr);
}

TEST(Speakers, TauntWithTheRobotsOwnSoundsOrTheDefault) {
  FakeServices services;
  {
    Rig<Speaker> r;
    services.ClearCalls();
    r.Press();
    ASSERT_EQ(services.CallsOf("play").size(), 1u);
    EXPECT_EQ(services.CallsOf("play")[0].index, services.SoundIndex("sounds\\speakertaunt1.wav"));
    EXPECT_EQ(r.chassis->powerPool, 90.0f) << "10 a taunt";
    // One unit below the price, so the taunt is refused, and the pool must stay at 9 instead of
    // being emptied.
    r.chassis->powerPool = 9.0f;
    services.ClearCalls();
    r.Press();
    EXPECT_TRUE(services.CallsOf("play").empty()) << "not enough power: silence";
    EXPECT_EQ(r.chassis->powerPool, 9.0f);
  }
  // Three sounds of its own (and one that is no plain name, never loaded).
  Bot bot;
  bot.AttachComponent(std::make_unique<Box1Chassis>(), -1, 0, nullptr);
  // Enough for the whole loop below: 24 taunts at the plain speaker's price of 10 would take 240.
  bot.FindChassis()->stats.energy = 1000;
  bot.FindChassis()->ResetForMatch();
  auto speaker = std::make_unique<BadAssSpeakers>();
  // Sounds are added before the part is attached, because attaching is when they get loaded.
  for (const char* name : {"boo.wav", "hiss.WAV", "Ура.wav"}) speaker->AddSound(name);
  speaker->AddSound("../../x.wav");
  services.ClearCalls();
  auto* s = static_cast<BadAssSpeakers*>(bot.AttachComponent(std::move(speaker), 0, 0, nullptr));
  // The refused name must not reach the services in any call, not even as a failed load.
  for (const auto& c : services.calls) EXPECT_EQ(c.what.find(".."), std::string::npos) << c.what;
  const std::set<int> own = {services.SoundIndex("sounds\\boo.wav"), services.SoundIndex("sounds\\hiss.WAV"),
                             services.SoundIndex("sounds\\Ура.wav")};
  // The index -1 stands for a sound that was not loaded, so all three names have to be known.
  EXPECT_EQ(own.count(-1), 0u);
  s->stats.baseHealth = 10;
  s->RestoreHealth();
  ControlList controls;
  s->AppendControlActions(controls);
  // A fixed seed makes the random choice of sounds the same on each run.
  GameSrand(4);
  std::set<int> played;
  for (int i = 0; i < 24; ++i) {
    services.ClearCalls();
    s->Control(&bot, *controls[0], false);
    for (const auto& c : services.CallsOf("play")) played.insert(c.index);
  }
  EXPECT_FALSE(played.count(services.SoundIndex("sounds\\speakertaunt1.wav")));
  EXPECT_TRUE(played.size() >= 3 && played.size() <= 4) << "the three of its own (and the silent refused one)";
  for (int i : own) EXPECT_TRUE(played.count(i));
  // Destroys the parts, so the speaker pointer must not be used from here on.
  bot.Clear();
  for (int i : own) EXPECT_EQ(services.Uses(i), 0) << "released with the part";
}

TEST(ImpactAbsorber, FiresOnceAndRearmsOnlyWhenHome) {
  FakeServices services;
  Rig<ImpactAbsorber> r;
  ImpactAbsorber* a = r.part;
  const Vector3 hit(0, 0, 5);
  // Reporting an impact only arms the absorber; it fires in the next Update.
  a->ReportImpact(&hit);
  EXPECT_EQ(a->absorberState, ImpactAbsorber::kArmed);
  EXPECT_TRUE(r.bot.match.crashCheckArmed) << "the robot heard of the impact";
  services.ClearCalls();
  a->Update(&r.bot, 0.1f);
  EXPECT_EQ(a->absorberState, ImpactAbsorber::kExtended);
  // The frame that fires does not count down yet, so the full second is left.
  EXPECT_EQ(a->absorberTimer, 1.0f);
  EXPECT_EQ(services.CallsOf("play").at(0).index, services.SoundIndex("sounds\\impact_absorber.wav"));
  a->ReportImpact(&hit);
  EXPECT_EQ(a->absorberState, ImpactAbsorber::kExtended) << "no re-arming while out";
  for (int i = 0; i < 9; ++i) a->Update(&r.bot, 0.1f);
  EXPECT_EQ(a->absorberState, ImpactAbsorber::kExtended);
  // Nine steps of 0.1 leave about 0.1. A step of 0.11 passes the end whatever the rounding, and
  // the timer must then stop at exactly 0 rather than at -0.01.
  a->Update(&r.bot, 0.11f);
  EXPECT_EQ(a->absorberState, ImpactAbsorber::kIdle);
  EXPECT_EQ(a->absorberTimer, 0.0f);
  a->ReportImpact(&hit);
  EXPECT_EQ(a->absorberState, ImpactAbsorber::kArmed);
  // A reset also takes back an impact that has been reported but not yet acted on.
  a->ResetForMatch();
  EXPECT_EQ(a->absorberState, ImpactAbsorber::kIdle);
}

TEST(AccessoryKinds, SharedNamesAndPassiveKinds) {
  // Name is shared between kinds and cannot identify one by itself; the display name tells this
  // one apart.
  EXPECT_EQ(ZombieSkull().Name(), "BadgePlate");
  EXPECT_EQ(ZombieSkull().DisplayName(), "Zombie Skull");
  EXPECT_EQ(BadAssSpeakers().Name(), "Колонка");
  EXPECT_EQ(BadAssSpeakers().Name(), Speaker().Name());
  EXPECT_FALSE(BadAssSpeakers().IsForSale());
  EXPECT_EQ(Flag().Name(), "Флаг");
  EXPECT_EQ(Flag().DisplayName(), "Флаг");
  EXPECT_EQ(ImpactAbsorber().Name(), "Ударогаситель");
  BasicTransmitter transmitter;
  transmitter.stats.energy = -5;
  // The part has a power figure of -5, but nothing is asked for while it is not switched on.
  EXPECT_EQ(transmitter.PowerAvailable(1.0f), 0.0f) << "its state word stays 0";
  EXPECT_EQ(transmitter.AttachSound(), "transmitter.wav");
  EXPECT_EQ(Headlights().DestructionSound(), "sounds\\smash_tinkle.wav");
  EXPECT_EQ(ImpactAbsorber().DestructionSound(), "sounds\\smash_loudboom.wav");
  EXPECT_FALSE(ImpactAbsorber().CanRotate());
}

TEST(SoundNames, OneRuleForRobotsAndPeers) {
  for (const bwtest::SoundNameCase& c : bwtest::SoundNameCases()) {
    // The name is converted for the failure message only; the rule is tested on the original
    // bytes.
    EXPECT_EQ(IsPlainSoundName(c.name), c.plain) << platform::Cp1251ToUtf8(platform::QuotedText(c.name));
  }
  // Names that lead out of the sound folder are answered as absent, with a size of 0.
  EXPECT_FALSE(SoundFileExists("../Brawlworks.cfg"));
  EXPECT_EQ(SoundFileSize("..\\x.wav"), 0);
}

// The data set holds every armour skin as ".bmp" and ".tga"; the game loads
// the one its table names, and that file is there.
TEST(ArmourSkins, TheTableNamesFilesOfTheDataSet) {
  struct Case {
    std::unique_ptr<Chassis> chassis;
    const char* extension;
  };
  Case cases[] = {{std::make_unique<Box1Chassis>(), ".bmp"},       {std::make_unique<Box2Chassis>(), ".bmp"},
                  {std::make_unique<CircularChassis>(), ".bmp"},   {std::make_unique<UltralightChassis>(), ".tga"},
                  {std::make_unique<ShovelnoseChassis>(), ".bmp"}, {std::make_unique<HoverbotChassis>(), ".bmp"}};
  for (Case& c : cases) {
    for (const char* word : {"steel1", "aluminum1", "titanium1", "plastic1"}) {
      const std::string name = ArmourSkinTexture(c.chassis->ModelFile(), word);
      // The skin name is built from the first nine characters of the model's file name, the
      // material word and the extension that belongs to this chassis.
      EXPECT_EQ(name, "Models\\Bots\\Maps\\" + c.chassis->ModelFile().substr(0, 9) + "_color_" + word + c.extension);
      // An empty path means that the file was not found, so this checks the table against the data
      // for all 24 pairs of chassis and material.
      EXPECT_FALSE(platform::ResolveDataPath(bwtest::ProgramDir(), name).empty()) << name;
    }
  }
  // A model that is none of the six above gets ".bmp", and its name is cut to nine characters as
  // well.
  EXPECT_EQ(ArmourSkinTexture("other_model.vxf", "steel1"), "Models\\Bots\\Maps\\other_mod_color_steel1.bmp");
}

}  // namespace
