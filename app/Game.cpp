/*
 * Builds, starts, runs and shuts down the game's long-lived parts, and passes calls from the rest
 * of the program on to them. Construct takes the parts and records the object in g_game, which the
 * static getters, the interface services and the FPS text go through. Init starts the parts in a
 * fixed order. A Tick that is not paused sends out key edges, measures time, then updates input,
 * screens, physics, drawing and sound before it sends mouse and character input. Shutdown frees
 * the parts and leaves their pointers null, which the forwarders answer with neutral values.
 */
#include "app/Game.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/GameApp.h"
#include "app/GameFrontEnd.h"
#include "app/GameLabServices.h"
#include "app/GameMatchScreenServices.h"
#include "app/GameMatchServices.h"
#include "app/GameNetGame.h"
#include "app/GameRendererHost.h"
#include "app/GameRobotServices.h"
#include "app/MatchScript.h"
#include "app/NetSettings.h"
#include "app/PhysicsStatsOverlay.h"
#include "app/NetStart.h"
#include "app/PracticeFight.h"
#include "core/ConfigFile.h"
#include "core/DataFileLocator.h"
#include "core/input/InputManager.h"
#include "core/math/MatrixStack.h"
#include "core/math/Random.h"
#include "core/net/NetSession.h"
#include "core/sound/GameSoundManager.h"
#include "match/MatchWorld.h"
#include "match/protocol/NetGame.h"
#include "physics/PhysicsWorld.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Report.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "render/SceneRenderer.h"
#include "render/StatusTextSource.h"
#include "robots/BotComponent.h"
#include "robots/GameSetup.h"
#include "robots/Player.h"
#include "screens/MainGameScreen.h"
#include "screens/MultiplayHostScreen.h"
#include "screens/ScreenFactory.h"
#include "ui/HudQuad.h"
#include "ui/ScreenManager.h"
#include "ui/ZoomRect.h"
#include "ui/controls/UiDialog.h"
#include "world/GameObject.h"

