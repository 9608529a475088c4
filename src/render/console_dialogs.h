#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "common/dialogs.h"

namespace spectrum {

// The loaders' conversation held on the command line: messages go to a stream (standard error),
// the rate question is answered with a text given beforehand, and nothing waits for a user.
class ConsoleDialogs : public Dialogs {
 public:
  // showReport: print every message, the WAV header report included, as it comes; without it
  // messages are held back, for the caller to print the one that matters (a rejection) with
  // printHeldMessage. beforeOutput runs before anything is printed, to clear a progress line.
  ConsoleDialogs(std::FILE* out, std::string rateAnswer, bool showReport, std::function<void()> beforeOutput);

  void showMessage(const std::string& text) override;
  void showError(const std::string& message) override;
  std::string inputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
  std::optional<std::string> chooseFile() override;

  // Prints the last message held back, if any.
  void printHeldMessage();

 private:
  void print(const std::string& text);

  std::FILE* out_;
  std::string rateAnswer_;
  bool showReport_;
  std::function<void()> beforeOutput_;
  std::optional<std::string> heldMessage_;
};

// A message as the terminal shows it: each "\r" line end becomes "\n", and the text ends in one.
std::string consoleText(const std::string& text);

}  // namespace spectrum
