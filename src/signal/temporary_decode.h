#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/dialogs.h"
#include "signal/block_reader.h"
#include "signal/sound_source.h"

namespace spectrum {

// A file of the system's temporary folder that no name leads to: made with mkstemp (mode 0600)
// and unlinked at once, so that it is read and written through its descriptor only and nothing
// is left behind however the program ends. The space it takes is freed when the object goes.
class TemporaryFile {
 public:
  // Throws AppError with the user's message when the folder takes no new file.
  explicit TemporaryFile(const std::string& folder);
  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};

// The 16-bit little-endian samples a decode left in a temporary file, read in place. Reads of
// any number of threads run in parallel; nobody else can reach the file, so it never changes.
class TemporaryFileReader final : public BlockReader {
 public:
  TemporaryFileReader(TemporaryFile file, std::int64_t count);

  std::int64_t count() const override { return count_; }
  void readBlock(std::int64_t first, std::int64_t n, std::int16_t* out) const override;

 private:
  TemporaryFile file_;
  std::int64_t count_;
};

// The folder temporary files go to: $TMPDIR when set and not empty, else /tmp.
std::string temporaryFolder();

// Bytes a folder's file system has free for the program. Throws AppError when it cannot tell.
std::int64_t freeSpaceIn(const std::string& folder);

// Where a decode writes and how it learns the space free there; a test may point both elsewhere.
struct TemporaryPlace {
  std::string folder = temporaryFolder();
  std::function<std::int64_t(const std::string&)> freeSpace = freeSpaceIn;
};

// A recording decoded to a temporary file: its reader, its length and how many samples were clipped.
struct DecodedRecording {
  std::unique_ptr<BlockReader> reader;
  std::int64_t frames = 0;
  std::int64_t clipped = 0;
};

// Decodes a recording from its start once, one 16-bit sample per frame of the channel (or
// kMeanOfChannels) exactly as the full read of the loader makes them, into a temporary file of
// place.folder, telling progress how far it has come. A recording of known length is refused
// before anything is written when the folder has not room for 2 bytes a frame; one of unknown
// length is refused as soon as the next piece would not fit. A failed write, a read error, or a
// recording of unknown length that gives no frames throw AppError with the user's message.
// Gives nothing when progress asks to stop. Whatever happens but success, the file is gone.
std::optional<DecodedRecording> decodeToTemporaryFile(const SoundFile& file, int channel, TaskProgress& progress,
                                                      const TemporaryPlace& place = {});

}  // namespace spectrum
