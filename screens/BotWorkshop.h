// The Bot Lab's rules of trade on the robot being built: buying a part and
// mounting it, selling mounted parts, repairing damaged ones, against the
// money on the screen, two batteries at most and a weight of 750 at most.
//
// A purchase is worked out whole before anything changes: the parts it
// replaces, the copies it mounts, its cost, what the replaced parts bring,
// and the weight of the robot as it will be. Only when every rule holds and
// the player has agreed to every sale does the robot change.
#pragma once
#include <functional>
#include <string>
#include <vector>

class Bot;
class BotComponent;

class BotWorkshop {
 public:
  static constexpr int kMaxWeight = 750;
  static constexpr int kMaxBatteries = 2;
  // Type codes of parts.
  static constexpr int kAttachment = 1;
  static constexpr int kWheels = 2;
  static constexpr int kTreads = 4;
  static constexpr int kUnderside = 8;
  static constexpr int kArmour = 16;
  static constexpr int kBattery = 32;
  static constexpr int kChassis = 64;
  // The dialog flags the rules use (ShowMessageDialog).
  static constexpr int kAskOkCancel = 1;
  static constexpr int kError = 16;
  // Flags of the attach and sale sounds.
  static constexpr int kAttachSoundFlags = 0x1000E0;
  static constexpr int kRepairSoundFlags = 0x100000;

  static bool IsDriveType(int type) { return type == kWheels || type == kTreads || type == kUnderside; }

  // Asks or tells the player (flags and answers as ShowMessageDialog's: 1 OK).
  using AskFunction = std::function<int(const std::string& text, int flags)>;
  // Plays a sound file ("sounds\x.wav") loaded with the flags.
  using SoundFunction = std::function<void(const std::string& file, int loadFlags)>;

  // The result of a purchase.
  enum class Outcome {
    kBought,
    // Nothing changed: a rule broken, a sale refused, or no place for the part.
    kRefused,
    // Nothing changed: the money does not cover it.
    kNoMoney,
  };

  // The part's value when sold: its price, or 75 % of it (truncated) once
  // the robot it is on was saved.
  static int ResaleValue(const BotComponent& component);
  // What mending the part costs: its damage share of 80 % of its price.
  static int RepairCost(const BotComponent& component);
  // The points a part of that kind takes (1, 2 or 3), from its own model.
  static int PointsNeeded(const BotComponent& prototype);
  // The further points a part needing `needed` points takes when mounted
  // at the point (at most two, written to extra); -1 when the chassis links
  // no such set to that point.
  static int LinkedMountPoints(const Bot& bot, int needed, int point, int extra[2]);

  // The drop of a held prototype on the robot: point -1 is the robot as a
  // whole (chassis, armour, battery), 0 and up a mounting point, -4 or less
  // none. Refused when it costs more than the money plus what the parts it
  // replaces bring; then Install.
  Outcome Drop(const BotComponent& held, int point);
  // Buys a new part of the held prototype's kind and mounts it.
  Outcome Install(const BotComponent& held, int point);
  // Sells the part (null or the chassis: the whole robot; a drive part with
  // ask: every drive part). With apply unset only the value is worked out.
  // The money the sale brings; -1 when the player said no.
  int Sell(BotComponent* component, bool ask, bool apply);
  // Mends the part when the player can pay and agrees; true when mended.
  bool Repair(BotComponent* component);

  // The robot's weight after the purchase, or -1 when the part has no place
  // there; the parts it would replace in `replaced`.
  int WeightAfter(const BotComponent& held, int point, std::vector<BotComponent*>* replaced = nullptr);

  Bot* bot = nullptr;
  // The money on the screen, and what was spent since the last save.
  int money = 0;
  int spent = 0;
  bool modified = false;
  AskFunction ask;
  SoundFunction sound;

 private:
  // A purchase worked out.
  struct Plan {
    bool valid = false;
    // The whole robot goes (a new chassis).
    bool wholeRobot = false;
    // Parts replaced (sold first), in the robot's order.
    std::vector<BotComponent*> replaced;
    // Where copies are mounted; the target point last. -1: no point.
    std::vector<int> points;
    int cost = 0;
    int credit = 0;
    int weight = 0;
    // Questions asked before the sales, in order.
    std::vector<std::string> questions;
  };
  Plan MakePlan(const BotComponent& held, int point);
  int Answer(const std::string& text, int flags);
  void PlaySound(const std::string& file, int flags);
  // Money, spending and the robot's value move by a sale of that worth.
  void ApplySale(int value, bool playCashSound);
  // Takes the part off, clearing the chassis's armour skin with armour.
  void Remove(BotComponent* component);
  int SellWholeRobot(bool ask, bool apply, bool playCashSound);
};