namespace {

// Set by Construct and cleared by the destructor, but only if it still points at the object being
// destroyed. The object constructed last is therefore the one the static getters use.
Game* g_game = nullptr;
const char kConfigPath[] = "Brawlworks.cfg";
const char kCaption[] = "Brawlworks";

// Hands the FPS text to the renderer's status lines.
class FpsTextProvider : public StatusTextSource {
 public:
  // Can be asked for text when no game exists; it then gives an empty string instead of following
  // a null pointer.
  std::string Text() override { return g_game ? std::string(g_game->FpsText()) : std::string(); }
};
// Has static storage because Construct hands its address to the renderer, which may ask for the
// text long after Construct has returned.
FpsTextProvider g_fpsTextProvider;

// The interface plays and loads its sounds through the game's sound manager,
// loads its pictures with the game's renderer, waits in the game's message
// loop and reaches the roster through the game.
class GameUiServices : public UiServices {
 public:
  // Silently does nothing without a sound manager, so controls can ask for sounds while sound is
  // absent.
  void PlaySound(int index, int flags) override {
    if (GameSoundManager* sound = Game::Sound()) sound->PlaySound(index, flags);
  }
  CustomTextureSource* TextureSource() override { return Game::Renderer(); }
  // Gives -1 as the index when there is no sound manager or no path, so the manager never receives
  // a null path from here.
  int LoadSound(const char* path, int flags) override {
    GameSoundManager* sound = Game::Sound();
    return sound && path ? sound->LoadSound(path, flags, 1) : -1;
  }
  void ReleaseSound(int index) override {
    if (GameSoundManager* sound = Game::Sound()) sound->ReleaseSound(index);
  }
  // Game::DisplayWidth gives 0 without a renderer. The interface gets 640 instead (480 for the
  // height), so layout code never has to work with an empty display.
  int DisplayWidth() override {
    const int w = g_game ? g_game->DisplayWidth() : 0;
    return w > 0 ? w : 640;
  }
  int DisplayHeight() override {
    const int h = g_game ? g_game->DisplayHeight() : 0;
    return h > 0 ? h : 480;
  }
  // The leading :: in the body picks the free function. Without it the name would mean this
  // method, which would call itself without end. The answer is true whatever the message loop did.
  bool PumpPendingMessage() override {
    ::PumpPendingMessage();
    return true;
  }
  GameSetup* Setup() override { return g_game ? g_game->Setup() : nullptr; }
  void SetupCurrentPlayer() override {
    if (g_game) g_game->SetupCurrentPlayer();
  }
  SceneRenderer* Renderer() override { return Game::Renderer(); }
  SoundManager* Sound() override { return Game::Sound(); }
};
GameUiServices g_uiServices;

void ShowStartupError(platform::Window* window, const char* text) {
  platform::MessageBox(window, text, kCaption, platform::MB_OK | platform::MB_ICONERROR);
}

void ShowStartupWarning(platform::Window* window, const std::string& text) {
  platform::MessageBox(window, text, kCaption, platform::MB_OK | platform::MB_ICONWARNING);
}

// A missing settings file only means defaults. One that is there but cannot
// be read (or is no file at all) is said, since the game then runs on
// defaults; the owners of its sections leave such a file as it is.
void CheckConfigurationFile(platform::Window* window) {
  std::string why;
  // The file is opened only to learn whether it can be read, and closed again at once. Its
  // sections are read later by the parts that own them.
  if (std::FILE* f = config::OpenFile(kConfigPath, &why)) {
    std::fclose(f);
    return;
  }
  // Relies on errno as OpenFile left it, so no other call may come between the two. ENOENT is the
  // harmless case of a missing file and stays silent; other errors go on to the warning.
  if (errno == ENOENT) return;
  ShowStartupWarning(window, "The settings file " + platform::ShownPath(kConfigPath) + " cannot be read (" +
                                 platform::Utf8ToCp1251(why) +
                                 ").\nThe game runs with its default settings and leaves the file as it is.");
}

// Something in the way of a player's folder or file hides that player from
// the roster; the player hears of it rather than finding them gone.
void TellUnloadablePlayers(platform::Window* window, const GameSetup& setup) {
  // The list is empty in the normal case and no box appears. Otherwise one box names them all, a
  // line for each player with the path and the reason, so several bad entries do not cause several
  // boxes.
  const std::vector<GameSetup::UnloadablePlayer> players = setup.UnloadablePlayers();
  if (players.empty()) return;
  std::string text = "These players cannot be loaded:";
  for (const GameSetup::UnloadablePlayer& p : players) {
    text += "\n" + p.name + ": " + platform::ShownPath(p.path) + " (" + platform::Utf8ToCp1251(p.reason) + ")";
  }
  text += "\nThey are left as they are; the settings go on naming the last player.";
  ShowStartupWarning(window, text);
}

// The character a key press gives, 0 for none (US layout, as the keys' codes).
char TranslateKey(uint32_t code, const InputManager& input) {
  // State gives two kinds of bits: 0x80 says the key is down now, 0x01 says a lock key is switched
  // on. Shift (42 and 54) is tested with the first, Caps Lock (58) and Num Lock (69) with the
  // second.
  const bool shift = (input.State(42) & 0x80) || (input.State(54) & 0x80);
  // Caps Lock is joined to Shift with "or", so Shift pressed while Caps Lock is on still gives a
  // capital. Digits and punctuation use shift alone and ignore Caps Lock.
  const bool letterShift = shift || (input.State(58) & 0x01);
  const bool numLock = (input.State(69) & 0x01) != 0;
  switch (code) {
    // Escape, Backspace and Tab are passed on as their key codes, not as ASCII: Backspace arrives
    // as 14, not 8. Both Enter keys likewise arrive as 28, not 13. Whoever handles WM_CHAR has to
    // compare with these values.
    case 1: case 14: case 15: return static_cast<char>(code);
    case 28: case 156: return 28;
    case 57: return ' ';
    case 55: return '*';
    case 74: return '-';
    case 78: return '+';
    case 83: return '.';
    case 181: return '/';
    default: break;
  }
  // The digit row starts at code 2, so the code minus 2 indexes either string: code 2 gives '1' or
  // '!', code 11 gives '0' or ')'.
  if (code >= 2 && code <= 11) return (shift ? "!@#$%^&*()" : "1234567890")[code - 2];
  struct Pair { uint32_t code; char plain, shifted; };
  static const Pair punct[] = {{12, '-', '_'}, {13, '=', '+'}, {26, '[', '{'}, {27, ']', '}'}, {39, ';', ':'},
                               {40, '\'', '"'}, {43, '\\', '|'}, {51, ',', '<'}, {52, '.', '>'}, {53, '/', '?'}};
  for (const auto& p : punct)
    if (p.code == code) return shift ? p.shifted : p.plain;
  // The row string must hold the letters in key code order starting at first. Code 18 in the row
  // that starts at 16 is index 2, 'e'; with letterShift it becomes 'e' - 'a' + 'A' = 'E'. The
  // range checks below keep the index within the row.
  auto letter = [&](const char* row, uint32_t first) {
    char c = row[code - first];
    return letterShift ? static_cast<char>(c - 'a' + 'A') : c;
  };
  if (code >= 16 && code <= 25) return letter("qwertyuiop", 16);
  if (code >= 30 && code <= 38) return letter("asdfghjkl", 30);
  if (code >= 44 && code <= 50) return letter("zxcvbnm", 44);
  static const Pair pad[] = {{71, '7', 0}, {72, '8', 0}, {73, '9', 0}, {75, '4', 0}, {76, '5', 0},
                             {77, '6', 0}, {79, '1', 0}, {80, '2', 0}, {81, '3', 0}, {82, '0', 0}};
  // With Num Lock off the keypad digits give 0, which CharacterInput takes as no character. Their
  // key edges still reach the screens through Tick.
  for (const auto& p : pad)
    if (p.code == code) return numLock ? p.plain : 0;
  return 0;
}

// Developers open a screen at once with BRAWLWORKS_START_SCREEN=NAME or
// NAME:TRANSITION, the transition a number or a screen's name (the help
// screen takes the name of the screen whose help it shows).
void OpenStartScreen(ScreenManager* screens) {
  const char* value = std::getenv("BRAWLWORKS_START_SCREEN");
  if (!screens || !value || !*value) return;
  std::string name = value;
  int transition = kTransitionNone;
  // Splits at the first colon only. A value without one keeps kTransitionNone.
  if (const size_t colon = name.find(':'); colon != std::string::npos) {
    const std::string given = name.substr(colon + 1);
    char* end = nullptr;
    const long number = std::strtol(given.c_str(), &end, 10);
    // The text counts as a number only if strtol used all of it: "12" is taken as 12, while "12x"
    // is looked up as a screen name. The empty check is needed because strtol also stops at the
    // end of an empty text.
    transition = !given.empty() && *end == 0 ? static_cast<int>(number) : ScreenManager::ScreenIdFromName(given.c_str());
    name.resize(colon);
  }
  // The picture the main menu leaves behind for the screens after it.
  screens->LoadScreenPicture("\\graphics\\main menu\\UI_MainBackground.bmp");
  if (name == "MAIN_GAME") {
    // A practice fight: the value names the opponent's robot file and arena.
    const char* colon = std::strchr(value, ':');
    std::string why;
    // The text after the colon goes to the practice fight whole, including further colons. The
    // transition worked out from that same text above means nothing here and is replaced below. If
    // the preparation fails, no screen is switched at all.
    if (!Game::Existing() || !PreparePracticeFight(*Game::Existing(), colon ? colon + 1 : "", why)) {
      platform::Report("BRAWLWORKS_START_SCREEN", "no practice fight: " + why);
      return;
    }
    transition = SCREEN_MAIN_MENU;
  } else if (name == "MULTIPLAY_HOST" || name == "MULTIPLAY_JOIN") {
    // A network game: the value holds the game's settings (app/NetStart.h).
    const char* colon = std::strchr(value, ':');
    std::string why;
    // One function prepares both sides, and the flag tells it whether to host. As with the
    // practice fight, a failure is reported and leaves the current screen in place.
    if (!Game::Existing() || !PrepareNetStart(*Game::Existing(), name == "MULTIPLAY_HOST", colon ? colon + 1 : "", why)) {
      platform::Report("BRAWLWORKS_START_SCREEN", "no network game: " + why);
      return;
    }
    transition = kTransitionNone;
  }
  screens->Switch(name.c_str(), transition);
}

}  // namespace

