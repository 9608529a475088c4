#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

class QAudioSink;
class QTimer;

namespace spectrum {

class SampleSource;
class SampleStream;

// Shown the first time listening finds no audio output; everything but listening goes on working.
inline constexpr const char* kNoAudioOutput =
    QT_TRANSLATE_NOOP("spectrum::AudioPlayer", "Нет устройства вывода звука!");

// Plays 16-bit mono samples on the default audio output without blocking the window, and tells
// how far it has got. It reads them from the source a second at a time as the output needs them,
// and keeps the source alive while it plays, so the store may take another signal at any time.
class AudioPlayer : public QObject {
  Q_OBJECT

 public:
  enum class Start { kPlaying, kNoOutput };

  explicit AudioPlayer(QObject* parent = nullptr);
  ~AudioPlayer() override;

  // Stops what is playing, then plays samples [firstSample, endSample) of the source at rate Hz.
  // kNoOutput when the machine has no audio output. A rate the output cannot play, even resampled
  // by the audio layer, and any rate below 100 Hz, throws AppError with the user's message.
  Start play(std::shared_ptr<const SampleSource> samples, std::int64_t firstSample, std::int64_t endSample,
             std::int32_t rate);
  // Stops at once; raises stopped() if something was playing.
  void stop();
  bool playing() const { return sink_ != nullptr; }

 signals:
  // While playing, some thirty times a second: how much has been heard, in microseconds.
  void progressed(std::int64_t playedMicroseconds);
  // Playing has ended: at the end of the samples, on a failure of the output or of a read, or by
  // stop().
  void stopped();
  // A read of the samples failed (the file changed on disk, a read error): playing has stopped,
  // and this is the user's message. Raised after stopped().
  void failed(const std::string& message);

 private:
  void tick();

  std::unique_ptr<SampleStream> source_;
  std::unique_ptr<QAudioSink> sink_;
  QTimer* timer_;
  std::int64_t durationMicroseconds_ = 0;
  std::int64_t lastPlayed_ = -1;
  int ticksWithoutProgress_ = 0;
};

// The message for a rate the audio output cannot play.
std::string unplayableRateMessage(std::int32_t rate);

}  // namespace spectrum
