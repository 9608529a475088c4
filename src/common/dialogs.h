#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace spectrum {

// How a long task reports its progress to whoever runs it, and learns whether it should stop.
// Both calls may come from any thread and are cheap enough to make between pieces of the work.
class TaskProgress {
 public:
  virtual ~TaskProgress() = default;
  virtual void report(std::int64_t done, std::int64_t total) = 0;
  // True once the user has asked to cancel: the task should stop at its next piece.
  virtual bool stopRequested() const = 0;
};

// Every conversation with the user goes through this interface, so that whole load protocols,
// dialog order included, run in tests with scripted answers. Texts are UTF-8; line breaks
// inside messages are single "\r" characters, which only the display turns into new lines.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Modal informational box with one OK button; returns when the user has closed it.
  virtual void showMessage(const std::string& text) = 0;

  // Modal error box (error icon, one OK). Receives the exception's message as it stands.
  virtual void showError(const std::string& message) = 0;

  // Modal one-line input box. Confirming gives the field's text; cancelling or closing gives
  // defaultText.
  virtual std::string inputBox(const std::string& caption, const std::string& prompt,
                               const std::string& defaultText) = 0;

  // The modal open dialog, listing all files and starting from the file chosen last. Gives the
  // chosen full path, or nothing when the user cancelled. A name of a file that does not exist
  // is accepted and passed on.
  virtual std::optional<std::string> chooseFile() = 0;

  // The modal save dialog for a file of the kind filter names (Qt's form: "Изображения PNG (*.png)"),
  // offering suggestedName in the folder chosen last. Asks before an existing file is replaced.
  // Gives the chosen full path, or nothing when the user cancelled or there is no user to ask.
  virtual std::optional<std::string> chooseSaveFile([[maybe_unused]] const std::string& caption,
                                                    [[maybe_unused]] const std::string& filter,
                                                    [[maybe_unused]] const std::string& suggestedName) {
    return std::nullopt;
  }

  // Runs task, which may take long, while the user can see how far it has come and cancel it;
  // the window keeps painting meanwhile. Returns whether it ran to its end without a cancel.
  // An exception from the task reaches the caller. By default the task runs here and now and
  // is never cancelled.
  virtual bool runTask(const std::string& caption, const std::function<void(TaskProgress&)>& task);

  // Modal choice of one item of a list, the item at defaultIndex chosen at first. Gives the index
  // of the chosen item, or nothing when the user cancelled. Without a user to ask, the default
  // stands.
  virtual std::optional<int> chooseItem([[maybe_unused]] const std::string& caption,
                                        [[maybe_unused]] const std::string& prompt,
                                        [[maybe_unused]] const std::vector<std::string>& items, int defaultIndex) {
    return defaultIndex;
  }
};

}  // namespace spectrum
