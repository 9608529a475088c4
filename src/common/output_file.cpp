/*
 * Writes a named output to a hidden temporary file beside the target and renames it over the name
 * on commit. discard, reached from a failed commit or from the destructor, removes a temporary
 * that has not been committed. While a temporary is pending, its path sits in a fixed buffer, and
 * a SIGINT, SIGTERM or SIGHUP handler unlinks it before the process dies. Standard output skips
 * all of this and is only flushed.
 */
#include "common/output_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/app_error.h"
#include "common/translation.h"

namespace spectrum {

namespace {

// The temporary file's path for the signal handler, which may use neither the heap nor locks.
char gPendingPath[4096];
volatile std::sig_atomic_t gPendingArmed = 0;

// After the unlink, the default action is restored and the signal raised again, so the process
// ends just as that signal would have ended it.
extern "C" void removePendingAndDie(int signalNumber) {
  if (gPendingArmed) unlink(gPendingPath);
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

void armSignalCleanup(const std::string& path) {
  if (path.size() >= sizeof gPendingPath) return;  // such a path is simply not cleaned up on a signal
  std::memcpy(gPendingPath, path.c_str(), path.size() + 1);
  gPendingArmed = 1;
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) std::signal(signalNumber, removePendingAndDie);
}

void disarmSignalCleanup() { gPendingArmed = 0; }

std::string reason(int errnum) { return std::strerror(errnum); }

// The reasons a save from the window fails most often, said plainly; the rest as the system says.
std::string windowReason(int errnum) {
  switch (errnum) {
    case ENOENT:
      return translate("OutputFile", "такой папки нет");
    case ENOTDIR:
      return translate("OutputFile", "в пути есть файл там, где должна быть папка");
    case EACCES:
    case EPERM:
      return translate("OutputFile", "нет прав на запись в эту папку");
    case EROFS:
      return translate("OutputFile", "папка доступна только для чтения");
    case ENOSPC:
    case EDQUOT:
      return translate("OutputFile", "на диске нет места");
    case EFBIG:
      return translate("OutputFile", "файл слишком велик");
    case EISDIR:
      return translate("OutputFile", "это папка");
    case ENAMETOOLONG:
      return translate("OutputFile", "слишком длинное имя");
    default:
      return reason(errnum);
  }
}

AppError fileError(OutputFile::Wording wording, bool creating, const std::string& name, int errnum) {
  if (wording == OutputFile::Wording::kWindow) {
    return AppError((creating ? translate("OutputFile", "Не удалось создать файл «")
                              : translate("OutputFile", "Не удалось записать файл «")) +
                    name + translate("OutputFile", "»: ") + windowReason(errnum) + ".");
  }
  return AppError(std::string(creating ? "Cannot create file \"" : "Cannot write file \"") + name + "\". " +
                  reason(errnum));
}

}  // namespace

OutputFile::OutputFile(std::string name, Wording wording) : name_(std::move(name)), wording_(wording) {
  if (name_ == "-") {
    stream_ = stdout;
    return;
  }
  const std::filesystem::path path(name_);
  std::error_code ignored;
  // A name ending in a separator, or naming an existing folder, is refused with EISDIR before any
  // temporary exists; an error from the folder check counts as not a folder.
  if (!path.has_filename() || std::filesystem::is_directory(path, ignored)) throw fileError(wording_, true, name_, EISDIR);

  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // The temporary sits in the target's folder, so the rename stays on one file system: "out/a.pgm"
  // gives "out/.a.pgm.XXXXXX", with the X's filled in by mkstemp.
  std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw fileError(wording_, true, name_, errno);
  temporaryPath_ = pattern;
  // pending_ is set before fdopen so that fdopen's failure path can remove the file through
  // discard.
  pending_ = true;
  armSignalCleanup(temporaryPath_);
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    const int error = errno;
    // fdopen failed, so the descriptor is still open here; discard then finds no stream and only
    // unlinks.
    close(fd);
    discard();
    throw fileError(wording_, true, name_, error);
  }
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::commit() {
  if (isStandardOutput()) {
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) failWrite(errno);
    return;
  }
  int error = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) error = errno ? errno : EIO;
  const int fd = fileno(stream_);
  if (error == 0) {
    // umask can only be read by setting it, so the old mask is put straight back; the file then
    // gets 0666 less the mask, as a plain open would give it, rather than mkstemp's owner-only
    // mode.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 || fsync(fd) != 0) error = errno;
  }
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (error == 0 && closed != 0) error = errno;
  if (error == 0 && std::rename(temporaryPath_.c_str(), name_.c_str()) != 0) error = errno;
  if (error != 0) {
    // discard runs while pending_ is still true and so removes the temporary; failWrite throws, so
    // the lines below run only on success.
    discard();
    failWrite(error);
  }
  pending_ = false;
  disarmSignalCleanup();
}

void OutputFile::failWrite(int errnum) const {
  if (errnum == 0) errnum = EIO;
  if (isStandardOutput()) throw AppError("Cannot write to standard output. " + reason(errnum));
  throw fileError(wording_, false, name_, errnum);
}

void OutputFile::discard() {
  // Clearing pending_ first makes any later call, such as the destructor's after a failed commit,
  // return at once.
  if (!pending_) return;
  pending_ = false;
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  disarmSignalCleanup();
  unlink(temporaryPath_.c_str());
}

}  // namespace spectrum
