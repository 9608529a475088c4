#pragma once

#include <cstdint>
#include <string>

namespace spectrum {

// Whether an open file still holds what it held when it was opened: the same file (device and
// inode) of the same size and modification time, seen through its descriptor and through its
// name, so that a file cut, rewritten, deleted or replaced under its name is told apart.
class FileIdentity {
 public:
  // Of the file open on descriptor under path (made absolute here, so that a later change of the
  // working folder changes nothing). Throws std::system_error when the file cannot be looked at.
  FileIdentity(int descriptor, const std::string& path);

  std::int64_t size() const { return opened_.size; }
  bool regular() const { return regular_; }

  // False when the descriptor's file or the file the name leads to differs from the one opened,
  // or the name leads nowhere. Throws std::system_error for any other failure to look.
  bool unchanged() const;

 private:
  struct State {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const State&) const = default;
  };

  int descriptor_;
  std::string absolutePath_;
  State opened_;
  bool regular_ = false;
};

}  // namespace spectrum
