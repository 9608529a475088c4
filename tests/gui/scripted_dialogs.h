#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/dialogs.h"

// Records every conversation in order and answers from a script. An input box or open dialog
// with nothing scripted behaves as if the user cancelled; a list with nothing scripted keeps its
// default.
class ScriptedDialogs : public spectrum::Dialogs {
 public:
  struct Call {
    std::string kind;  // "message", "error", "input", "chooseFile", "chooseItem"
    std::string text;  // the message, or the input box's or list's caption
    bool operator==(const Call&) const = default;
  };

  std::vector<Call> calls;
  std::deque<std::string> inputAnswers;
  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<int>> itemAnswers;  // an empty answer is Cancel

  std::vector<std::string> errors() const {
    std::vector<std::string> result;
    for (const Call& call : calls) {
      if (call.kind == "error") result.push_back(call.text);
    }
    return result;
  }

  void showMessage(const std::string& text) override { calls.push_back({"message", text}); }
  void showError(const std::string& message) override { calls.push_back({"error", message}); }

  std::string inputBox(const std::string& caption, const std::string&, const std::string& defaultText) override {
    calls.push_back({"input", caption});
    if (inputAnswers.empty()) return defaultText;
    std::string answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
  }

  std::optional<std::string> chooseFile() override {
    calls.push_back({"chooseFile", ""});
    if (fileAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }

  std::optional<int> chooseItem(const std::string& caption, const std::string&, const std::vector<std::string>&,
                                int defaultIndex) override {
    calls.push_back({"chooseItem", caption});
    if (itemAnswers.empty()) return defaultIndex;
    std::optional<int> answer = itemAnswers.front();
    itemAnswers.pop_front();
    return answer;
  }
};
