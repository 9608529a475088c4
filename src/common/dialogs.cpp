/*
 * Default runTask: runs the task immediately on the caller's thread, with a progress sink that
 * ignores reports and never asks to stop.
 */
#include "common/dialogs.h"

namespace spectrum {

namespace {

class NoProgress : public TaskProgress {
 public:
  void report(std::int64_t, std::int64_t) override {}
  bool stopRequested() const override { return false; }
};

}  // namespace

bool Dialogs::runTask(const std::string&, const std::function<void(TaskProgress&)>& task) {
  NoProgress progress;
  task(progress);
  return true;
}

}  // namespace spectrum
