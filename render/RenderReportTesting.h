// Test hooks of render/RenderReport.h; only tests include this header.
#pragma once
#include <functional>
#include <string>

// Every report goes to the sink instead (an empty sink restores standard
// error).
void SetRenderReportSink(std::function<void(const std::string&)> sink);
