#pragma once

#include <sndfile.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/app_error.h"
#include "common/dialogs.h"
#include "signal/file_identity.h"
#include "signal/read_only_file.h"

namespace spectrum {

// libsndfile reads through this, so that the file is opened the way every loader opens one: a
// FIFO or a device reads as empty instead of waiting, a folder fails to open. libsndfile is C:
// an I/O error is kept here and shows as a short read, never as an exception through it.
// Also remembers what the file was when it was opened, so that a reader can tell when it changed.
class SoundSource {
 public:
  // Throws std::system_error with the errno of a failed open.
  explicit SoundSource(const std::string& fileName);
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  static SF_VIRTUAL_IO callbacks();

  // The errno of the first failed read, 0 when none failed.
  int readError() const { return readError_; }
  std::int64_t size() const { return file_.size(); }
  const std::string& fileName() const { return fileName_; }

  // Whether the descriptor still reads the file as it was at the open (size, modification time),
  // and the name still leads to it (not deleted, not replaced by another file).
  bool unchanged() const;

 private:
  sf_count_t seek(sf_count_t offset, int whence);
  sf_count_t read(void* data, sf_count_t count);

  std::string fileName_;
  ReadOnlyFile file_;
  FileIdentity identity_;
  sf_count_t position_ = 0;
  int readError_ = 0;
};

struct SoundFileCloser {
  void operator()(SNDFILE* handle) const { sf_close(handle); }
};
using SoundFileHandle = std::unique_ptr<SNDFILE, SoundFileCloser>;

// A recording open in libsndfile: the source it reads through, its handle and its format. The
// source lives on the heap, where the handle keeps pointing at it when the whole is moved.
struct SoundFile {
  std::unique_ptr<SoundSource> source;
  SoundFileHandle handle;  // closed before the source goes
  SF_INFO info{};
};

// Opens a recording. A failure throws AppError with the user's message: the system's for a file
// that does not open, the library's reason for one it cannot read, and a file of no channels.
SoundFile openSoundHandle(const std::string& fileName);

// Whether the file tells how many frames it holds; libsndfile cannot always (an Ogg file cut short).
bool lengthKnown(const SF_INFO& info);

// "Не удалось прочитать звуковой файл: <reason>", the reason without trailing full stops.
AppError unreadableSoundFile(const std::string& reason);

// The failure after a read that came short: the system's error the source kept, else the
// library's, else "файл повреждён или обрезан".
AppError soundReadFailure(const SoundFile& file);

// Reads the recording from where its handle stands to its end, in pieces, each made one 16-bit
// sample per frame of the channel (or kMeanOfChannels) by convertFrames and handed to take; after
// each piece progress is told the frames read so far against the length the file declares (0
// when unknown). Returns how many samples were clipped, or nothing once progress asks to stop.
// A read error throws AppError; an exception from take passes through.
std::optional<std::int64_t> decodeFrames(const SoundFile& file, int channel, TaskProgress& progress,
                                         const std::function<void(std::span<const std::int16_t>)>& take);

}  // namespace spectrum
