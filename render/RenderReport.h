// Diagnostics of the renderer: lines on standard error, which tests can take
// instead.
#pragma once
#include <string>

void ReportRenderProblem(const std::string& text);
