#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/app_error.h"
#include "signal/load_context.h"
#include "signal/signal_store.h"
#include "support/scripted_dialogs.h"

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

// A store, the scripted user, and window steps that log what the loader left for them. The
// makeFFT step stands in for a build so that a later failed load has a built analysis to keep.
struct LoadHarness {
  SignalStore store;
  ScriptedDialogs dialogs;
  LoadContext context{dialogs,
                      [this] {
                        dialogs.note("makeFFT fftData=" + std::to_string(store.fftData.size()) +
                                     " fftSize=" + std::to_string(store.fftSize) +
                                     " shiftDivisor=" + std::to_string(store.shiftDivisor));
                        store.fftSize = 512;
                        store.shiftDivisor = 2;
                        store.fftData.assign(1024, 0.5);
                        store.columnCount = store.sampleCount / 256 + 1;
                      },
                      [this] { dialogs.note("showFFT"); }};
};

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