// Renderer, sound, physics and screens come from their own Instance getters, while input, setup
// and match are made anew on each call. Either way the Game that takes the set becomes responsible
// for deleting them.
GameParts GameParts::Defaults() {
  GameParts p;
  p.renderer = SceneRenderer::Instance();
  p.renderer->SetHost(GameRendererHostInstance());
  p.sound = GameSoundManager::Instance();
  p.physics = PhysicsWorld::Instance();
  p.screens = ScreenManager::Instance();
  p.screens->SetScreenFactory(CreateScreen);
  p.input = new InputManager();
  p.setup = new GameSetup();
  p.match = new MatchWorld(GameMatchServicesInstance());
  return p;
}

// The object is built on the first call, and that builds the default parts too. Code that must not
// trigger this uses Existing instead.
Game& Game::Instance() {
  static Game game;
  return game;
}

Game* Game::Existing() { return g_game; }

Game::Game() { Construct(GameParts::Defaults()); }

Game::Game(const GameParts& parts) { Construct(parts); }

// Shared by both constructors. It stores the parts and connects them, but starts none of them;
// that is left to Init. The main window is not part of the set and comes through SetMainWindow.
void Game::Construct(const GameParts& parts) {
  initialised_ = 0;
  currentPlayer_ = nullptr;
  renderer_ = parts.renderer;
  sound_ = parts.sound;
  physics_ = parts.physics;
  screens_ = parts.screens;
  input_ = parts.input;
  clientWidth_ = 640;
  clientHeight_ = 480;
  fpsText_[0] = 0;
  ringIndex_ = 0;
  // Set before the services below are installed, so that anything they ask of the static getters
  // during installation already reaches this object.
  g_game = this;
  session_ = nullptr;
  setup_ = parts.setup;
  gameMode_ = 0;
  timeLimit_ = 5;
  matchType_ = 1;
  hazardsEnabled_ = 1;
  timeLimitText_[0] = 0;
  match_ = parts.match;
  inactive_ = 0;
  if (renderer_) renderer_->AddStatusTextSource(&g_fpsTextProvider);
  SetUiServices(&g_uiServices);
  RegisterPhysicsStatsOverlay(physics_, renderer_);
  InstallGameRobotServices(true);
  InstallGameFrontEnd(true);
  InstallGameLabServices(true);
  InstallGameMatchScreenServices();
}

// Frees only the session, the setup and the match world. Renderer, screens, sound, physics and
// input are freed by Shutdown. After a Shutdown, session_ and match_ are already null and deleting
// them again does nothing.
Game::~Game() {
  delete session_;
  session_ = nullptr;
  delete setup_;
  setup_ = nullptr;
  delete match_;
  match_ = nullptr;
  // A newer game object may have taken over g_game. In that case its installed services must stay,
  // so only the object still registered removes them.
  if (g_game == this) {
    g_game = nullptr;
    InstallGameRobotServices(false);
    InstallGameFrontEnd(false);
    InstallGameLabServices(false);
  }
}

GameSoundManager* Game::Sound() { return g_game ? g_game->sound_ : nullptr; }
SceneRenderer* Game::Renderer() { return g_game ? g_game->renderer_ : nullptr; }
InputManager* Game::Input() { return g_game ? g_game->input_ : nullptr; }
PhysicsWorld* Game::Physics() { return g_game ? g_game->physics_ : nullptr; }
ScreenManager* Game::Screens() { return g_game ? g_game->screens_ : nullptr; }

