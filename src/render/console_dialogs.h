#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "common/dialogs.h"

namespace spectrum {

// The loaders' conversation held on the command line: messages go to a stream (standard error),
// the rate and channel questions are answered with choices given beforehand, and nothing waits
// for a user.
class ConsoleDialogs : public Dialogs {
 public:
  // showReport: print every message, the WAV header report or a recording's report included, as it
  // comes; without it messages are held back, for the caller to print the one that matters (a
  // rejection) with printHeldMessage. channel: the channel (from 1) to take of several, nothing for
  // their mean. beforeOutput runs before anything is printed, to clear a progress line.
  ConsoleDialogs(std::FILE* out, std::string rateAnswer, std::optional<std::int32_t> channel, bool showReport,
                 std::function<void()> beforeOutput);

  void showMessage(const std::string& text) override;
  void showError(const std::string& message) override;
  std::string inputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
  std::optional<std::string> chooseFile() override;
  // The one list a loader shows is the sound-file loader's channel question. A channel the file
  // does not have throws AppError.
  std::optional<int> chooseItem(const std::string& caption, const std::string& prompt,
                                const std::vector<std::string>& items, int defaultIndex) override;

  // Prints the last message held back, if any.
  void printHeldMessage();
  // Whether the loader asked for a channel, which it does only of a file with several.
  bool channelAsked() const { return channelAsked_; }

 private:
  void print(const std::string& text);

  std::FILE* out_;
  std::string rateAnswer_;
  std::optional<std::int32_t> channel_;
  bool showReport_;
  std::function<void()> beforeOutput_;
  std::optional<std::string> heldMessage_;
  bool channelAsked_ = false;
};

// The error of a --channel beyond the channels a file has.
std::string missingChannelMessage(std::int32_t channel, std::int32_t channelCount);

// A message as the terminal shows it: each "\r" line end becomes "\n", and the text ends in one.
std::string consoleText(const std::string& text);

}  // namespace spectrum
