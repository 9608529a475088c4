/*
 * Answers the loaders' dialog calls from the command line: messages are printed to a stream or
 * held back, the text question is answered with the rate given beforehand, a file choice is always
 * declined, and the item choice is taken as a channel choice. print runs the beforeOutput hook and
 * normalises line ends before each write.
 */
#include "render/console_dialogs.h"

#include <algorithm>
#include <utility>

#include "common/app_error.h"

namespace spectrum {

ConsoleDialogs::ConsoleDialogs(std::FILE* out, std::string rateAnswer, std::optional<std::int32_t> channel,
                               bool showReport, std::function<void()> beforeOutput)
    : out_(out),
      rateAnswer_(std::move(rateAnswer)),
      channel_(channel),
      showReport_(showReport),
      beforeOutput_(std::move(beforeOutput)) {}

void ConsoleDialogs::showMessage(const std::string& text) {
  if (showReport_) {
    print(text);
  } else {
    // Only the latest held message is kept, since each overwrites the one before.
    heldMessage_ = text;
  }
}

void ConsoleDialogs::printHeldMessage() {
  if (!heldMessage_) return;
  print(*heldMessage_);
  heldMessage_.reset();
}

void ConsoleDialogs::showError(const std::string& message) { print(message); }

// Every text question gets the rate answer, whatever its caption or prompt.
std::string ConsoleDialogs::inputBox(const std::string&, const std::string&, const std::string&) {
  return rateAnswer_;
}

std::optional<std::string> ConsoleDialogs::chooseFile() { return std::nullopt; }

std::optional<int> ConsoleDialogs::chooseItem(const std::string&, const std::string&,
                                              const std::vector<std::string>& items, int) {
  channelAsked_ = true;
  // One item per channel, the mean last (channelItems).
  const auto channelCount = static_cast<std::int32_t>(items.size()) - 1;
  // With three items there are two channels and the mean is at index 2; without --channel that
  // mean index is returned, and --channel 2 gives index 1.
  if (!channel_) return channelCount;
  if (*channel_ > channelCount) throw AppError(missingChannelMessage(*channel_, channelCount));
  return *channel_ - 1;
}

void ConsoleDialogs::print(const std::string& text) {
  if (beforeOutput_) beforeOutput_();
  // Flushed at once so the text reaches the stream before any later progress output.
  const std::string shown = consoleText(text);
  std::fwrite(shown.data(), 1, shown.size(), out_);
  std::fflush(out_);
}

std::string missingChannelMessage(std::int32_t channel, std::int32_t channelCount) {
  std::string message = "--channel ";
  message += std::to_string(channel);
  message += ": the file has ";
  message += std::to_string(channelCount);
  message += channelCount == 1 ? " channel" : " channels";
  return message;
}

std::string consoleText(const std::string& text) {
  std::string shown = text;
  // "a\r\nb" becomes "a\n\nb\n"; an empty message prints as one empty line.
  std::replace(shown.begin(), shown.end(), '\r', '\n');
  if (shown.empty() || shown.back() != '\n') shown += '\n';
  return shown;
}

}  // namespace spectrum