// Gives 1 when the game can run and 0 when graphics, interface or input fail; initialised_ then
// stays 0. Problems with the settings file, the players or the sound are only shown, and the start
// goes on.
int Game::Init() {
  CheckConfigurationFile(mainWindow_);
  if (setup_) {
    // A failed load does not end the start. SetupCurrentPlayer later sees through RosterReadable
    // that the roster is unknown and makes no player on disk.
    if (!setup_->LoadPlayers()) {
      ShowStartupWarning(mainWindow_, "The players' folder " + platform::ShownPath("save") + " cannot be read (" +
                                          platform::Utf8ToCp1251(std::strerror(setup_->RosterError())) +
                                          ").\nNo player is loaded or made; the settings go on naming the "
                                          "last player.");
    }
    setup_->ReadGameParameterConfig(kConfigPath);
    TellUnloadablePlayers(mainWindow_, *setup_);
  }
  BotComponent::LoadDescriptions();
  GameSrand(static_cast<unsigned>(platform::WallClockSeconds()));

  GraphicsSettings settings;
  settings.fsDisplayWidth = 640;
  settings.fsDisplayHeight = 480;
  settings.fs3DDisplayWidth = 640;
  settings.fs3DDisplayHeight = 480;
  settings.bitsPerPixel = 16;
  settings.hardware3D = 1;
  settings.fullScreen = 0;
  settings.magMinFiltering = "Linear";
  settings.configPath = kConfigPath;
  if (!renderer_ || !renderer_->InitDisplay(settings, 1)) {
    ShowStartupError(mainWindow_, "Unable to Initialize Graphics - Terminating Application");
    return 0;
  }
  // Headless, the sound device is a stand-in: its name and state are not
  // the player's settings.
  if (sound_ && platform::IsHeadless()) sound_->LeaveConfigAlone();
  // Unlike graphics and input, sound is optional: the message is shown and the start continues.
  // Start is not called when there is no sound manager.
  if (!sound_ || !sound_->Start(kConfigPath)) {
    ShowStartupError(mainWindow_, "Unable to Initialize Sound - Sound Disabled");
  }
  // Done before the screens are initialised, so a current player already exists when the interface
  // comes up.
  SetupCurrentPlayer();
  if (!screens_ || !screens_->Init()) {
    ShowStartupError(mainWindow_, "Unable to Initialize Interface Graphics - Terminating Application");
    return 0;
  }
  if (!input_ || !input_->Create(mainWindow_)) {
    ShowStartupError(mainWindow_, "Unable to Initialize Direct Input - Terminating Application");
    return 0;
  }
  // Comes last because a start screen may prepare a practice fight or a network game, which needs
  // the other parts running.
  OpenStartScreen(screens_);
  initialised_ = 1;
  return 1;
}

// The match world deletes the player itself when it has one, so the player must not be deleted
// here as well. For the same reason this has to run before match_ is deleted.
void Game::ReleaseCurrentPlayer() {
  if (!currentPlayer_) return;
  if (match_) match_->RemovePlayer(currentPlayer_);
  else delete currentPlayer_;
  currentPlayer_ = nullptr;
}

// Replaces the current player with the one the setup names, or with a fresh "New Player" when it
// names none. Pointers obtained earlier from CurrentPlayer are invalid afterwards.
void Game::SetupCurrentPlayer() {
  if (match_) match_->LoadComponentCatalogue();
  std::string path = setup_ ? setup_->CurrentPlayerFilePath() : std::string();
  if (!path.empty()) {
    // The new player is built completely before the old one is released. If building it throws,
    // currentPlayer_ still points at a living player.
    auto* player = new Player(path);
    player->SetName(setup_->CurrentPlayerName());
    ReleaseCurrentPlayer();
    currentPlayer_ = player;
    return;
  }
  ReleaseCurrentPlayer();
  currentPlayer_ = new Player();
  currentPlayer_->SetName("New Player");
  // A roster that could not be read is not known to be empty: nothing is
  // made on disk for it.
  if (setup_ && setup_->RosterReadable()) {
    const std::string name = currentPlayer_->GetName();
    // Fails too when the roster holds the name already; the save says
    // whether the player has a file.
    (void)setup_->CreatePlayer(name);
    // Selecting must come before saving, because CurrentPlayerFilePath gives the file of the
    // selected player. The path was empty at the start of this method, which is how this branch
    // was reached.
    setup_->SelectPlayer(name);
    if (!currentPlayer_->Save(setup_->CurrentPlayerFilePath()))
      platform::Report("Players", "the new player \"" + name + "\" cannot be saved");
  }
}

// Frees the parts in an order that keeps users ahead of what they use, and sets each pointer to
// null so that later calls to the forwarders do nothing. A second call returns at once. The setup
// is kept and freed by the destructor.
void Game::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Only a section that was read is written back, so that a start that
  // failed early never overwrites the player's settings with defaults.
  if (setup_ && setup_->GameParameterConfigRead()) setup_->WriteGameParameterConfig(kConfigPath);
  // The session's event handler was given the match world, so the session has to end before match_
  // is deleted.
  EndNetSession();
  // A fight decided on the match screen counts even when the program quits there.
  MainGameScreen::ApplyPendingResult();
  ReleaseCurrentPlayer();
  delete match_;
  match_ = nullptr;
  // By now match_ is null, so Match() on the game passed here gives null.
  ReleasePracticeFight(*this);
  delete screens_;
  screens_ = nullptr;
  delete renderer_;
  renderer_ = nullptr;
  delete physics_;
  physics_ = nullptr;
  delete sound_;
  sound_ = nullptr;
  delete input_;
  input_ = nullptr;
  initialised_ = 0;
}

