/*
 * Gives each store its table row and tops up its pool on every update. The batteries share
 * Battery::Update, while the air tank has its own because it refills at airRefillRate. Both cap
 * the pool at stats.energy, the same figure ResetForMatch fills it with.
 */
#include "robots/components/PowerSourceKinds.h"

namespace {

// WithConstants keeps a pointer to its row, so the rows live at namespace scope and outlast the
// components.
const KindConstants kBasicBattery{ClassIdFromText("{503C9600-2E56-11D4-A1FD-B95BAD2BBD7B}"),
                                  32,
                                  "BasicBattery",
                                  "Стандарт.батарея",
                                  "pwr_battery_bin.vxf",
                                  "UI_BL_Att_Battery.bmp",
                                  "UI_BL_Info_Battery.bmp",
                                  70};
const KindConstants kHeavyDutyBattery{ClassIdFromText("{DDBE2621-6C8A-11D4-B6D9-D083A724A031}"),
                                      32,
                                      "HeavyDutyBattery",
                                      "CL-3 супер батарея",
                                      "pwr_battery_dlx_bin.vxf",
                                      "UI_BL_Att_SuperBattery.bmp",
                                      "UI_BL_Info_SuperBattery.bmp",
                                      220};
const KindConstants kAirTank{ClassIdFromText("{DDBE2622-6C8A-11D4-B6D9-D083A724A031}"),
                             1,
                             "CompressedAirTank",
                             "Бак сжатого воздуха",
                             "att_comp_air_bin.vxf",
                             "UI_BL_Att_CompAir.bmp",
                             "UI_BL_Info_AirTank.bmp",
                             85};

// At 10 a second a dt of 0.05 adds 0.5, so 99.8 of 100 ends at 100, not 100.3.
void Refill(float& pool, float rate, float dt, int32_t capacity) {
  pool += dt * rate;
  if (pool > static_cast<float>(capacity)) pool = static_cast<float>(capacity);
}

}  // namespace

bool Battery::Update(Bot* bot, float dt) {
  BotComponent::Update(bot, dt);
  Refill(pool, powerRechargeRate, dt, stats.energy);
  return true;
}

BasicBattery::BasicBattery() : Battery(kBasicBattery) {}
HeavyDutyBattery::HeavyDutyBattery() : Battery(kHeavyDutyBattery) {}

CompressedAirTank::CompressedAirTank() : WithConstants<PowerSource>(kAirTank) {}

bool CompressedAirTank::Update(Bot* bot, float dt) {
  BotComponent::Update(bot, dt);
  // At the default rate of 0.1 a second, one unit of air takes ten seconds to return.
  Refill(pool, airRefillRate, dt, stats.energy);
  return true;
}
