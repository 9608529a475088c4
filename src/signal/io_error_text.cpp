#include "signal/io_error_text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace spectrum {

std::string systemErrorText(int error) {
  std::string text = std::strerror(error);
  while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

std::string ioErrorMessage(int error) {
  switch (error) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return "Invalid filename";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return "File access denied";
    default:
      return "I/O error " + std::to_string(error);
  }
}

namespace {

// The name made absolute against the working folder as it stands, symbolic links kept.
std::string fullPath(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(fileName, error);
  return error || path.empty() ? fileName : path.string();
}

}  // namespace

std::string cannotOpenFileMessage(int error, const std::string& path) {
  std::string message = "Cannot open file \"";
  message += fullPath(path);
  message += "\". ";
  message += systemErrorText(error);
  return message;
}

std::string openErrorMessage(int error, const std::string& path) {
  if (error == ENOENT) {
    // Linux says ENOENT for a missing folder too; the user is better told the path is wrong.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) return "Invalid filename";
  }
  return ioErrorMessage(error);
}

}  // namespace spectrum