// Always gives 1. Except while paused, the order of the steps matters: key edges come from the
// poll of the tick before, and the elapsed time is known before screens and physics run.
int Game::Tick() {
  // The first tick starts measuring from now, so it sees almost no elapsed time rather than the
  // time since the machine started.
  if (!tickStarted_) {
    prevTick_ = platform::TickCount();
    tickStarted_ = true;
  }
  ShowPlayerInCaption();
  // While paused the picture is still presented about three times a second, but no input, screen,
  // script or physics step runs. prevTick_ is left alone; the limit of 100 ms below absorbs the
  // gap when the game resumes.
  if (IsPaused()) {
    if (renderer_) renderer_->Present();
    platform::Sleep(300);
    return 1;
  }
  // Key and joystick edges from the states of the last poll.
  if (input_ && screens_) {
    for (int code = kInputCodeCount - 1; code >= 0; --code) {
      // Reduced to 0 or 0x80 so it can be compared with the stored value. A key held over many
      // ticks therefore gives one WM_KEYDOWN, and one WM_KEYUP on release. The parameter is the
      // key code, not a character.
      int32_t state = input_->State(code) & 0x80;
      if (state != prevInput_[code]) {
        prevInput_[code] = state;
        screens_->DispatchInput(state == 0x80 ? WM_KEYDOWN : WM_KEYUP, static_cast<uintptr_t>(code), 0);
      }
    }
  }
  uint32_t now = platform::TickCount();
  // The unsigned difference stays right when the tick counter wraps past its maximum. After a
  // stall or a pause of 5 seconds it is 5000 and is cut to 100, so physics gets a step of at most
  // 0.1 seconds.
  uint32_t ms = now - prevTick_;
  if (ms > 100) ms = 100;
  FrameMilliseconds = static_cast<int32_t>(ms);
  const float seconds = static_cast<float>(static_cast<double>(ms) * 0.001);
  UpdateFps(ms);
  prevTick_ = now;
  // The states read here are compared with prevInput_ in the next tick. Moving this above the loop
  // would change which poll the key edges come from.
  if (input_) input_->Update();
  if (screens_) screens_->Tick();
  RunMatchScript(screens_);
  if (physics_) physics_->Step(seconds);
  if (renderer_) renderer_->Present();
  if (sound_) sound_->Update();
  // Mouse and characters are handled after Present, so this tick's frame has already been shown
  // when the screens hear of them.
  PollMouse();
  CharacterInput();
  frameLimiter_.EndFrame();
  return 1;
}

bool Game::IsPaused() const { return inactive_ && !(session_ && session_->IsOpen()); }

void Game::ShowPlayerInCaption() {
  if (!mainWindow_ || !setup_) return;
  std::string name = setup_->CurrentPlayerName();
  // captionShown_ is needed because captionPlayer_ starts empty: without it, an empty player name
  // would look unchanged and the plain title would never be set. When the name stays the same, the
  // window is not touched.
  if (captionShown_ && name == captionPlayer_) return;
  mainWindow_->SetCaption(name.empty() ? std::string(kCaption) : std::string(kCaption) + " - " + name);
  captionPlayer_ = std::move(name);
  captionShown_ = true;
}

// Empties the buffered key events and sends each press that stands for a character as WM_CHAR.
// Unlike the edges in Tick, this catches a key pressed and released between two polls.
void Game::CharacterInput() {
  if (!input_) return;
  for (;;) {
    KeyEvent event;
    uint32_t count = 0;
    if (input_->ReadKeyEvent(event, count) != kInputOk || count == 0 || event.code == 0) break;
    // Bit 0x80 marks a press. Releases are dropped, or each key would type its character twice.
    if (!(event.state & 0x80)) continue;
    if (event.code == 66) {  // F8: screenshot, and the rest waits for the next tick
      if (renderer_) renderer_->SaveScreenshot("BrawlworksScnShot");
      return;
    }
    char c = TranslateKey(event.code, *input_);
    // The cast to unsigned char keeps a character above 127 from turning into a huge value through
    // sign extension.
    if (c != 0 && screens_) screens_->DispatchInput(WM_CHAR, static_cast<unsigned char>(c), 0);
  }
}

// Averages the last ten frame times and renews the text at most once a second, so that it stays
// readable. Ten frames of 16 ms sum to 0.16, average 0.016 and show 62.5 FPS. Tick passes times
// cut to 100 ms, so with a full ring the value does not fall below 10.
const char* Game::UpdateFps(uint32_t ms) {
  uint32_t now = platform::TickCount();
  if (!fpsStarted_) {
    fpsRefresh_ = now;
    fpsStarted_ = true;
  }
  ringIndex_ = (ringIndex_ + 1) % 10;
  frameRing_[ringIndex_] = static_cast<float>(ms * 0.001);
  float sum = 0;
  for (float f : frameRing_) sum += f;
  float average = sum * 0.1f;
  // In the first frames the ring may hold only zeros; the check avoids a division by zero.
  float fps = average == 0 ? 0.0f : 1.0f / average;
  if (now - fpsRefresh_ > 1000) {
    std::string name = setup_ ? setup_->CurrentPlayerName() : std::string();
    // The buffer has 40 bytes, and number and label take at least 10. A player name longer than 29
    // characters is cut off rather than written past the end.
    std::snprintf(fpsText_, sizeof fpsText_, "%5.1f FPS %s", fps, name.c_str());
    fpsRefresh_ = now;
  }
  return fpsText_;
}

