// Test hooks of core/DataFileLocator.h; only tests include this header.
#pragma once
#include <string>

// The mount table read for disc drives ("" restores the system's).
void SetMountTableForTest(std::string path);
