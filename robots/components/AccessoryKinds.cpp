#include "robots/components/AccessoryKinds.h"

namespace {

const KindConstants kTransmitter{ClassIdFromText("{5D308ABD-FE0D-47AA-B853-59AB3FBF73C9}"),
                                 1,
                                 "BasicTransmitter",
                                 "Диагност.передатчик",
                                 "att_transmitter_bin.vxf",
                                 "UI_BL_Att_transmitter.bmp",
                                 "UI_BL_Info_Transmitter.bmp",
                                 30};
const KindConstants kJammer{ClassIdFromText("{404F8D8F-A6BE-4FD9-B7C3-ED117B908754}"),
                            1,
                            "RadioJammer",
                            "Радио глуш.",
                            "att_dlx_trans_bin.vxf",
                            "UI_BL_Att_DTransmitter.bmp",
                            "UI_BL_Info_RadioJammer.bmp",
                            320};
const KindConstants kHeadlights{ClassIdFromText("{C1C185EA-9425-4C72-94CC-9489EE25A189}"),
                                1,
                                "Фары",
                                "Фары",
                                "att_headlight_bin.vxf",
                                "UI_BL_Att_Headlights.bmp",
                                "UI_BL_Info_Headlights.bmp",
                                20};
const KindConstants kAbsorber{ClassIdFromText("{D0CA24B0-B0EE-4780-994A-0C575264B044}"),
                              1,
                              "Ударогаситель",
                              "Ударогаситель",
                              "att_shocks_bin.vxf",
                              "UI_BL_Att_Shock.bmp",
                              "UI_BL_Info_ImpactAbsorber.bmp",
                              70};
const KindConstants kCamera{ClassIdFromText("{CA4D3583-B0D7-4348-B095-E5E803E52A57}"),
                            1,
                            "Camera",
                            "Видеокамера",
                            "att_camera_bin.vxf",
                            "UI_BL_Att_Camera.bmp",
                            "UI_BL_Info_Camera.bmp",
                            50};
const KindConstants kSpeaker{ClassIdFromText("{2F2B5351-46D6-4007-9B94-E4E741724CC0}"),
                             1,
                             "Колонка",
                             "Колонка",
                             "att_speaker_bin.vxf",
                             "UI_BL_Att_Speaker.bmp",
                             "UI_BL_Info_Speaker.bmp",
                             50};
const KindConstants kBadAssSpeakers{ClassIdFromText("{0ADA38E0-BB48-11D4-BA3F-002078128634}"),
                                    1,
                                    "Колонка",
                                    "Bad Ass Speakers",
                                    "BAD_speaker.vxf",
                                    "UI_BL_Att_Speaker.bmp",
                                    "UI_BL_Info_Speaker.bmp",
                                    50};
const KindConstants kBadgePlate{ClassIdFromText("{7A4331A0-7750-11D4-B6D9-B4BFBBB2AA31}"),
                                1,
                                "BadgePlate",
                                "Значок",
                                "att_logoplate_bin.vxf",
                                "UI_BL_Att_BadgePlate.bmp",
                                "UI_BL_Info_Badgeplate.bmp",
                                15};
const KindConstants kZombieSkull{ClassIdFromText("{D2809780-BB44-11D4-BA3F-002078128634}"),
                                 1,
                                 "BadgePlate",
                                 "Zombie Skull",
                                 "zombie_skull.vxf",
                                 "UI_BL_Att_BadgePlate.bmp",
                                 "UI_BL_Info_Badgeplate.bmp",
                                 15};
const KindConstants kFlag{ClassIdFromText("{B1B68700-0674-11D5-9CF6-0001023E5510}"),
                          1,
                          "Флаг",
                          "Флаг",
                          "att_flag_bin.vxf",
                          "UI_BL_Att_Flag.bmp",
                          "UI_BL_Info_Flag.bmp",
                          0};

constexpr char kTinkle[] = "sounds\\smash_tinkle.wav";

AccessoryKind::Traits SpeakerTraits(bool forSale) {
  AccessoryKind::Traits t;
  t.forSale = forSale;
  t.consumer = true;
  t.control = "Taunt";
  t.key = 22;
  return t;
}

}  // namespace

std::string AccessoryKind::AttachSound() const {
  return traits_.attachSound ? std::string(traits_.attachSound) : BotComponent::AttachSound();
}

std::string AccessoryKind::DestructionSound() const {
  return traits_.destructionSound ? std::string(traits_.destructionSound) : BotComponent::DestructionSound();
}

float AccessoryKind::PowerAvailable(float dt) {
  if (!traits_.consumer) return BotComponent::PowerAvailable(dt);
  return stateWord == 1 ? static_cast<float>(stats.energy) * dt : 0.0f;
}

int AccessoryKind::AppendControlActions(ControlList& list) {
  if (!traits_.control) return 0;
  list.push_back(std::make_unique<ControlAction>(traits_.control, traits_.key, keyMap, ClassId()));
  return 1;
}

BasicTransmitter::BasicTransmitter()
    : AccessoryKind(kTransmitter, {"transmitter.wav", kTinkle, false, true, true, nullptr, 0}) {}
RadioJammer::RadioJammer() : AccessoryKind(kJammer, {nullptr, kTinkle, true, true, true, "Jam", 36}) {}
Headlights::Headlights() : AccessoryKind(kHeadlights, {nullptr, kTinkle, true, true, false, nullptr, 0}) {}
ImpactAbsorber::ImpactAbsorber() : AccessoryKind(kAbsorber, {nullptr, nullptr, false, true, false, nullptr, 0}) {}
CameraAttachment::CameraAttachment() : AccessoryKind(kCamera, {nullptr, kTinkle, true, true, false, nullptr, 0}) {}
Speaker::Speaker() : AccessoryKind(kSpeaker, SpeakerTraits(true)) {}
BadAssSpeakers::BadAssSpeakers() : Speaker(kBadAssSpeakers, SpeakerTraits(false)) {}
BadgePlate::BadgePlate() : AccessoryKind(kBadgePlate, {}) {}
ZombieSkull::ZombieSkull() : BadgePlate(kZombieSkull, {nullptr, nullptr, true, false, false, nullptr, 0}) {}
Flag::Flag() : AccessoryKind(kFlag, {}) {}
