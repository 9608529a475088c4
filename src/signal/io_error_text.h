#pragma once

#include <string>

namespace spectrum {

// The system's description of an errno value, without trailing blanks and full stops:
// ENOENT gives "No such file or directory".
std::string systemErrorText(int error);

// The message of a failed file operation of the raw data loader, chosen by errno:
//   ENOENT                           "File not found"
//   ENOTDIR, ENAMETOOLONG, ELOOP     "Invalid filename"
//   EMFILE, ENFILE                   "Too many open files"
//   EACCES, EPERM, EROFS, EISDIR     "File access denied"
//   anything else n                  "I/O error n"
std::string ioErrorMessage(int error);

// As ioErrorMessage for a failed open of path, except that a missing file in a folder that does
// not exist either is "Invalid filename".
std::string openErrorMessage(int error, const std::string& path);

// The message of a failed open of a file stream (the WAV and sound-file loaders):
// Cannot open file "<full path>". <the system's description>
std::string cannotOpenFileMessage(int error, const std::string& path);

// The message of a read that found fewer bytes than the file size promised.
inline constexpr const char* kReadBeyondEnd = "Read beyond end of file";

}  // namespace spectrum
