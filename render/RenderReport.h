// Diagnostics of the renderer: lines on standard error, which tests can take
// instead.
#pragma once
#include <functional>
#include <string>

void ReportRenderProblem(const std::string& text);
// Tests: every report goes to the sink instead (an empty sink restores
// standard error).
void SetRenderReportSink(std::function<void(const std::string&)> sink);