void Game::PollMouse() {
  if (!input_ || !screens_) return;
  const uintptr_t wParam = input_->MouseButton(0) ? 1 : 0;
  const intptr_t lParam = platform::MakeLParam(input_->CursorX(), input_->CursorY());
  // Sent before the button messages, so a screen knows the position when the click arrives. A turn
  // of the wheel without movement is sent as WM_MOUSEMOVE too.
  if (input_->MouseDx() || input_->MouseDy() || input_->MouseWheel())
    screens_->DispatchInput(WM_MOUSEMOVE, wParam, lParam);
  const int32_t button = input_->MouseButton(0);
  // A release clears mouseButton_, so the comparison below finds both values 0 and sends nothing
  // more. A press goes the other way: stored 0 against a nonzero button sends one WM_LBUTTONDOWN
  // and is then remembered.
  if (mouseButton_ && !button) {
    mouseButton_ = 0;
    screens_->DispatchInput(WM_LBUTTONUP, wParam, lParam);
  }
  if (mouseButton_ != button) {
    mouseButton_ = button;
    if (button) screens_->DispatchInput(WM_LBUTTONDOWN, wParam, lParam);
  }
}

::NetSession* Game::NetSession() {
  if (!session_) {
    // The session is made on first use, so code that only wants to know whether there is one
    // should ask HasNetSession. Inside this class the plain name NetSession means the method,
    // hence the :: for the type.
    session_ = new ::NetSession(GameNetOptions());
    session_->SetEventHandler(new GameNetGame(session_, match_));
  }
  return session_;
}

void Game::EndNetSession() {
  if (session_) {
    try {
      session_->Shutdown();
    } catch (VtNetException* e) {
      platform::Report("Network", "the session could not be shut down: " + e->Text());
      delete e;
    }
    delete session_;
    session_ = nullptr;
  }
  // Reset even when there was no session, so the host screen never goes on believing that a game
  // was created.
  MultiplayHostScreen::gameCreated = 0;
}

// Only a client reads from the session; a host or a single player owns the value and gets the
// stored one. The field pointer lets TimeLimit and MatchType share these checks. A failed query
// also falls back to the stored value.
uint32_t Game::SessionValue(uint32_t stored, uint32_t (SessionState::*field)() const) {
  if (!setup_ || setup_->IsHosting() || setup_->IsSinglePlayer()) return stored;
  // A client without an open session keeps its own value rather than failing.
  if (!session_ || !session_->IsOpen()) return stored;
  try {
    NetSessionInfo info;
    session_->GetSessionInfo(info);
    return (SessionState(info).*field)() & 0xFF;
  } catch (VtNetException* e) {
    delete e;
    return stored;
  }
}

int Game::TimeLimit() {
  return static_cast<int>(SessionValue(static_cast<uint32_t>(timeLimit_), &SessionState::TimeLimit));
}

int Game::MatchType() {
  return static_cast<int>(SessionValue(static_cast<uint32_t>(matchType_), &SessionState::MatchType));
}

// Wraps round at both ends, so a control can step up or down without limits of its own: 61 becomes
// 0 and -1 becomes 60. Only the stored value changes; a client in an open session still gets the
// session's limit from TimeLimit.
void Game::SetTimeLimit(int minutes) {
  if (minutes < 0) timeLimit_ = 60;
  else if (minutes > 60) timeLimit_ = 0;
  else timeLimit_ = minutes;
}

// Goes through TimeLimit, so a client sees the session's limit. Zero or less is shown as no limit.
// The pointer leads to a member buffer that the next call overwrites.
const char* Game::TimeLimitText() {
  int limit = TimeLimit();
  if (limit > 0) std::snprintf(timeLimitText_, sizeof timeLimitText_, "%d мин.", limit);
  else std::snprintf(timeLimitText_, sizeof timeLimitText_, "%s", "Нет");
  return timeLimitText_;
}

// Without a setup the getters answer 0 and the setters drop the value; nothing is stored in the
// game object itself.
uint8_t Game::Forces() const { return setup_ ? setup_->Forces() : 0; }
void Game::SetForces(uint8_t on) {
  if (setup_) setup_->SetForces(on);
}
uint8_t Game::HostArbitration() const { return setup_ ? setup_->HostArbitration() : 0; }
void Game::SetHostArbitration(uint8_t on) {
  if (setup_) setup_->SetHostArbitration(on);
}

void Game::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
}

void Game::CloseModalDialogs() {
  if (screens_) screens_->CloseModalDialogs();
}

intptr_t Game::OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The coordinates are taken as signed, since a window on a monitor left of or above the main one
  // has negative ones. This message and the chat line still go on to the default handling below.
  if (message == platform::WM_MOVE) OnWindowMoved(platform::LoWordSigned(lParam), platform::HiWordSigned(lParam));
  if (message == MSG_CHAT_LINE && screens_) screens_->DispatchInput(MSG_CHAT_LINE, wParam, lParam);
  return platform::DefaultWindowProc(platform::Message{mainWindow_, message, wParam, lParam});
}

void Game::OnWindowMoved(int x, int y) {
  if (renderer_) renderer_->OnWindowMoved(x, y);
}

