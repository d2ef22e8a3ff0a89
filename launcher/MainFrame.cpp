/*
 * Turns scene files into a window with elements and keeps it going until it is closed. LoadScene
 * fills the lists and the [General] fields, BuildScene makes the visible window contents from
 * them, and ClearScene drops them again. Run alternates timed work with single events. Mouse
 * notifications wait in posted_ until DispatchPosted hands them to OnItemMessage, which runs the
 * matching action or, while running_ is set, queues the message again. A close request takes the
 * same queue, so the window goes away between two messages and not in the middle of one.
 */
#include "launcher/MainFrame.h"

#include <algorithm>

#include "launcher/Messages.h"
#include "launcher/Profile.h"
#include "launcher/SceneCheck.h"
#include "launcher/SceneValues.h"
#include "launcher/iddraw/DDraw.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Time.h"

namespace launcher {

namespace gui = platform::gui;

namespace {

// The program's icon: a gate of two posts under a glowing arch.
Image LauncherIcon() {
  // The image starts transparent, and pixels outside the gate and its glow stay so.
  Image icon(32, 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Distances are squared and taken from (16, 14). The arch is the ring from radius 10 to 13,
      // so at y = 14 it covers x 3 to 6 and 26 to 29, the same columns in which the posts continue
      // below.
      const int dx = x - 16, dy = y - 14;
      const int r2 = dx * dx + dy * dy;
      const bool arch = y <= 14 && r2 >= 100 && r2 <= 169;
      const bool post = y > 14 && y < 30 && ((x >= 3 && x <= 6) || (x >= 26 && x <= 29));
      const bool glow = y <= 29 && r2 < 100 && y > 4;
      // Each row adds 3 to the three colour channels, 87 at y = 29. Blue then ends at 0x6A + 0x57
      // = 0xC1, so no channel carries into its neighbour.
      if (arch || post) icon.At(x, y) = 0xFF3A4A6Au + static_cast<uint32_t>(y) * 0x030303u;
      else if (glow) icon.At(x, y) = 0xFFFFB020u - static_cast<uint32_t>(std::min(r2, 99)) * 0x000100u;
    }
  return icon;
}

}  // namespace

CMainFrame::CMainFrame(std::string programFolder) : programFolder_(std::move(programFolder)) {
  // LoadScene joins this folder and a name directly, so the separator has to be there.
  if (programFolder_.empty() || programFolder_.back() != '/') programFolder_ += '/';
  Crc32BuildTable(kCrcPolynomial);
}

CMainFrame::~CMainFrame() {
  // The scene goes first, while the host it was built into still exists. After CloseWindow host_
  // is null and the main window is already unset.
  ClearScene();
  if (host_) iddraw::SetMainWindow(nullptr);
}

std::string CMainFrame::ResolveFile(const std::string& name) const {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return std::string();
  return platform::ResolveDataPath(programFolder_, name);
}

// Absent keys take the defaults given here, so no [General] value of the previous scene survives a
// switch. On the first load there is no host yet, and the caption waits in caption_ until Start
// creates the window.
void CMainFrame::ReadGeneral(const Profile& file) {
  caption_ = file.GetString("General", "Caption", "Gatelume");
  if (host_ && host_->Window()) host_->Window()->SetCaption(caption_);
  fullScreen_ = file.GetInt("General", "FullScreen", 0) != 0;
  x_ = file.GetInt("General", "X", -1);
  y_ = file.GetInt("General", "Y", -1);
  width_ = file.GetInt("General", "Width", 600);
  height_ = file.GetInt("General", "Height", 420);
  picture_ = file.GetString("General", "Picture", "");
  pictureUsage_ = file.GetInt("General", "PictureUsage", 2);
  macro_ = file.GetString("General", "Macro", "");
  startMacro_ = file.GetString("General", "StartMacro", "");
}

int CMainFrame::LoadScene(const std::string& name) {
  const std::string path = ResolveFile(name);
  // Set even for a name that cannot be resolved, so SceneFilePath() still tells which scene was
  // asked for.
  sceneFilePath_ = path.empty() ? programFolder_ + name : path;
  std::string error = "refused: scene files are named inside the program folder";
  std::optional<std::string> bytes;
  if (!path.empty()) bytes = Profile::ReadFile(path, &error);
  else if (platform::NormalizeDataName(name) && name[0] != '/' && name[0] != '\\') error = "no such file";
  // The same bytes are checked and read, so the file cannot change between the two.
  const Profile file = bytes ? Profile::Parse(*bytes) : Profile();
  // Done before the checks below, so caption, size and the other fields are set even when 0 is
  // returned. Without bytes the empty Profile yields the defaults.
  ReadGeneral(file);

  // Without a check file, or without an entry for this scene, the expected number is 0.
  int32_t expected = 0;
  if (auto check = Profile::ReadFile(ResolveFile(kCheckFileName), nullptr))
    expected = Profile::Parse(*check).GetInt(kCheckSection, name, 0);
  if (!bytes) {
    Diagnostic("scene \"" + name + "\": " + error + "; it shows no elements");
    return 0;
  }
  if (SceneCheckNumber(*bytes) != static_cast<uint32_t>(expected)) {
    Diagnostic("scene \"" + name + "\" does not match its number in " + kCheckFileName + "; it shows no elements");
    return 0;
  }

  // Only sections that become elements use up an id: with a Macro between two buttons, the buttons
  // get 1000 and 1001.
  int nextId = kFirstElementId;
  for (const std::string& section : file.SectionNames()) {
    if (platform::EqualsNoCase(section, "General")) continue;
    const std::string type = file.GetString(section, "Type", "");
    std::unique_ptr<CiItem> item;
    if (platform::EqualsNoCase(type, "Macro")) {
      auto macro = std::make_unique<CMacro>();
      macro->ReadMacro(section, file);
      macros_.push_back(std::move(macro));
      continue;
    }
    if (platform::EqualsNoCase(type, "TopText")) {
      auto top = std::make_unique<CTopTextItem>();
      top->Load(section, file);
      topTexts_.push_back(std::move(top));
      continue;
    }
    if (platform::EqualsNoCase(type, "Button")) item = std::make_unique<CButtonItem>();
    else if (platform::EqualsNoCase(type, "Static")) item = std::make_unique<CStaticItem>();
    else if (platform::EqualsNoCase(type, "Edit")) item = std::make_unique<CEditItem>();
    else if (platform::EqualsNoCase(type, "AVI")) item = std::make_unique<CAviItem>();
    if (!item) {
      AppMessageBox("Element in section [" + section + "] has undefined type (no or invalid Type= string)",
                    platform::MB_OK);
      continue;
    }
    // The parent is known during Load, with 0 in place of the id. The final id, by which
    // OnItemMessage finds the element, is given afterwards.
    item->SetParent(this, 0);
    item->Load(section, file, *this);
    item->SetParent(this, nextId++);
    elements_.push_back(std::move(item));
  }
  return 1;
}

// A position of -1 asks for centring by the outer size: a client 600 wide with 8 extra on a screen
// 1024 wide gives x_ = (1024 - 600 - 8) / 2 = 208. The result is kept in x_ and y_, which mean the
// frame's corner, so the client area starts frameLeft and frameTop further in.
void CMainFrame::PlaceWindow(int frameLeft, int frameTop, int extraWidth, int extraHeight) {
  int sw = 0, sh = 0;
  gui::ScreenSize(sw, sh);
  if (x_ == -1) x_ = (sw - width_ - extraWidth) / 2;
  if (y_ == -1) y_ = (sh - height_ - extraHeight) / 2;
  host_->Resize(width_, height_);
  if (gui::TopWindow* w = host_->Window()) {
    w->SetClientSize(width_, height_);
    w->SetClientPosition(x_ + frameLeft, y_ + frameTop);
  }
}

int CMainFrame::BuildScene() {
  if (!host_) return 1;
  gui::TopWindow* window = host_->Window();
  // When the display mode cannot be had, the scene goes on in a plain window. fullScreen_ must
  // match what was really acquired, because ClearScene releases the display by it.
  if (fullScreen_) {
    if (!iddraw::DDInit()) {
      fullScreen_ = false;
    } else if (!iddraw::DDSetMode(width_, height_, 16)) {
      iddraw::DDRelease();
      fullScreen_ = false;
    } else {
      // The window covers the display, in the scene's size.
      host_->Resize(width_, height_);
    }
  }
  int left = 0, top = 0, right = 0, bottom = 0;
  if (window && !fullScreen_) window->FrameSizes(left, top, right, bottom);
  bool placed = false;
  // The picture is loaded before the window is placed, because usage 2 takes the window's size
  // from it and centring needs the final size. Usage 1 stretches the picture to the scene's size
  // instead.
  if (!picture_.empty()) {
    const std::string path = ResolveFile(picture_);
    Image img;
    std::string error = path.empty() ? "missing or refused" : "not a Windows bitmap file";
    if (GetPictureKind(path) == 1 && LoadPictureFile(path, img, &error)) {
      if (pictureUsage_ == 1) {
        img = Stretch(img, std::max(1, width_), std::max(1, height_));
      } else if (pictureUsage_ == 2) {
        width_ = img.width;
        height_ = img.height;
      }
      if (!fullScreen_) PlaceWindow(left, top, left + right, top + bottom);
      background_ = std::make_unique<BackgroundPicture>(std::move(img), pictureUsage_ == 0);
      background_->SetBounds(Rect{0, 0, width_, height_});
      host_->Add(background_.get());
      placed = true;
    } else {
      Diagnostic("background picture \"" + picture_ + "\": " + error);
    }
  }
  if (!placed && !fullScreen_) PlaceWindow(left, top, left + right, top + bottom);
  for (const auto& item : elements_)
    if (item->autoCreate) item->Create(0, *this);
  if (window) window->Show();
  host_->Present(true);
  return RunTopLevel(kActMacro, ActionArgs{macro_});
}

// fullScreen_ must still describe the scene being dropped, so this has to run before ReadGeneral
// overwrites it.
void CMainFrame::ClearScene() {
  elements_.clear();
  topTexts_.clear();
  macros_.clear();
  background_.reset();
  if (fullScreen_) iddraw::DDRelease();
  // Messages of the old scene's elements would reach the new scene's.
  posted_.erase(std::remove_if(posted_.begin(), posted_.end(), [](const Posted& p) { return !p.close; }),
                posted_.end());
}

bool CMainFrame::Start() {
  // The result is not needed: a scene that fails still leaves its [General] values or the
  // defaults, and the window opens without elements.
  LoadScene("root.ini");
  auto window = gui::TopWindow::Create(caption_, gui::kCentred, gui::kCentred, std::max(1, width_),
                                       std::max(1, height_), gui::WindowStyle{});
  if (!window) return false;
  window->SetIcon(LauncherIcon());
  iddraw::SetMainWindow(window.get());
  host_ = std::make_unique<Host>(std::move(window), width_, height_, kFaceColour);
  BuildScene();
  // A switch asked for by the scene's Macro is applied before startMacro_ is read below.
  ApplySceneSwitches();
  RunTopLevel(kActMacro, ActionArgs{startMacro_});
  ApplySceneSwitches();
  return true;
}

void CMainFrame::ShowAbout() {
  platform::MessageBox(nullptr,
                       "Gatelume3\r\n\r\n"
                       "Программа запуска. Её окно, элементы и действия описаны в файлах сцен "
                       "рядом с программой, начиная с root.ini.",
                       "О программе Gatelume3", platform::MB_OK | platform::MB_ICONINFORMATION);
}

void CMainFrame::PostItemMessage(int notification, int id) { posted_.push_back(Posted{false, notification, id}); }

void CMainFrame::PostClose() { posted_.push_back(Posted{true, 0, 0}); }

void CMainFrame::CloseWindow() {
  ClearScene();
  iddraw::SetMainWindow(nullptr);
  host_.reset();
  posted_.clear();
  closed_ = true;
}

void CMainFrame::DispatchPosted() {
  while (!posted_.empty() && !closed_) {
    // Copied and removed first, because handling the message can append to the queue or, on a
    // close, empty it.
    const Posted p = posted_.front();
    posted_.pop_front();
    if (p.close) {
      CloseWindow();
      break;
    }
    OnItemMessage(p.notification, p.id);
  }
  if (host_) host_->Present();
}

int CMainFrame::OnItemMessage(int notification, int id) {
  if (running_) {
    // Never inside a running action: it waits its turn.
    PostItemMessage(notification, id);
    return 1;
  }
  for (const auto& item : elements_) {
    if (item->id != id) continue;
    const CAction* action = notification == 0   ? &item->onMouseOver
                            : notification == 1 ? &item->onMouseOut
                            : notification == 2 ? &item->onClick
                                                : nullptr;
    if (action) {
      // Running from a copy keeps the type and arguments valid whatever the action does to the
      // element.
      const CAction copy = *action;
      RunTopLevel(copy.type, copy.args);
    }
    break;
  }
  ApplySceneSwitches();
  return 1;
}

// The host gets each of its events first, so Escape and F1 count only when it leaves the key
// unhandled.
void CMainFrame::HandleEvent(const gui::Event& e) {
  if (closed_) return;
  if (e.type == gui::EventType::Quit) {
    PostClose();
  } else if (host_ && e.window == host_->WindowId()) {
    if (e.type == gui::EventType::Close) {
      PostClose();
    } else if (!host_->HandleEvent(e) && e.type == gui::EventType::KeyDown) {
      // Escape closes the window only while no element has the keyboard.
      if (e.key == gui::KeyEscape && !host_->Focus()) PostClose();
      // The system menu's About entry: F1 here.
      if (e.key == gui::KeyF1) ShowAbout();
    }
  } else {
    for (const auto& top : topTexts_) {
      if (TopTextPopup* popup = top->PopupOf(e.window)) {
        // The search ends with the popup's owner, so a popup that was just closed is not touched
        // again.
        if (!popup->HandleEvent(e)) top->ClosePopup(popup);
        break;
      }
    }
  }
  DispatchPosted();
}

uint32_t CMainFrame::Tick(uint32_t now) {
  uint32_t next = 0;
  // Keeps the earliest deadline, with 0 meaning none. The signed difference orders ticks across
  // the counter's wrap: 0xFFFFFFF0 against 0x10 gives -32 and so counts as earlier.
  auto earliest = [&](uint32_t t) {
    if (t != 0 && (next == 0 || static_cast<int32_t>(t - next) < 0)) next = t;
  };
  for (const auto& item : elements_)
    if (item->Kind() == kKindAvi) earliest(static_cast<CAviItem*>(item.get())->Update(now));
  if (host_) {
    host_->Tick(now);
    earliest(host_->NextDeadline());
    host_->Present();
  }
  for (const auto& top : topTexts_)
    for (const auto& popup : top->Popups()) {
      popup->GetHost()->Tick(now);
      earliest(popup->GetHost()->NextDeadline());
      popup->GetHost()->Present();
    }
  return next;
}

int CMainFrame::Run() {
  while (!closed_) {
    // Start may already have queued messages or a close, which must not wait for the first event.
    DispatchPosted();
    if (closed_) break;
    platform::ReapChildren();
    const uint32_t now = platform::TickCount();
    const uint32_t next = Tick(now);
    // Wakes at least once a second to collect finished programs.
    int timeout = 1000;
    // A deadline 250 ms ahead waits 250, one 40 ms past waits 0, and one 5 seconds ahead waits
    // 1000.
    if (next != 0) timeout = std::clamp(static_cast<int>(static_cast<int32_t>(next - now)), 0, 1000);
    gui::Event e;
    if (gui::WaitEvent(e, timeout)) HandleEvent(e);
  }
  platform::ReapChildren();
  return 0;
}

}  // namespace launcher
