/*
 * Installs a report handler when constructed and clears it on destruction only if this object
 * installed it, so an inner instance leaves an outer one's handler in force.
 */
#include "render/FileReportBoxes.h"

#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "platform/Window.h"

FileReportBoxes::FileReportBoxes() {
  if (vxf::CurrentReportHandler()) return;
  installed_ = true;
  vxf::SetReportHandler([](vxf::ReportKind kind, std::string_view text, std::string_view caption) {
    if (kind == vxf::ReportKind::ErrorBox) {
      platform::MessageBox(platform::Window::Main(), text, caption, platform::MB_OK);
      return;
    }
    platform::Report("", text);
  });
}

FileReportBoxes::~FileReportBoxes() {
  if (installed_) vxf::SetReportHandler({});
}