int Game::ConfigureMainWindow(int fullScreen, int width, int height) {
  if (!mainWindow_) return 1;
  mainWindow_->SetMode(fullScreen != 0, width, height);
  return 1;
}

// Input and renderer both have a cursor position and are set together, so the two do not drift
// apart.
void Game::SetMousePosition(int x, int y) {
  if (input_) input_->SetCursorPosition(x, y);
  if (renderer_) renderer_->SetCursorPosition(x, y);
}

void Game::DrawCursor(Image2D* target) {
  if (screens_ && input_) screens_->DrawCursor(target, input_->CursorX(), input_->CursorY());
}

void Game::DrawCurrentScreen(Image2D* target, const Rect* destination, int extra) {
  if (screens_) screens_->DrawScreen(target, destination, extra);
}

Image2D* Game::ScreenImage() { return screens_ ? screens_->ScreenImage() : nullptr; }

void Game::EnterMatchDisplayMode() {
  if (!renderer_) return;
  renderer_->EnterMatchDisplayMode();
  // Follows the mode change because the size comes from the renderer. The mouse then covers the
  // area the fight is drawn at; EnterInterfaceDisplayMode sets it back to the interface's size.
  if (input_) input_->SetMouseRange(Display3DWidth(), Display3DHeight());
}

void Game::EnterInterfaceDisplayMode() {
  if (!renderer_) return;
  renderer_->EnterMenuDisplayMode();
  if (input_) input_->SetMouseRange(DisplayWidth(), DisplayHeight());
}

int Game::DisplayWidth() { return renderer_ ? renderer_->FSDisplayWidth() : 0; }
int Game::DisplayHeight() { return renderer_ ? renderer_->FSDisplayHeight() : 0; }
int Game::Display3DWidth() { return renderer_ ? renderer_->MatchWidth() : 0; }
int Game::Display3DHeight() { return renderer_ ? renderer_->MatchHeight() : 0; }

Model* Game::LoadModel(const char* file) {
  if (!renderer_) return nullptr;
  std::string path = FindDataFilePath(file ? file : "");
  return renderer_->LoadModel(path.c_str());
}

void Game::RenderScene() {
  if (renderer_) renderer_->DrawBuckets();
}
void Game::SetCameraEye(float x, float y, float z) {
  if (renderer_) renderer_->SetCameraPosition(x, y, z);
}
// The three values are passed on as angles, not as a distance from the subject.
void Game::SetCameraOffset(float pitch, float yaw, float roll) {
  if (renderer_) renderer_->SetCameraAngles(pitch, yaw, roll);
}
void Game::RotateCamera(float a, float b, float c) {
  if (renderer_) renderer_->MoveCamera(a, b, c);
}
void Game::SetCameraSubject(GameObject* object) {
  if (renderer_) renderer_->SetCameraSubject(object);
}
void Game::SetCameraManual(int flag) {
  if (renderer_) renderer_->SetCameraFlag(flag);
}
void Game::ZoomCameraByWheel() {
  // The sign is turned and the value scaled by a tenth: a wheel value of 10 zooms by -1.0, one of
  // -10 by 1.0.
  if (renderer_ && input_) renderer_->ZoomCamera(-static_cast<float>(input_->MouseWheel()) * 0.1f);
}
void Game::CycleCamera() {
  if (renderer_) renderer_->NextCamera();
}
void Game::SetCameraMode(int mode) {
  if (renderer_) renderer_->SetCameraMode(mode);
}
Vector3 Game::CameraEye() { return renderer_ ? renderer_->CameraEye() : Vector3(); }
std::string Game::CameraModeName() { return renderer_ ? renderer_->CameraModeName() : std::string(); }
void Game::ForgetCameraSubject(GameObject* object) {
  if (renderer_) renderer_->ForgetCameraObject(object);
}
void Game::FreezeCamera() {
  if (renderer_) renderer_->FreezeCamera();
}
void Game::ClearCameraSubjects() {
  if (renderer_) renderer_->ClearCameraSubjects();
}
bool Game::MountedCameraLost() { return renderer_ ? renderer_->MountedCameraLost() : false; }
int Game::LoadTexture(const char* name) { return renderer_ ? renderer_->FindOrLoadTexture(name, 0) : -1; }
void Game::CameraAxes(Vector3& forward, Vector3& up) {
  if (renderer_) renderer_->GetCameraAxes(forward, up);
}
void Game::AddMountedCamera(GameObject* object, int number) {
  if (renderer_) renderer_->AddMountedCamera(object, number);
}
void Game::ApplyTexture(Model* model, const char* folder) {
  if (renderer_) renderer_->LoadModelTextures(model, folder);
}
void Game::SetLight(const Vector3* position, const Vector3* direction) {
  if (renderer_) renderer_->SetupLights(position, direction);
}
void Game::ResetLight() { SetLight(nullptr, nullptr); }
std::unique_ptr<GameObject> Game::LoadArenaSceneFiles(const char* modelFile, const char* folder) {
  return renderer_ ? renderer_->LoadArenaScene(modelFile, folder) : nullptr;
}
std::unique_ptr<GameObject> Game::LoadCurrentArena() {
  // The old bodies are removed before the new arena loads, so none of them remain in it. Bodies
  // are removed and physics is switched on even if no arena can be loaded afterwards.
  RemoveAllBodies();
  EnablePhysics(1);
  if (!setup_) return nullptr;
  return LoadArenaSceneFiles(setup_->CurrentArenaModelFile().c_str(), setup_->CurrentArenaFolder().c_str());
}

