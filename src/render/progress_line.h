#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/dialogs.h"

namespace spectrum {

// One status line on a terminal, rewritten in place: the phase of the work, and a bar with a
// percentage where the work is counted (frames analysed, rows written). Disabled, it prints
// nothing, so that logs and pipes get no carriage-return litter.
class ProgressLine {
 public:
  ProgressLine(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void phase(const std::string& text);
  // Shows "<text> [####    ] <done * 100 / total>%", redrawing only when the percentage changes.
  void count(const std::string& text, std::int64_t done, std::int64_t total);
  // Blanks the line, so that other output starts at its left edge.
  void clear();

 private:
  void show(const std::string& line);

  std::FILE* out_;
  bool enabled_;
  std::size_t shownLength_ = 0;
  int shownPercent_ = -1;
};

// A long task's progress counted on the line under a label; the command line has no Cancel.
class LineProgress : public TaskProgress {
 public:
  LineProgress(ProgressLine& line, std::string label) : line_(line), label_(std::move(label)) {}
  void report(std::int64_t done, std::int64_t total) override { line_.count(label_, done, total); }
  bool stopRequested() const override { return false; }

 private:
  ProgressLine& line_;
  std::string label_;
};

}  // namespace spectrum
