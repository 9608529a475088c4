#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/app_error.h"
#include "common/dialogs.h"
#include "signal/load_context.h"
#include "signal/signal_store.h"

namespace spectrum::testing_support {

// A fresh folder under the system's temp folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "loader-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string path(const std::string& name) const { return (path_ / name).string(); }

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string file = path(name);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

// Plays the user: answers input boxes and list choices from a script (nothing = Cancel for an
// input box, which gives the default; nothing scripted for a list confirms its default) and writes
// every box it is shown, and the two window steps after a load, into one log.
class ScriptedDialogs : public Dialogs {
 public:
  std::vector<std::string> log;
  std::deque<std::optional<std::string>> answers;
  std::deque<std::optional<int>> itemAnswers;  // an empty answer is Cancel

  void showMessage(const std::string& text) override { log.push_back("message: " + text); }
  void showError(const std::string& message) override { log.push_back("error: " + message); }
  std::string inputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override {
    log.push_back("input: " + caption + " | " + prompt + " | " + defaultText);
    std::optional<std::string> answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    return answer.value_or(defaultText);
  }
  std::optional<std::string> chooseFile() override {
    log.push_back("choose file");
    return std::nullopt;
  }
  // Logged as "choose: caption | prompt | item / item / ... | default index".
  std::optional<int> chooseItem(const std::string& caption, const std::string& prompt,
                                const std::vector<std::string>& items, int defaultIndex) override {
    std::string line = "choose: " + caption + " | " + prompt + " | ";
    for (std::size_t i = 0; i < items.size(); ++i) line += (i == 0 ? "" : " / ") + items[i];
    log.push_back(line + " | " + std::to_string(defaultIndex));
    if (itemAnswers.empty()) return defaultIndex;
    const std::optional<int> answer = itemAnswers.front();
    itemAnswers.pop_front();
    return answer;
  }
};

// A store, the scripted user, and window steps that log what the loader left for them. The
// makeFFT step stands in for a build so that a later failed load has a built analysis to keep.
struct LoadHarness {
  SignalStore store;
  ScriptedDialogs dialogs;
  LoadContext context{dialogs,
                      [this] {
                        dialogs.log.push_back("makeFFT fftData=" + std::to_string(store.fftData.size()) +
                                              " fftSize=" + std::to_string(store.fftSize) +
                                              " shiftDivisor=" + std::to_string(store.shiftDivisor));
                        store.fftSize = 512;
                        store.shiftDivisor = 2;
                        store.fftData.assign(1024, 0.5);
                        store.columnCount = store.sampleCount / 256 + 1;
                      },
                      [this] { dialogs.log.push_back("showFFT"); }};
};

inline void expectSameStore(const SignalStore& actual, const SignalStore& expected) {
  EXPECT_EQ(actual.samples, expected.samples);
  EXPECT_EQ(actual.sampleCount, expected.sampleCount);
  EXPECT_EQ(actual.sampleRate, expected.sampleRate);
  EXPECT_EQ(actual.fftData, expected.fftData);
  EXPECT_EQ(actual.fftSize, expected.fftSize);
  EXPECT_EQ(actual.shiftDivisor, expected.shiftDivisor);
  EXPECT_EQ(actual.columnCount, expected.columnCount);
  EXPECT_TRUE(actual.spectrogram == expected.spectrogram);
  EXPECT_TRUE(actual.viewImage == expected.viewImage);
}

// The message of the AppError that call throws, or "(no error)".
template <typename Call>
std::string errorOf(Call call) {
  try {
    call();
  } catch (const AppError& error) {
    return error.what();
  } catch (const std::exception& error) {
    return std::string("(not an AppError) ") + error.what();
  }
  return "(no error)";
}

}  // namespace spectrum::testing_support