int Game::CountStartPoints(const GameObject* arena) { return renderer_ ? SceneRenderer::CountStartPoints(arena) : 0; }
bool Game::StartPoint(const GameObject* arena, int index, Matrix4& out) {
  return renderer_ && SceneRenderer::StartPoint(out, arena, index);
}
void Game::RenderMatchView(int x, int y, int width, int height, int) {
  if (renderer_) renderer_->RenderView(x, y, width, height);
}
void Game::AddModelToScene(GameObject* object) {
  MatrixStack stack;
  AddModelToSceneWithStack(object, stack);
}
void Game::AddModelToSceneWithStack(GameObject* object, MatrixStack& stack) {
  if (renderer_) renderer_->DrawObjectTree(object, stack);
}
void Game::DrawModelInViewport(GameObject* object, int x, int y, int width, int height, int) {
  if (renderer_) renderer_->DrawModelInViewport(object, x, y, width, height);
}
void Game::DrawModelAtScreenPoint(ModelInstance* instance, int x, int y, int width, int height, int screenX,
                                  int screenY, int mode) {
  if (renderer_) renderer_->DrawModelAtScreenPoint(instance, x, y, width, height, screenX, screenY, mode);
}
// The renderer takes the output first, the reverse of the order here. ScreenToWorld turns its
// arguments round in the same way.
int Game::WorldToScreen(const Vector3& point, Vector3& out, float width, float height) {
  return renderer_ ? renderer_->WorldToScreen(out, point, width, height) : 0;
}
int Game::ScreenToWorld(const Vector3& screen, Vector3& out, float width, float height) {
  return renderer_ ? renderer_->ScreenToWorld(out, screen, width, height) : 0;
}

int Game::DrawBitmapText(const char* text, uint32_t colour, int& x, int& y, const Rect& bounds, const Font& font,
                         uint32_t flags) {
  // The :: is needed to reach the free function; the plain name would find this method.
  return renderer_ ? ::DrawBitmapText(*renderer_, text, colour, x, y, bounds, font, flags) : 0;
}

namespace {

// The interface's quads, drawn by the renderer.
class RendererQuadSink : public HudQuadSink {
 public:
  explicit RendererQuadSink(SceneRenderer& r) : r_(r) {}
  void DrawQuad(const HudVertex (&strip)[4], uint32_t colour, int texture) override {
    ScreenCorner corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = ScreenCorner{strip[i].x, strip[i].y, strip[i].u, strip[i].v};
    r_.DrawScreenQuad(corners, colour, texture);
  }

 private:
  SceneRenderer& r_;
};

}  // namespace

int Game::DrawQuadList(HudQuad* quads, float x, float y) {
  // BeginScreenQuads is tested last, so it is not called for a missing or hidden element. Once it
  // has succeeded, EndScreenQuads below has to follow.
  if (!renderer_ || !quads || !quads->visible || !renderer_->BeginScreenQuads()) return 0;
  RendererQuadSink sink(*renderer_);
  const int drawn = EmitHudQuads(quads, x, y, sink);
  renderer_->EndScreenQuads();
  return drawn;
}

int Game::DrawRectOutlines(const ZoomRect* rings) {
  if (!renderer_ || !rings) return 0;
  RectOutlineList list;
  list.visible = rings->active;
  // The list has fixed arrays of kMaxRects entries. The limit keeps the copy inside them: a
  // negative count draws no rings, and rings beyond the maximum are left out.
  list.count = std::clamp(rings->ringCount, 0, RectOutlineList::kMaxRects);
  for (int i = 0; i < list.count; ++i) {
    list.rects[i] = rings->rings[i];
    list.colours[i] = rings->ringColours[i];
  }
  return renderer_->DrawRectOutlines(&list);
}

void Game::DrawTrail(const PositionTrail* trail) {
  if (renderer_ && trail) renderer_->DrawWeaponTrails(*trail);
}

void Game::AddImpactDecal(GameObject* object, const Vector3& start, const Vector3& end, int texture, float size,
                          float angle) {
  if (renderer_) renderer_->AddImpactDecal(object, start, end, texture, size, angle);
}

int Game::DebugPointCount() { return physics_ ? physics_->DebugPointCount() : 0; }
const DebugPointRecord* Game::DebugPoint(int i) { return physics_ ? physics_->DebugPoint(i) : nullptr; }
int Game::DebugShapeCount() { return physics_ ? physics_->DebugShapeCount() : 0; }
const DebugShapeRecord* Game::DebugShape(int i) { return physics_ ? physics_->DebugShape(i) : nullptr; }
void Game::ExpireCollisionRecords(float dt) {
  if (physics_) physics_->ExpireDebugShapes(dt);
}
void Game::EnablePhysics(int flag) {
  if (physics_) physics_->SetSimulationEnabled(flag);
}
void Game::RemoveAllBodies() {
  if (physics_) physics_->RemoveAllBodies();
}
float Game::RayFraction(const Vector3& from, const Vector3& to, GameObject* excluded, uint32_t mask) {
  // Without a physics world the whole segment counts as free, so callers need no check of their
  // own.
  return physics_ ? physics_->CreatePointBody(from, to, excluded, mask) : 1.0f;
}
