// Window-message numbers the screens receive.
#pragma once
#include <cstdint>

enum ScreenMessage : uint32_t {
  MSG_KEYDOWN = 256,
  MSG_KEYUP = 257,
  MSG_CHAR = 258,
  MSG_COMMAND = 273,
  MSG_MOUSEMOVE = 512,
  MSG_LBUTTONDOWN = 513,
  MSG_LBUTTONUP = 514,
  MSG_FRAME = 1024,
  MSG_CHATLINE = 1043,
  MSG_SESSIONLOST = 1054,
  MSG_PEERJOINED = 1098,
  MSG_PEERLEFT = 1099,
  MSG_LEAVEMATCH = 1104,
  MSG_TIEMATCH = 1109,
};
