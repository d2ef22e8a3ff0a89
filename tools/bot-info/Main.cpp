// bot-info FILE [--robot|--player] [--catalogue FILE]: prints a robot file
// (".bot") or a player file ("player.bwp") as the game reads it: the
// version, the record, every robot and every component with its class id,
// points, angle, keys, skins and sounds. The catalogue ("Components.txt"
// beside the file or in the current folder, unless named) gives the parts
// their health and weight. The exit status is 1 when the reader reports a
// failure or refuses the file; what it kept is printed all the same. A sound
// whose name the game cannot use is said on standard error and left out, as
// the game does.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Files.h"
#include "platform/Text.h"
#include "robots/Bot.h"
#include "robots/ByteStream.h"
#include "robots/ComponentCatalogue.h"
#include "robots/Player.h"
#include "robots/RobotServices.h"

namespace {

// Names are held in code page 1251 and converted for output. The quotes make empty names and stray
// blanks visible.
std::string Text(const std::string& cp1251) { return "\"" + platform::Cp1251ToUtf8(cp1251) + "\""; }

// Reports go to standard error, never to a box.
class ToolServices : public RobotServices {
 public:
  void ReportFileError(std::string_view text, std::string_view caption) override {
    std::fprintf(stderr, "bot-info: %s: %s\n", platform::Cp1251ToUtf8(caption).c_str(),
                 platform::Cp1251ToUtf8(text).c_str());
  }
};

// Prints one robot, each line led by indent: empty for a robot file, two blanks for the robots of
// a player. The win, loss and tie counters are read by adding 0 to them, which is why the robot is
// not taken as const.
void PrintRobot(Bot& bot, const char* indent) {
  std::printf("%sname %s, garage id %d, value %d, winnings %d, record %d-%d-%d, flag %d, skin colour 0x%08X\n", indent,
              Text(bot.Name()).c_str(), bot.Id(), bot.Value(), bot.Winnings(), bot.AddWins(0), bot.AddLosses(0),
              bot.AddTies(0), bot.Flag() ? 1 : 0, bot.Skin());
  std::printf("%s%d components, weight %d, health %d of %d\n", indent, bot.ComponentCount(), bot.TotalWeight(),
              bot.TotalHealth(), bot.TotalMaxHealth());
  for (int i = 0; i < bot.ComponentCount(); ++i) {
    BotComponent* c = bot.Component(i);
    std::printf("%s  [%d] %s %s (%s), type %d\n", indent, i, ClassIdText(c->ClassId()).c_str(),
                Text(c->Name()).c_str(), Text(c->DisplayName()).c_str(), c->TypeCode());
    std::printf("%s      point %d", indent, c->attachmentPoint);
    // The first extra point brings the label and later ones just a blank, so point 4 with extras 5
    // and 6 reads "point 4, further points 5 6". Without extras nothing is added.
    for (int e = 0; e < c->extraPointCount; ++e) std::printf("%s%d", e == 0 ? ", further points " : " ", c->extraPoints[e]);
    std::printf(", angle %g, used %d, health %d of %d (factor %g)\n", c->angle, c->used ? 1 : 0, c->health,
                c->MaxHealth(), c->healthFactor);
    // Declared inside the loop so that controls of one component do not pile up under the next.
    ControlList controls;
    c->AppendControlActions(controls);
    for (const auto& control : controls) {
      std::printf("%s      control %d %s: key %d\n", indent, control->Type(), Text(control->Name()).c_str(),
                  control->Key());
    }
    for (const auto& [type, key] : c->keyMap) std::printf("%s      binding %d -> key %d\n", indent, type, key);
    for (const SkinTexture& s : c->skins) {
      std::printf("%s      skin material %d, sub-material %d, slot %d: %s\n", indent, s.material, s.subMaterial,
                  s.slot, Text(s.file).c_str());
    }
    for (const ComponentSound& s : c->sounds) std::printf("%s      sound %s\n", indent, Text(s.file).c_str());
  }
}

// Uses a reader of its own, so the one main hands to the parser still starts at the first byte.
int32_t FirstWord(const std::string& bytes) {
  int32_t v = 0;
  ByteReader in(bytes);
  in.Int(v);
  return v;
}

}  // namespace

