#pragma once

#include <QString>

#include "common/dialogs.h"

namespace spectrum {

// The user's dialogs as Qt message boxes, input dialog and file dialog. Boxes are captioned with
// the application name, which Qt takes from the program file's name.
class QtDialogs : public Dialogs {
 public:
  void showMessage(const std::string& text) override;
  void showError(const std::string& message) override;
  std::string inputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
  std::optional<std::string> chooseFile() override;
  std::optional<std::string> chooseSaveFile(const std::string& caption, const std::string& filter,
                                            const std::string& suggestedName) override;
  // Where the first open dialog starts (the folder of the file opened in an earlier run), and
  // the folder of the file chosen last, to remember.
  void setStartFolder(const QString& folder) { startFolder_ = folder; }
  QString lastFolder() const;
  // The task runs on a thread of its own while a progress dialog with a Cancel button (shown only
  // when the task lasts) keeps the windows painting in a local event loop.
  bool runTask(const std::string& caption, const std::function<void(TaskProgress&)>& task) override;
  std::optional<int> chooseItem(const std::string& caption, const std::string& prompt,
                                const std::vector<std::string>& items, int defaultIndex) override;

 private:
  QString lastFile_;  // the next open dialog starts from the file chosen last
  QString startFolder_;
};

}  // namespace spectrum
