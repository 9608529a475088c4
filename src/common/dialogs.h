#pragma once

#include <optional>
#include <string>
#include <vector>

namespace spectrum {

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
