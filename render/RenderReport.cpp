#include "render/RenderReport.h"
#include "render/RenderReportTesting.h"

#include <cstdio>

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
  std::fprintf(stderr, "Renderer: %s\n", text.c_str());
}

void SetRenderReportSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }
