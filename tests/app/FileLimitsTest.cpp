// Every data file the game reads whole has a limit fitting its kind: a file
// above it is refused by its size, quickly and without reading it, and the
// refusal names the file and its size.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/ConfigFile.h"
#include "match/HazardConfigFile.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/RegistryTesting.h"
#include "render/Texture.h"
#include "robots/ArenaDescription.h"
#include "robots/Bot.h"
#include "robots/BotComponent.h"
#include "robots/ComponentCatalogue.h"
#include "robots/Player.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(DataFiles, EachKindRefusesAFileAboveItsLimit) {
  alarm(60);
  bwtest::TempDir dir;
  bwtest::ScopedChdir here(dir.Path());
  // 1 GiB of nothing on disk (a sparse file), under every name a reader
  // looks for.
  const std::string huge = dir.Write("huge", "");
  ASSERT_EQ(::truncate(huge.c_str(), 1L << 30), 0);
  for (const char* name : {"Brawlworks.cfg", "attachment_descriptions.txt", "player.bwp"})
    std::filesystem::create_hard_link(huge, dir.File(name));
  const std::string size = "1073741824 bytes";

  std::vector<std::string> boxes;
  platform::SetMessageBoxResponder([&](std::string_view text, std::string_view, unsigned) {
    boxes.emplace_back(text);
    return platform::IDOK;
  });
  struct Case {
    const char* kind;
    std::function<bool()> refused;  // read the file; true when it was refused
    // How it is said: in a box, on standard error, or by the caller (the
    // start's check of the settings file; the robot file's read result).
    enum { kBox, kStandardError, kByTheCaller } told;
  } cases[] = {
      {"settings, read", [] { return config::ReadSection("Brawlworks.cfg", "Sound", [](const std::string&) {}) == 0; },
       Case::kByTheCaller},
      {"settings, rewritten", [] { return config::RewriteSection("Brawlworks.cfg", "Sound", {"Volume=1"}) == 0; },
       Case::kStandardError},
      {"registry stand-in",
       [&] {
         platform::registry::SetFilePath(huge);
         const bool found = platform::registry::KeyExists(platform::registry::Root::LocalMachine, "SOFTWARE");
         platform::registry::SetFilePath("");
         return !found;
       },
       Case::kStandardError},
      {"component table", [&] { return !ComponentCatalogue().LoadFile(huge); }, Case::kBox},
      {"attachment descriptions", [] { return BotComponent::LoadDescriptions() == 0; }, Case::kBox},
      {"arena text", [&] { ArenaDescription d; return !ReadArenaDescription(huge, d); }, Case::kStandardError},
      {"hazard layouts", [&] { return HazardConfigFile(huge).ParseResult() == 0; }, Case::kStandardError},
      {"picture", [&] { std::string bytes; return !ReadPictureFile(huge, bytes); }, Case::kStandardError},
      {"robot file",
       [&] {
         const BotReadResult r = Bot().LoadFile(huge, false);
         return r.status == BotReadResult::kRefused && r.reason.find(size) != std::string::npos;
       },
       Case::kByTheCaller},
      {"player file", [&] { return Player().LoadFile(dir.File("player.bwp")).Failed(); }, Case::kBox},
  };
  struct rusage before;
  ::getrusage(RUSAGE_SELF, &before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    boxes.clear();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(c.refused());
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.told == Case::kBox) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find(size), std::string::npos) << boxes[0];
    } else {
      EXPECT_TRUE(boxes.empty());
      if (c.told == Case::kStandardError) {
        EXPECT_NE(said.find(size), std::string::npos) << said;
      }
    }
  }
  struct rusage after;
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
  EXPECT_EQ(std::filesystem::file_size(dir.File("Brawlworks.cfg")), 1u << 30) << "the settings file is left alone";
  platform::SetMessageBoxResponder({});
  alarm(0);
}

}  // namespace
