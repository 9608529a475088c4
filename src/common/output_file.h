#pragma once

#include <cstdio>
#include <string>

namespace spectrum {

// Where the image goes. A named output is written to a new temporary file in the same folder and
// takes the name only when complete (commit), so that the name never shows a partial image and
// an existing file is replaced in one step; "-" is standard output, written directly.
// The temporary file is removed when the object goes away uncommitted, and also when the
// program is ended by SIGINT, SIGTERM or SIGHUP meanwhile.
class OutputFile {
 public:
  // Whose words the failures are in: the command line's English, or the window's Russian
  // («Не удалось создать файл «<name>»: <reason>.»).
  enum class Wording { kCommandLine, kWindow };

  // Throws AppError "Cannot create file "<name>". <reason>" when the temporary file cannot be made.
  explicit OutputFile(std::string name, Wording wording = Wording::kCommandLine);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool isStandardOutput() const { return temporaryPath_.empty(); }
  std::FILE* stream() const { return stream_; }

  // Flushes and syncs the data, gives the file the permissions a newly created file would have,
  // and renames it to the name. On failure throws the write error and removes the temporary file.
  void commit();

  // Throws AppError "Cannot write file "<name>". <reason>" (for standard output "Cannot write to
  // standard output. <reason>"), the reason being strerror(errnum); in the window's wording
  // «Не удалось записать файл «<name>»: <reason>.».
  [[noreturn]] void failWrite(int errnum) const;

 private:
  void discard();

  std::string name_;
  Wording wording_;
  std::string temporaryPath_;  // empty for standard output
  std::FILE* stream_ = nullptr;
  bool pending_ = false;  // the temporary file exists and has not taken the name
};

}  // namespace spectrum
