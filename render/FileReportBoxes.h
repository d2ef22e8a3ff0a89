// Shows the error boxes of the model-format readers to the player while the
// renderer reads a file through them.
#pragma once
#include "assets/vxf/VxfStream.h"

// While it lives, the readers' error boxes are message boxes on the main
// window and their lines go to standard error; a handler that was in force
// before (a tool's, a test's) keeps receiving both instead.
class FileReportBoxes {
 public:
  FileReportBoxes();
  ~FileReportBoxes();
  FileReportBoxes(const FileReportBoxes&) = delete;
  FileReportBoxes& operator=(const FileReportBoxes&) = delete;

 private:
  bool installed_ = false;
};
