/*
 * Lets libsndfile read a recording through a SoundSource. callbacks() routes the library's length,
 * seek, read and tell calls to the source's own position over the open file, and refuses writes.
 * openSoundHandle builds the source first, then opens the library handle on it. A system read
 * error is kept in readError_, so the failure paths can tell it apart from the library's own: they
 * look at the stored error first, then the library's code, then fall back to a damaged-file
 * reason. decodeFrames reads a whole recording in order and converts it chunk by chunk.
 */
#include "signal/sound_source.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <system_error>
#include <vector>

#include "common/translation.h"
#include "signal/io_error_text.h"
#include "signal/sound_file_loader.h"
#include "signal/sound_library_errors.h"

namespace spectrum {

namespace {

// Values per read: small enough for any channel count, large enough that calls cost nothing.
constexpr sf_count_t kValuesPerRead = 1 << 16;

// Strips trailing spaces, control bytes and full stops so the reason reads cleanly after the
// colon; "file is damaged. \n" becomes "file is damaged".
std::string withoutTrailingStops(std::string text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.')) text.pop_back();
  return text;
}

}  // namespace

// identity_ is taken from the descriptor of the file just opened, so unchanged() later compares
// against what was actually opened.
SoundSource::SoundSource(const std::string& fileName)
    : fileName_(fileName), file_(fileName), identity_(file_.descriptor(), fileName) {}

// Each callback gets the SoundSource as the user pointer passed to sf_open_virtual; a write always
// gives 0, since handles are opened only for reading.
SF_VIRTUAL_IO SoundSource::callbacks() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* self) -> sf_count_t { return static_cast<SoundSource*>(self)->file_.size(); };
  io.seek = [](sf_count_t offset, int whence, void* self) { return static_cast<SoundSource*>(self)->seek(offset, whence); };
  io.read = [](void* data, sf_count_t count, void* self) { return static_cast<SoundSource*>(self)->read(data, count); };
  io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
  io.tell = [](void* self) { return static_cast<SoundSource*>(self)->position_; };
  return io;
}

bool SoundSource::unchanged() const {
  try {
    return identity_.unchanged();
  } catch (const std::system_error&) {
    return false;  // a file that can no longer be looked at is no longer the one opened
  }
}

// Results below 0 or past the range of sf_count_t give -1 and leave position_ as it was; at 100,
// SEEK_CUR -150 fails because -150 < -100. Seeking past the end is accepted.
sf_count_t SoundSource::seek(sf_count_t offset, int whence) {
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = position_;
  if (whence == SEEK_END) base = file_.size();
  if (offset < -base || (offset > 0 && base > std::numeric_limits<sf_count_t>::max() - offset)) return -1;
  position_ = base + offset;
  return position_;
}

// After the first system error every read gives 0, so the library sees the data end, while the
// code stays in readError_ for the caller to report.
sf_count_t SoundSource::read(void* data, sf_count_t count) {
  if (count <= 0 || readError_ != 0) return 0;
  try {
    const std::size_t got = file_.readAt(position_, data, static_cast<std::size_t>(count));
    position_ += static_cast<sf_count_t>(got);
    return static_cast<sf_count_t>(got);
  } catch (const std::system_error& error) {
    readError_ = error.code().value();
    return 0;
  }
}

AppError unreadableSoundFile(const std::string& reason) {
  std::string message = translate("SoundFileLoader", "Не удалось прочитать звуковой файл: ");
  message += withoutTrailingStops(reason);
  return AppError(message);
}

// Negative frames and SF_COUNT_MAX both mean the library could not tell the length.
bool lengthKnown(const SF_INFO& info) { return info.frames >= 0 && info.frames != SF_COUNT_MAX; }

SoundFile openSoundHandle(const std::string& fileName) {
  SoundFile file;
  try {
    file.source = std::make_unique<SoundSource>(fileName);
  } catch (const std::system_error& error) {
    throw AppError(cannotOpenFileMessage(error.code().value(), fileName));
  }
  SF_VIRTUAL_IO io = SoundSource::callbacks();
  // sf_error(nullptr) gives the failure of the last open; a stored system error is preferred
  // because the library only saw short reads.
  file.handle.reset(sf_open_virtual(&io, SFM_READ, &file.info, file.source.get()));
  if (!file.handle) {
    if (file.source->readError() != 0) throw unreadableSoundFile(systemErrorText(file.source->readError()));
    throw unreadableSoundFile(soundLibraryReason(sf_error(nullptr), sf_strerror(nullptr)));
  }
  if (file.info.channels < 1)
    throw unreadableSoundFile(translate("SoundFileLoader", "в файле нет ни одного канала"));
  return file;
}

// A read that came up short with neither a system nor a library error is reported as a damaged or
// truncated file.
AppError soundReadFailure(const SoundFile& file) {
  if (file.source->readError() != 0) return unreadableSoundFile(systemErrorText(file.source->readError()));
  if (const int code = sf_error(file.handle.get()); code != SF_ERR_NO_ERROR)
    return unreadableSoundFile(soundLibraryReason(code, sf_strerror(file.handle.get())));
  return unreadableSoundFile(translate("SoundFileLoader", "файл повреждён или обрезан"));
}

// Stops are checked before every read; each chunk goes to take before the next read. Returns the
// clipped count, or nothing when stopped.
std::optional<std::int64_t> decodeFrames(const SoundFile& file, int channel, TaskProgress& progress,
                                         const std::function<void(std::span<const std::int16_t>)>& take) {
  const int channels = file.info.channels;
  // Two channels read 32768 frames at a time; any channel count still reads at least one frame.
  const sf_count_t framesPerRead = std::max<sf_count_t>(1, kValuesPerRead / channels);
  std::vector<double> values(static_cast<std::size_t>(framesPerRead * channels));
  std::vector<std::int16_t> samples(static_cast<std::size_t>(framesPerRead));
  std::int64_t clipped = 0;
  std::int64_t done = 0;
  const std::int64_t declared = lengthKnown(file.info) ? file.info.frames : 0;
  while (true) {
    if (progress.stopRequested()) return std::nullopt;
    const sf_count_t got = sf_readf_double(file.handle.get(), values.data(), framesPerRead);
    if (got <= 0) break;
    const std::span<std::int16_t> piece(samples.data(), static_cast<std::size_t>(got));
    clipped += convertFrames(std::span<const double>(values.data(), static_cast<std::size_t>(got * channels)),
                             channels, channel, piece);
    take(piece);
    done += got;
    progress.report(done, declared);
  }
  // The loop also ends on a failed read, so errors are checked only here.
  if (file.source->readError() != 0) throw unreadableSoundFile(systemErrorText(file.source->readError()));
  if (const int code = sf_error(file.handle.get()); code != SF_ERR_NO_ERROR)
    throw unreadableSoundFile(soundLibraryReason(code, sf_strerror(file.handle.get())));
  return clipped;
}

}  // namespace spectrum
