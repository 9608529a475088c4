#include "signal/sound_library_errors.h"

#include <sndfile.h>

#include <array>

#include "common/translation.h"

namespace spectrum {

namespace {

constexpr const char* kNotRecognised = SPECTRUM_TRANSLATABLE("SoundLibrary", "формат файла не распознан");
constexpr const char* kSystem = SPECTRUM_TRANSLATABLE("SoundLibrary", "система не дала прочитать файл");
constexpr const char* kDamaged = SPECTRUM_TRANSLATABLE("SoundLibrary", "файл повреждён или обрезан");
constexpr const char* kUnsupportedEncoding =
    SPECTRUM_TRANSLATABLE("SoundLibrary", "кодировка звука в этом файле не поддерживается");

struct TextReason {
  std::string_view part;  // a piece of the library's text
  const char* reason;
};

// The library's finer failures, told apart by their texts (their numbers are its own business and
// change between its versions). Looked through in order; the first piece found gives the reason.
constexpr std::array kFinerReasons{
    TextReason{"unimplemented format", kUnsupportedEncoding},
    TextReason{"unsupported encoding", kUnsupportedEncoding},
    TextReason{"malloc", SPECTRUM_TRANSLATABLE("SoundLibrary", "не хватило памяти")},
    TextReason{"no data could be read", SPECTRUM_TRANSLATABLE("SoundLibrary", "в файле нет данных")},
    TextReason{"not a regular file", SPECTRUM_TRANSLATABLE("SoundLibrary", "это не обычный файл")},
    TextReason{"Bad channel count", SPECTRUM_TRANSLATABLE("SoundLibrary", "в файле неверное число каналов")},
    TextReason{"channel changed", kDamaged},
    TextReason{"decoder lost sync", kDamaged},
    TextReason{"error in flac decoder", kDamaged},
    TextReason{"Short filelength", kDamaged},
    TextReason{"malformed", kDamaged},
    TextReason{"chunk", kDamaged},
    TextReason{"Error in ", kDamaged},  // "Error in WAV file. ...", "Error in AIFF file, ..."
    TextReason{"Error : bad", kDamaged},
    TextReason{"Error : Bad", kDamaged},
    TextReason{"Error : not a", kDamaged},
    TextReason{"Error : Not a", kDamaged},
};

}  // namespace

std::string soundLibraryReason(int code, std::string_view libraryText) {
  switch (code) {
    case SF_ERR_UNRECOGNISED_FORMAT:
      return translate("SoundLibrary", kNotRecognised);
    case SF_ERR_SYSTEM:
      return translate("SoundLibrary", kSystem);
    case SF_ERR_MALFORMED_FILE:
      return translate("SoundLibrary", kDamaged);
    case SF_ERR_UNSUPPORTED_ENCODING:
      return translate("SoundLibrary", kUnsupportedEncoding);
    default:
      break;
  }
  for (const TextReason& finer : kFinerReasons) {
    if (libraryText.find(finer.part) != std::string_view::npos) return translate("SoundLibrary", finer.reason);
  }
  return std::string(libraryText);
}

}  // namespace spectrum
