// The launcher's demo scenes in the generated program folder: every scene
// passes its check, names only actions, elements, macros, pictures and
// scenes that exist, and its pictures are readable.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "launcher/Action.h"
#include "launcher/Picture.h"
#include "launcher/Profile.h"
#include "launcher/SceneCheck.h"
#include "platform/Files.h"
#include "platform/video/Video.h"
#include "tests/tools/DatasetSupport.h"

namespace {

using launcher::Profile;

// Section names and macro names are compared in this folded form, so upper and lower case don't
// matter. The byte goes through unsigned char first: a Cyrillic letter in code page 1251 lies
// above 127 and would be negative in a signed char.
std::string Fold(std::string s) {
  for (auto& c : s) c = static_cast<char>(platform::Cp1251ToLower(static_cast<unsigned char>(c)));
  return s;
}

// The scene names are the keys of the check section, cut at the first '=' and kept in the case
// they are written in. A line without '=' is taken whole, since find then returns npos.
std::set<std::string> CheckedScenes() {
  std::set<std::string> names;
  const Profile check = Profile::Parse(dataset::Read(launcher::kCheckFileName));
  for (const auto& line : check.SectionLines(launcher::kCheckSection)) names.insert(line.substr(0, line.find('=')));
  return names;
}

// An ASSERT leaves only this helper, so a missing picture is reported and the caller goes on with
// its next check.
void ExpectPicture(const std::string& scene, const std::string& name, bool bitmapOnly) {
  const std::string path = platform::ResolveDataPath(dataset::Path(""), name);
  ASSERT_FALSE(path.empty()) << scene << ": " << name;
  launcher::Image image;
  std::string error;
  EXPECT_TRUE(launcher::LoadPictureFile(path, image, &error)) << scene << ": " << name << ": " << error;
  if (bitmapOnly) {
    // A bitmap file starts with the letters BM. LoadPictureFile alone is not enough to prove the
    // format, because pictures outside the background may come in another one.
    EXPECT_EQ(dataset::Read(name).substr(0, 2), "BM") << scene << ": " << name;
  }
}

void ExpectClip(const std::string& scene, const std::string& name) {
  const std::string path = platform::ResolveDataPath(dataset::Path(""), name);
  ASSERT_FALSE(path.empty()) << scene << ": " << name;
  std::string error;
  auto clip = platform::video::VideoClip::Open(path, &error);
  ASSERT_TRUE(clip) << scene << ": " << name << ": " << error;
  EXPECT_GT(clip->DurationMs(), 1000) << name;
}

TEST(DatasetLauncher, ScenesPassTheirCheck) {
  const std::set<std::string> scenes = CheckedScenes();
  // The whole set is compared, so a scene that is added or dropped must be changed here as well.
  EXPECT_EQ(scenes, (std::set<std::string>{"root.ini", "media.ini", "about.ini", "fullscreen.ini"}));
  const Profile check = Profile::Parse(dataset::Read(launcher::kCheckFileName));
  for (const auto& scene : scenes) {
    const std::string bytes = dataset::Read(scene);
    ASSERT_FALSE(bytes.empty()) << scene;
    // The check number is unsigned but GetInt returns a signed value; the cast brings a number
    // from the upper half of the range back before the two are compared.
    EXPECT_EQ(static_cast<uint32_t>(check.GetInt(launcher::kCheckSection, scene, 0)), launcher::SceneCheckNumber(bytes))
        << scene;
  }
}

TEST(DatasetLauncher, ScenesNameOnlyWhatExists) {
  const std::set<std::string> scenes = CheckedScenes();
  for (const auto& scene : scenes) {
    const Profile file = Profile::Parse(dataset::Read(scene));
    // All the names of a scene are gathered before an action is checked, because an action may
    // name a section that stands further down in the file.
    std::set<std::string> elements, macros, topTexts;
    for (const auto& section : file.SectionNames()) {
      // General holds the scene's own settings and needs no Type; its picture and macros are
      // checked on their own below.
      if (platform::EqualsNoCase(section, "General")) continue;
      const std::string type = Fold(file.GetString(section, "Type", ""));
      ASSERT_TRUE(type == "macro" || type == "toptext" || type == "button" || type == "static" || type == "edit" ||
                  type == "avi")
          << scene << " [" << section << "] Type=" << type;
      (type == "macro" ? macros : type == "toptext" ? topTexts : elements).insert(Fold(section));
      const std::string picture = file.GetString(section, "Picture", "");
      if (!picture.empty()) ExpectPicture(scene, picture, false);
      const std::string clip = file.GetString(section, "Filename", "");
      if (!clip.empty()) ExpectClip(scene, clip);
    }
    const std::string background = file.GetString("General", "Picture", "");
    if (!background.empty()) ExpectPicture(scene, background, true);

    // Every action: a known name, and arguments that name what the scene has.
    auto checkAction = [&](const std::string& where, const std::string& section, const std::string& key) {
      // An absent or empty key means that no action is set there.
      const std::string name = file.GetString(section, key, "");
      if (name.empty()) return;
      const int type = launcher::ActionTypeFromName(name);
      // Inside the lambda the ASSERT ends only this action's check; the other actions are still
      // looked at.
      ASSERT_GE(type, 0) << where << ": " << name;
      // Arguments are stored beside the action under its key: for OnClick the first one is
      // OnClickArg1.
      auto arg = [&](int n) { return file.GetString(section, key + "Arg" + std::to_string(n), ""); };
      // An empty macro argument is allowed, but one that is given must name a macro of this same
      // scene.
      auto macro = [&](int n) {
        if (!arg(n).empty()) {
          EXPECT_TRUE(macros.count(Fold(arg(n)))) << where << ": no macro " << arg(n);
        }
      };
      switch (type) {
        case launcher::kActMacro: macro(1); break;
        // The scene name is compared without folding, so the action must spell it just as the
        // check section does.
        case launcher::kActNew: EXPECT_TRUE(scenes.count(arg(1))) << where << ": " << arg(1) << " has no check number"; break;
        case launcher::kActTopText: EXPECT_TRUE(topTexts.count(Fold(arg(1)))) << where; break;
        case launcher::kActRun: macro(4); macro(5); break;
        case launcher::kActMsgOKCancel:
        case launcher::kActMsgYesNo: macro(2); macro(3); break;
        case launcher::kActCheckReg: macro(2); macro(3); break;
        case launcher::kActRunRegExe:
        case launcher::kActRunRegDir: macro(4); macro(5); break;
        // Argument 2 is the picture and argument 1 the element that shows it, hence the fall
        // through to the element check.
        case launcher::kActPicture: ExpectPicture(where, arg(2), false); [[fallthrough]];
        case launcher::kActCreate:
        case launcher::kActDestroy:
        case launcher::kActText:
        case launcher::kActDefText:
        case launcher::kActDefPicture:
        case launcher::kActColor:
        case launcher::kActDefColor:
        case launcher::kActOpenAVI:
        case launcher::kActPlayAVI:
        case launcher::kActStopAVI: EXPECT_TRUE(elements.count(Fold(arg(1)))) << where << ": no element " << arg(1); break;
        // For the remaining actions the known name is all that is checked.
        default: break;
      }
      // The clip in argument 2 is checked after the switch, as the case above covers just the
      // element in argument 1.
      if (type == launcher::kActOpenAVI) ExpectClip(where, arg(2));
    };
    for (const auto& section : file.SectionNames()) {
      const std::string where = scene + " [" + section + "]";
      if (platform::EqualsNoCase(file.GetString(section, "Type", ""), "Macro")) {
        // A macro's steps are its keys, so the same key twice is an error. Folding makes keys that
        // differ only in case count as repeated.
        std::set<std::string> keys;
        for (const auto& line : file.SectionLines(section)) {
          const std::string key = line.substr(0, line.find('='));
          const std::string folded = Fold(key);
          // Type and the argument lines are not steps. An argument is known by its last four
          // characters, "arg" and one more: for "1arg2" the comparison starts at position 1 and
          // finds "arg".
          if (folded == "type" || (folded.size() >= 4 && folded.compare(folded.size() - 4, 3, "arg") == 0)) continue;
          EXPECT_TRUE(keys.insert(folded).second) << where << ": step " << key << " repeated";
          checkAction(where, section, key);
        }
      } else {
        for (const char* key : {"OnMouseOver", "OnMouseOut", "OnClick"}) checkAction(where, section, key);
      }
    }
    // Both keys may be left out of General; when present they must name a macro of the scene.
    for (const char* key : {"Macro", "StartMacro"}) {
      const std::string m = file.GetString("General", key, "");
      if (!m.empty()) {
        EXPECT_TRUE(macros.count(Fold(m))) << scene << ": " << key << "=" << m;
      }
    }
  }
}

TEST(DatasetLauncher, StartSceneTakesItsPicturesSize) {
  const Profile root = Profile::Parse(dataset::Read("root.ini"));
  // The default is the expected value, so the scene may leave PictureUsage out but may not set it
  // to something else.
  EXPECT_EQ(root.GetInt("General", "PictureUsage", 2), 2);
  launcher::Image image;
  ASSERT_TRUE(launcher::LoadPictureFile(dataset::Path(root.GetString("General", "Picture", "")), image, nullptr));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 480);
  EXPECT_TRUE(dataset::Exists("install.sh"));
  EXPECT_TRUE(dataset::Exists("readme.txt"));
}

}  // namespace
