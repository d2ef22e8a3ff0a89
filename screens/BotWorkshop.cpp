/*
 * Trades parts for the robot in `bot` against `money`. MakePlan is the root of a purchase: it
 * works out replaced parts, mounting points, cost, credit, weight and questions without changing
 * anything, and WeightAfter, Drop and Install read the result. Drop tests the money and hands over
 * to Install, which plans afresh, checks the rules, makes the new parts, asks, sells and then
 * mounts. Sales are booked by ApplySale, which keeps money, spent, the robot's value and the
 * modified flag in step, while Install and Repair book their own costs.
 */
#include "screens/BotWorkshop.h"

#include <algorithm>
#include <memory>

#include "assets/vxf/Model.h"
#include "core/math/Random.h"
#include "robots/Bot.h"
#include "robots/ComponentFactory.h"
#include "robots/RobotServices.h"
#include "robots/components/ArmorKinds.h"
#include "robots/components/Chassis.h"
#include "robots/components/ChassisKinds.h"
#include "robots/components/DriveKinds.h"
#include "ui/ScreenManager.h"
#include "world/GameObject.h"

namespace {

constexpr char kCashSound[] = "sounds\\cash_register.wav";

bool Contains(const std::vector<BotComponent*>& list, const BotComponent* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

// Null is skipped and a part already listed is not added again, since the loops that sell a list
// would otherwise credit and detach it twice.
void AddOnce(std::vector<BotComponent*>& list, BotComponent* c) {
  if (c && !Contains(list, c)) list.push_back(c);
}

// The last part of that type on the robot, or null.
BotComponent* LastOfType(const Bot& bot, int type) {
  // Searches from the end, so with several parts of the type the highest index wins.
  for (int i = bot.ComponentCount() - 1; i >= 0; --i)
    if (bot.Component(i)->TypeCode() == type) return bot.Component(i);
  return nullptr;
}

// A chassis's weight when it carries armour of that weight factor.
int ChassisWeight(const BotComponent& chassis, float armourFactor) {
  // Starts from the base weight so that armour not yet mounted can be counted: base 200 with
  // factor 0.25 gives 250.
  const float base = static_cast<float>(chassis.stats.baseWeight);
  return TruncateToInt(base + base * armourFactor);
}

bool IsHoverbotChassis(const BotComponent& c) { return SameClassId(c.ClassId(), HoverbotChassis().ClassId()); }

}  // namespace

// Each part is truncated by itself, so totals are sums of truncated values: two used parts priced
// 50 bring 37 each, 74 together and not 75.
int BotWorkshop::ResaleValue(const BotComponent& component) {
  const int price = component.Price();
  return component.used ? TruncateToInt(static_cast<double>(price) * 0.75) : price;
}

// Half damage on a part priced 200 costs 80. Slight damage on a cheap part can truncate to 0,
// which Repair takes as nothing to mend.
int BotWorkshop::RepairCost(const BotComponent& component) {
  return TruncateToInt(component.DamageFraction() * static_cast<float>(component.Price()) * 0.8f);
}

int BotWorkshop::PointsNeeded(const BotComponent& prototype) {
  const std::string file = prototype.ModelFile();
  if (file.empty()) return 1;
  const Model* model = RobotServices::Current().LoadModel("Models\\Bots\\" + file);
  const int n = model ? model->sizeValue : 0;
  // A model that did not load counts as 0 and becomes 1 here; a size above 3 becomes 3, because
  // LinkedMountPoints can supply two further points at most.
  return std::clamp(n, 1, 3);
}

// Takes the first link that is complete enough, with -1 marking an empty half. With links (-1,4),
// (5,-1), (6,7), a part needing 2 points gets 5 and one needing 3 gets 6 and 7. Unused entries of
// extra stay -1.
int BotWorkshop::LinkedMountPoints(const Bot& bot, int needed, int point, int extra[2]) {
  extra[0] = extra[1] = -1;
  if (needed < 2) return 0;
  int32_t first[VX_AttachmentPt::kMaxLinks], second[VX_AttachmentPt::kMaxLinks];
  // The count is capped at the array size so the loop cannot read past first and second.
  const int count = std::min(bot.AttachmentPointInfo(point, first, second), static_cast<int>(VX_AttachmentPt::kMaxLinks));
  for (int k = 0; k < count; ++k) {
    if (first[k] == -1) continue;
    if (needed == 2) {
      extra[0] = first[k];
      return 1;
    }
    if (second[k] == -1) continue;
    extra[0] = first[k];
    extra[1] = second[k];
    return 2;
  }
  return -1;
}

// The caller's ask function takes the place of the message dialog when it is set.
int BotWorkshop::Answer(const std::string& text, int flags) {
  return ask ? ask(text, flags) : ShowMessageDialog(text.c_str(), flags);
}

void BotWorkshop::PlaySound(const std::string& file, int flags) {
  if (sound) sound(file, flags);
}

// The valid flag is set only at the very end, so each early return is a refusal. Such a plan may
// already hold some replaced parts; look at valid before using the rest.
BotWorkshop::Plan BotWorkshop::MakePlan(const BotComponent& held, int point) {
  Plan plan;
  if (!bot) return plan;
  const int type = held.TypeCode();
  const int pointCount = std::min(bot->AttachmentPointCount(), static_cast<int>(Bot::kMaxAttachmentPoints));
  Chassis* chassis = bot->FindChassis();
  // What the kept parts weigh: the chassis carries the armour it will have.
  float armourFactor = 0.0f;
  if (const BotComponent* armour = LastOfType(*bot, kArmour)) armourFactor = armour->WeightFactor();

  if (type == kChassis) {
    if (point <= -4) return plan;
    plan.wholeRobot = true;
    // Everything goes, the old chassis included, so the weight worked out below is that of the new
    // chassis alone.
    for (int i = 0; i < bot->ComponentCount(); ++i) plan.replaced.push_back(bot->Component(i));
    if (!plan.replaced.empty()) plan.questions.push_back("Продать корпус и все его компоненты?");
    plan.points = {-1};
  } else if (type == kArmour || type == kBattery) {
    // Both go on the robot as a whole, which needs a chassis.
    if (point <= -4 || !chassis) return plan;
    // New armour replaces old, while a battery replaces nothing. The battery limit is tested in
    // Install, not here.
    if (type == kArmour) {
      if (BotComponent* old = LastOfType(*bot, kArmour)) {
        plan.replaced.push_back(old);
        plan.questions.push_back("Продать " + old->DisplayName() + "?");
      }
      // The chassis is weighed with the new factor in place of the old: base 200 going from 0.5 to
      // 0.25 counts as 250, not 300.
      armourFactor = held.WeightFactor();
    }
    plan.points = {-1};
  } else if (IsDriveType(type)) {
    if (point <= -4) return plan;
    // Every drive part goes, and whatever sits on a point the new one takes.
    bool drives = false;
    // Drive parts with a negative attachmentPoint are not listed and stay on the robot.
    for (int i = 0; i < bot->ComponentCount(); ++i) {
      BotComponent* c = bot->Component(i);
      if (IsDriveType(c->TypeCode()) && c->attachmentPoint >= 0) {
        AddOnce(plan.replaced, c);
        drives = true;
      }
    }
    bool inTheWay = false;
    int target = -1;
    // A drive part goes on every point that accepts its type, whichever one it was dropped on. If
    // 2, 3 and 5 accept it and the drop is on 3, points becomes 2, 5, 3.
    for (int i = 0; i < pointCount; ++i) {
      if (!bot->TestAttachmentPoint(i, static_cast<uint32_t>(type))) continue;
      if (i == point) target = i;
      else plan.points.push_back(i);
      BotComponent* there = bot->ComponentAtPoint(i);
      // An old drive part on this point is listed already, so only parts of other kinds raise the
      // second question.
      if (there && !Contains(plan.replaced, there)) {
        plan.replaced.push_back(there);
        inTheWay = true;
      }
    }
    if (target >= 0) plan.points.push_back(target);
    if (plan.points.empty()) return plan;
    if (drives) plan.questions.push_back("Продать все компоненты движения?");
    if (inTheWay) plan.questions.push_back("Продать все мешающие компоненты?");
  } else {
    // One point and the points linked with it, all free.
    if (point < 0 || point >= pointCount || !bot->TestAttachmentPoint(point, static_cast<uint32_t>(type)) ||
        bot->PointOccupied(point) || bot->ComponentAtPoint(point)) {
      return plan;
    }
    int extra[2];
    const int n = LinkedMountPoints(*bot, PointsNeeded(held), point, extra);
    if (n < 0) return plan;
    for (int k = 0; k < n; ++k) {
      // Linked point numbers are range-checked before the robot is asked about them.
      if (extra[k] < 0 || extra[k] >= pointCount || bot->PointOccupied(extra[k]) || bot->ComponentAtPoint(extra[k]))
        return plan;
    }
    // Only the target is listed, since one part covers the linked points too and is paid for once.
    // Install looks the links up again when mounting.
    plan.points = {point};
  }

  // Every mounted copy costs its price; the replaced parts bring their worth.
  const int copies = static_cast<int>(plan.points.size());
  // A part priced 50 and weighing 10 that goes on four points costs 200 and adds 40 to the weight.
  plan.cost = TruncateToInt(static_cast<double>(held.Price()) * copies);
  // Summed in 64 bits and capped at INT32_MAX below, so large totals cannot wrap round to negative
  // numbers.
  int64_t credit = 0;
  int64_t weight = 0;
  for (int i = 0; i < bot->ComponentCount(); ++i) {
    BotComponent* c = bot->Component(i);
    if (Contains(plan.replaced, c)) {
      credit += ResaleValue(*c);
      continue;
    }
    weight += c == chassis ? ChassisWeight(*c, armourFactor) : c->Weight();
  }
  weight += static_cast<int64_t>(held.Weight()) * copies;
  plan.credit = static_cast<int>(std::min<int64_t>(credit, INT32_MAX));
  plan.weight = static_cast<int>(std::min<int64_t>(weight, INT32_MAX));
  plan.valid = true;
  return plan;
}

int BotWorkshop::WeightAfter(const BotComponent& held, int point, std::vector<BotComponent*>* replaced) {
  const Plan plan = MakePlan(held, point);
  if (replaced) *replaced = plan.replaced;
  return plan.valid ? plan.weight : -1;
}

BotWorkshop::Outcome BotWorkshop::Drop(const BotComponent& held, int point) {
  const Plan plan = MakePlan(held, point);
  if (!plan.valid) return Outcome::kRefused;
  // The credit counts towards the price: cost 300 with credit 120 passes with exactly 180 in hand.
  // As this comes before Install, a player short of money hears that before any word on batteries
  // or weight.
  if (static_cast<int64_t>(plan.cost) - plan.credit > money) {
    Answer("Тебе не хватает денег!", kError);
    return Outcome::kNoMoney;
  }
  return Install(held, point);
}

// Every refusal returns before the first sale, with robot and money untouched. A new check belongs
// above the sales too.
BotWorkshop::Outcome BotWorkshop::Install(const BotComponent& held, int point) {
  const int type = held.TypeCode();
  // The chassis and point are tested here as well, so a battery with no place to go is refused
  // silently by MakePlan instead of bringing up the battery message.
  if (bot && type == kBattery && bot->FindChassis() && point > -4 &&
      bot->CountComponentsOfType(kBattery) >= kMaxBatteries) {
    Answer("Нельзя установить больше двух батарей!", kError);
    return Outcome::kRefused;
  }
  const Plan plan = MakePlan(held, point);
  if (!plan.valid) return Outcome::kRefused;
  // Exactly 750 is still allowed.
  if (plan.weight > kMaxWeight) {
    Answer("Робот не должен весить больше 750 ф.", kError);
    return Outcome::kRefused;
  }
  // Money the purchase would leave below nothing is refused here too, for a
  // caller that did not run the drop test.
  if (static_cast<int64_t>(plan.cost) - plan.credit > money) {
    Answer("Тебе не хватает денег!", kError);
    return Outcome::kNoMoney;
  }
  // The new parts are made before anything is sold.
  ComponentFactory factory;
  std::vector<std::unique_ptr<BotComponent>> parts;
  for (size_t i = 0; i < plan.points.size(); ++i) {
    // The held part serves only as a pattern; a new object of its class is made for each point. If
    // one cannot be made, those already in parts are freed on return.
    std::unique_ptr<BotComponent> part = factory.CreateById(held.ClassId());
    if (!part) return Outcome::kRefused;
    parts.push_back(std::move(part));
  }
  // All questions are put before any sale, so a no to the second one also undoes the yes to the
  // first.
  for (const std::string& question : plan.questions) {
    if (Answer(question, kAskOkCancel) != 1) return Outcome::kRefused;
  }

  // The sales.
  if (plan.wholeRobot) {
    // Neither asks nor plays the cash sound: the plan's question has been answered by now.
    SellWholeRobot(false, true, false);
    Model* model = RobotServices::Current().LoadModel("Models\\Bots\\" + held.ModelFile());
    bot->Body()->SetModel(model);
    bot->Body()->ResetOrientation();
  } else {
    for (BotComponent* c : plan.replaced) {
      // The worth is read first so that the part is not touched after it has been detached.
      const int value = ResaleValue(*c);
      Remove(c);
      ApplySale(value, true);
    }
  }

  // The new part on every point it takes, the target last.
  BotComponent* mounted = nullptr;
  // A plan for the robot as a whole has the single point -1 and needs no links.
  const int needed = plan.points.back() >= 0 ? PointsNeeded(held) : 1;
  for (size_t i = 0; i < plan.points.size(); ++i) {
    const int p = plan.points[i];
    int extra[2] = {-1, -1};
    int extraCount = p >= 0 ? LinkedMountPoints(*bot, needed, p, extra) : 0;
    // MakePlan does not test links for drive parts, so they can come back with -1 here and are
    // then mounted on their point alone.
    if (extraCount < 0) extraCount = 0;
    // Ownership passes to the robot. After the loop mounted is the part on the target point, which
    // decides the skin and the sound below.
    mounted = bot->AttachComponent(std::move(parts[i]), p, extraCount, extra);
  }
  if (type == kArmour) {
    if (Chassis* chassis = bot->FindChassis()) {
      // The old skin goes first, so the new texture does not pile up on it. The texture depends on
      // both the chassis model and the armour.
      chassis->ClearSkinTextures();
      const auto* armour = dynamic_cast<const Armor*>(mounted);
      chassis->AddSkinTexture({0, -1, 0, ArmourSkinTexture(chassis->ModelFile(), armour ? armour->TextureName() : "")});
    }
  }
  // The fan comes with this chassis and is not part of the plan's cost.
  if (type == kChassis && IsHoverbotChassis(held)) bot->AddComponent(std::make_unique<HoverbotFan>(), true);

  // Only the cost is booked, as ApplySale has already paid in the credit. With money 100, cost 300
  // and credit 250, money goes to 350 and then to 50, and spent rises by 50.
  const int total = plan.cost;
  money -= total;
  spent += total;
  bot->SetValue(bot->Value() + total);
  modified = true;
  if (mounted) PlaySound("sounds\\" + mounted->AttachSound(), kAttachSoundFlags);
  bot->LoadModel();
  bot->Rebuild();
  return Outcome::kBought;
}

// Armour must come off through here, or the chassis would keep the texture of armour it no longer
// has.
void BotWorkshop::Remove(BotComponent* component) {
  if (component->TypeCode() == kArmour) {
    if (Chassis* chassis = bot->FindChassis()) chassis->ClearSkinTextures();
  }
  bot->DetachComponent(component);
}

void BotWorkshop::ApplySale(int value, bool playCashSound) {
  money += value;
  // This is a net figure, and it turns negative when sales outweigh purchases.
  spent -= value;
  bot->SetValue(bot->Value() - value);
  modified = true;
  if (playCashSound) PlaySound(kCashSound, 0);
}

int BotWorkshop::SellWholeRobot(bool askFirst, bool apply, bool playCashSound) {
  int64_t value = 0;
  for (int i = 0; i < bot->ComponentCount(); ++i) value += ResaleValue(*bot->Component(i));
  const int worth = static_cast<int>(std::min<int64_t>(value, INT32_MAX));
  // A mere valuation and an empty robot both return before the question, so neither can give -1.
  if (!apply || bot->ComponentCount() == 0) return worth;
  if (askFirst && Answer("Продать корпус и все его компоненты?", kAskOkCancel) != 1) return -1;
  bot->Clear();
  ApplySale(worth, playCashSound);
  bot->LoadModel();
  bot->Rebuild();
  return worth;
}

int BotWorkshop::Sell(BotComponent* component, bool askFirst, bool apply) {
  if (!bot || (component && bot->ComponentIndex(component) < 0)) return 0;
  // Selling with a null part makes no cash sound; selling the chassis itself does.
  if (!component || component->TypeCode() == kChassis) return SellWholeRobot(askFirst, apply, component != nullptr);
  if (IsDriveType(component->TypeCode()) && askFirst) {
    if (Answer("Продать все компоненты движения?", kAskOkCancel) != 1) return -1;
    // The part itself, then every drive part still on a point.
    std::vector<BotComponent*> drives = {component};
    // The parts are gathered first and removed in a second loop, because detaching while walking
    // the robot by index could skip some.
    for (int i = 0; i < bot->ComponentCount(); ++i) {
      BotComponent* c = bot->Component(i);
      if (IsDriveType(c->TypeCode()) && c->attachmentPoint >= 0) AddOnce(drives, c);
    }
    int total = 0;
    for (BotComponent* c : drives) {
      const int value = ResaleValue(*c);
      total += value;
      // With apply unset the player is still asked, but the values are only added up.
      if (!apply) continue;
      Remove(c);
      ApplySale(value, true);
    }
    if (apply) bot->LoadModel();
    return total;
  }
  if (askFirst && Answer("Продать " + component->DisplayName() + "?", kAskOkCancel) != 1) return -1;
  const int value = ResaleValue(*component);
  if (!apply) return value;
  Remove(component);
  ApplySale(value, true);
  bot->LoadModel();
  return value;
}

bool BotWorkshop::Repair(BotComponent* component) {
  if (!bot || !component || bot->ComponentIndex(component) < 0) return false;
  const int cost = RepairCost(*component);
  if (cost <= 0) return false;
  if (money < cost) {
    Answer("У тебя не хватает денег на починку!", kError);
    return false;
  }
  if (Answer("Ты хочешь это починить за $" + std::to_string(cost) + "?", kAskOkCancel) != 1) return false;
  // The remainder plus 1 gives 1 to 3, which picks one of three repair sounds.
  PlaySound("sounds\\repair" + std::to_string(GameRand() % 3 + 1) + ".wav", kRepairSoundFlags);
  component->RestoreHealth();
  // Unlike a purchase, a repair leaves the robot's value as it was.
  money -= cost;
  spent += cost;
  modified = true;
  return true;
}