// Works in a fixed order: arguments, services, catalogue, file bytes, then parsing and printing.
// Returns 2 for wrong usage, 1 when the file cannot be read or the reader fails, and 0 otherwise.
int main(int argc, char** argv) {
  const char* path = nullptr;
  const char* catalogue = nullptr;
  int kind = 0;  // 1 robot, 2 player, 0 by the name
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--robot") == 0) {
      kind = 1;
    } else if (std::strcmp(argv[i], "--player") == 0) {
      kind = 2;
    } else if (std::strcmp(argv[i], "--catalogue") == 0 && i + 1 < argc) {
      // Steps over the value so it is not taken for the file. A trailing --catalogue without a
      // value fails the test above and ends in the usage message.
      catalogue = argv[++i];
    } else if (!path && argv[i][0] != '-') {
      path = argv[i];
    } else {
      // A null path also serves as the error mark: an unknown option or a second file name clears
      // it, and leaving the loop keeps later arguments from setting it again.
      path = nullptr;
      break;
    }
  }
  if (!path) {
    std::fprintf(stderr, "usage: bot-info FILE [--robot|--player] [--catalogue Components.txt]\n");
    return 2;
  }
  const std::string file = path;
  // An explicit switch wins over the name. The length test comes first because size() - 4 would
  // wrap around for shorter names. The comparison minds case, so "X.BWP" counts as a robot file.
  if (kind == 0) kind = file.size() >= 4 && file.substr(file.size() - 4) == ".bwp" ? 2 : 1;

  ToolServices services;
  // Installed before the catalogue and the file are read, so that reports from either reach
  // standard error. Declared after services, it is destroyed first and never outlives the object
  // it points to.
  ScopedRobotServices installed(&services);
  std::string catalogueFile = catalogue ? catalogue : "";
  if (catalogueFile.empty()) {
    // Keeps the folder with its slash: "data/a.bot" gives "data/Components.txt", and a name
    // without a slash gives plain "Components.txt".
    const size_t slash = file.rfind('/');
    const std::string beside = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + "Components.txt";
    // Opened just to learn whether the file is there, and closed again at once; LoadFile is given
    // the name, not this handle.
    std::FILE* f = platform::OpenRegularFile(beside);
    catalogueFile = f ? beside : "Components.txt";
    if (f) std::fclose(f);
  }
  // Has to come before any robot is read, since parts take their health and weight from it. A
  // failed load is merely noted and leaves the exit status alone.
  if (ComponentCatalogue::Shared().LoadFile(catalogueFile)) {
    std::printf("catalogue %s: %d records\n", catalogueFile.c_str(), ComponentCatalogue::Shared().Count());
  } else {
    std::printf("no catalogue (%s): parts keep their kinds' defaults\n", catalogueFile.c_str());
  }

  std::string bytes;
  // The two kinds have different size limits, so the kind must be settled before the file is read.
  const size_t limit = kind == 2 ? Player::kMaxFileBytes : Bot::kMaxFileBytes;
  switch (platform::ReadWholeFile(file, limit, bytes)) {
    case platform::FileRead::kOk:
      break;
    case platform::FileRead::kTooLarge:
      std::fprintf(stderr, "bot-info: %s is larger than the game reads (%zu bytes)\n", path, limit);
      return 1;
    default:
      std::fprintf(stderr, "bot-info: cannot read %s\n", path);
      return 1;
  }
  std::printf("file %s: %zu bytes, %s file, version %d\n", path, bytes.size(), kind == 2 ? "player" : "robot",
              FirstWord(bytes));
  ByteReader in(bytes);
  // Cleared on a failed read instead of returning there, so that whatever was kept is printed
  // before the error and the status still ends up as 1.
  bool clean = true;
  if (kind == 2) {
    Player player;
    PlayerReadResult r;
    // An empty file skips the parser, leaving player and r as constructed; the lines below then
    // show those defaults.
    if (!bytes.empty()) r = player.ReadFromStream(in, file);
    std::printf("player: money %d, winnings %d, next garage id %d, counter %d, ladder level %d, champion %d\n",
                player.GetMoney(), player.TotalWinnings(), player.NextGarageId(), player.Counter(),
                player.LadderLevel(), player.Champion() ? 1 : 0);
    std::printf("%d robots, current %d\n", player.BotCount(), player.CurrentIndex());
    for (int i = 0; i < player.BotCount(); ++i) {
      std::printf("robot %d:\n", i);
      PrintRobot(*player.BotAt(i), "  ");
    }
    if (r.Failed()) {
      std::fprintf(stderr, "bot-info: the player file %s: %s\n",
                   r.status == PlayerReadResult::kRefused ? "is refused" : "ends early", r.reason.c_str());
      clean = false;
    }
  } else {
    Bot bot;
    const BotReadResult r = bot.LoadFromStream(in, false, file);
    PrintRobot(bot, "");
    if (!r.Ok()) {
      std::fprintf(stderr, "bot-info: the robot file %s: %s\n",
                   r.status == BotReadResult::kRefused ? "is refused" : "ends early", r.reason.c_str());
      clean = false;
    } else if (in.Remaining() != 0) {
      // Looked at after a successful read alone. Leftover bytes are mentioned but do not count as
      // a failure, so the status stays 0.
      std::printf("%zu bytes follow the record\n", in.Remaining());
    }
  }
  return clean ? 0 : 1;
}
