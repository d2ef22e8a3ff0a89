/*
 * Sends each report to one process-wide sink while that is set, and otherwise to the platform's
 * report under the heading "Renderer".
 */
#include "render/RenderReport.h"
#include "render/RenderReportTesting.h"

#include "platform/Report.h"

namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void ReportRenderProblem(const std::string& text) {
  if (Sink()) {
    Sink()(text);
    return;
  }
  platform::Report("Renderer", text);
}

void SetRenderReportSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }
