/*
 * Stands in for the program's dialogs. Each box call is appended to calls as a kind and a text,
 * and its answer is taken from the front of that box's own queue, so answers are used in the order
 * the boxes appear. log, kinds and texts read calls back for the test to compare. runTask runs the
 * task at once and cancels it by cancelAt. The queues and calls are public fields that the test
 * fills and reads directly.
 */
#include "support/scripted_dialogs.h"

#include <utility>

namespace spectrum::testing_support {

namespace {

// Takes the front answer off the queue. An empty queue and a scripted nothing both give nullopt,
// and each caller decides what that means.
std::optional<std::string> nextAnswer(std::deque<std::optional<std::string>>& answers) {
  if (answers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

bool ScriptedDialogs::runTask(const std::string&, const std::function<void(TaskProgress&)>& task) {
  ++tasksRun;
  struct Progress : TaskProgress {
    std::optional<std::int64_t> cancelAt;
    std::int64_t done = 0;
    void report(std::int64_t bytes, std::int64_t) override { done = bytes; }
    // Cancel shows once the task has reported cancelAt bytes or more, and never while cancelAt is
    // unset. For example, with cancelAt 4096, stopRequested is true after report(4096, ...).
    bool stopRequested() const override { return cancelAt && done >= *cancelAt; }
  } progress;
  progress.cancelAt = cancelAt;
  task(progress);
  // The flag is read after the task returns, so a task that reported past cancelAt counts as
  // cancelled even if it never asked.
  return !progress.stopRequested();
}

std::optional<int> ScriptedDialogs::chooseItem(const std::string& caption, const std::string& prompt,
                                               const std::vector<std::string>& items, int defaultIndex) {
  std::string text = caption + " | " + prompt + " | ";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : " / ") + items[i];
  calls.push_back({"choose", text + " | " + std::to_string(defaultIndex)});
  // With nothing scripted the default index is chosen; a scripted nothing is returned as it is, as
  // Cancel.
  if (itemAnswers.empty()) return defaultIndex;
  const std::optional<int> answer = itemAnswers.front();
  itemAnswers.pop_front();
  return answer;
}

void ScriptedDialogs::showMessage(const std::string& text) { calls.push_back({"message", text}); }

void ScriptedDialogs::showError(const std::string& message) { calls.push_back({"error", message}); }

std::string ScriptedDialogs::inputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& defaultText) {
  calls.push_back({"input", caption + " | " + prompt + " | " + defaultText});
  // An unscripted answer or a scripted nothing both keep the default text, so this input box never
  // returns nothing.
  return nextAnswer(inputAnswers).value_or(defaultText);
}

std::optional<std::string> ScriptedDialogs::chooseFile() {
  calls.push_back({"chooseFile", ""});
  return nextAnswer(fileAnswers);
}

std::optional<std::string> ScriptedDialogs::chooseSaveFile(const std::string& caption, const std::string& filter,
                                                           const std::string& suggestedName) {
  calls.push_back({"chooseSaveFile", caption + " | " + filter + " | " + suggestedName});
  return nextAnswer(saveAnswers);
}

void ScriptedDialogs::note(const std::string& text) { calls.push_back({"note", text}); }

std::vector<std::string> ScriptedDialogs::log() const {
  std::vector<std::string> lines;
  // Notes stand alone in the log so a test's own steps read as plain lines between the boxes.
  for (const Call& call : calls) lines.push_back(call.kind == "note" ? call.text : call.kind + ": " + call.text);
  return lines;
}

std::vector<std::string> ScriptedDialogs::kinds() const {
  std::vector<std::string> result;
  for (const Call& call : calls) result.push_back(call.kind);
  return result;
}

std::vector<std::string> ScriptedDialogs::texts(std::string_view kind) const {
  std::vector<std::string> result;
  for (const Call& call : calls) {
    if (call.kind == kind) result.push_back(call.text);
  }
  return result;
}

}  // namespace spectrum::testing_support
