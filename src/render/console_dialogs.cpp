#include "render/console_dialogs.h"

#include <algorithm>
#include <utility>

namespace spectrum {

ConsoleDialogs::ConsoleDialogs(std::FILE* out, std::string rateAnswer, bool showReport,
                               std::function<void()> beforeOutput)
    : out_(out), rateAnswer_(std::move(rateAnswer)), showReport_(showReport), beforeOutput_(std::move(beforeOutput)) {}

void ConsoleDialogs::showMessage(const std::string& text) {
  if (showReport_) {
    print(text);
  } else {
    heldMessage_ = text;
  }
}

void ConsoleDialogs::printHeldMessage() {
  if (!heldMessage_) return;
  print(*heldMessage_);
  heldMessage_.reset();
}

void ConsoleDialogs::showError(const std::string& message) { print(message); }

std::string ConsoleDialogs::inputBox(const std::string&, const std::string&, const std::string&) {
  return rateAnswer_;
}

std::optional<std::string> ConsoleDialogs::chooseFile() { return std::nullopt; }

void ConsoleDialogs::print(const std::string& text) {
  if (beforeOutput_) beforeOutput_();
  const std::string shown = consoleText(text);
  std::fwrite(shown.data(), 1, shown.size(), out_);
  std::fflush(out_);
}

std::string consoleText(const std::string& text) {
  std::string shown = text;
  std::replace(shown.begin(), shown.end(), '\r', '\n');
  if (shown.empty() || shown.back() != '\n') shown += '\n';
  return shown;
}

}  // namespace spectrum
