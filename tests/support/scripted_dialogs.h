#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dialogs.h"

namespace spectrum::testing_support {

// Plays the user: records every box it is shown, in order, and answers from a script. An input
// box or open dialog with nothing scripted, or a scripted nothing, is cancelled.
class ScriptedDialogs : public Dialogs {
 public:
  struct Call {
    std::string kind;  // "message", "error", "input", "chooseFile", or "note" for the test's own steps
    std::string text;  // the message; an input box's caption, prompt and default text joined by " | "
    bool operator==(const Call&) const = default;
  };

  std::vector<Call> calls;
  std::deque<std::optional<std::string>> inputAnswers;
  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<int>> itemAnswers;
  std::deque<std::optional<std::string>> saveAnswers;  // nothing scripted keeps the default; an empty answer is Cancel

  void showMessage(const std::string& text) override;
  void showError(const std::string& message) override;
  std::string inputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText) override;
  std::optional<std::string> chooseFile() override;
  // Recorded as kind "choose", text "caption | prompt | item / item / ... | default index".
  std::optional<int> chooseItem(const std::string& caption, const std::string& prompt,
                                const std::vector<std::string>& items, int defaultIndex) override;

  // Recorded as kind "chooseSaveFile", text "caption | filter | suggested name".
  std::optional<std::string> chooseSaveFile(const std::string& caption, const std::string& filter,
                                            const std::string& suggestedName) override;

  // Long tasks (a file's samples being read) run to their end, or the user presses Cancel once a
  // task has reported cancelAt bytes done. Not recorded as a call: the read is no box of its own.
  std::optional<std::int64_t> cancelAt;
  std::int32_t tasksRun = 0;  // runTask calls
  bool runTask(const std::string& caption, const std::function<void(TaskProgress&)>& task) override;

  // Records a step of the test's own between the boxes, such as what a window does after a load.
  void note(const std::string& text);

  // One line a call: "kind: text", a note as its text alone.
  std::vector<std::string> log() const;
  std::vector<std::string> kinds() const;
  // The texts of the calls of one kind, in order.
  std::vector<std::string> texts(std::string_view kind) const;
};

}  // namespace spectrum::testing_support
