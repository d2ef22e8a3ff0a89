// Test hooks of platform/gl/Device.h; only tests include this header.
#pragma once

namespace platform::gl {

// While set, Device::Create fails as it does where OpenGL cannot be had.
void BlockDeviceCreationForTest(bool blocked);

}  // namespace platform::gl
