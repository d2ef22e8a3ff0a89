// Stand-in until the input devices are built: no devices, nothing pressed.
#include "core/input/InputManager.h"

InputManager::InputManager() = default;
InputManager::~InputManager() = default;

int InputManager::Create(platform::Window* window) {
  window_ = window;
  rangeWidth_ = 640;
  rangeHeight_ = 480;
  return 1;
}

void InputManager::Update() {}

void InputManager::SetMouseRange(int width, int height) {
  rangeWidth_ = width;
  rangeHeight_ = height;
}

int32_t InputManager::ReadKeyEvent(KeyEvent& event, uint32_t& count) {
  event = KeyEvent{};
  count = 0;
  return kInputOk;
}

std::string GetInputName(int) { return std::string(); }
