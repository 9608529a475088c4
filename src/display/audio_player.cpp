#include "display/audio_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "common/app_error.h"

namespace spectrum {

namespace {

constexpr int kProgressIntervalMs = 33;
// Qt's PulseAudio output feeds the server in 20 ms periods and divides by a period's size in
// bytes, which is 0 below 50 Hz; it would stop the program, although it calls such rates
// supported. Below 100 Hz there is nothing to hear anyway.
constexpr std::int32_t kLowestPlayableRate = 100;
// What the output holds ahead of the ear: short, so that the line and Space answer at once, and
// still long enough to ride out a busy moment of the window.
constexpr int kBufferMs = 250;
// An output that has taken every sample but stops counting for this many ticks (about a second)
// has played all it will; some outputs never count up to the very last sample.
constexpr int kTicksOfSilenceAtTheEnd = 30;

}  // namespace

// The samples as a sequential device the audio sink pulls bytes from.
class SampleSource : public QIODevice {
 public:
  explicit SampleSource(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return remainingBytes() + QIODevice::bytesAvailable(); }
  bool atEnd() const override { return remainingBytes() == 0; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 count = std::min(maxSize, remainingBytes());
    std::memcpy(data, reinterpret_cast<const char*>(samples_.data()) + offset_, static_cast<std::size_t>(count));
    offset_ += count;
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  qint64 remainingBytes() const {
    return static_cast<qint64>(samples_.size() * sizeof(std::int16_t)) - offset_;
  }

  std::vector<std::int16_t> samples_;
  qint64 offset_ = 0;
};

AudioPlayer::AudioPlayer(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setInterval(kProgressIntervalMs);
  connect(timer_, &QTimer::timeout, this, &AudioPlayer::tick);
}

AudioPlayer::~AudioPlayer() {
  // The sink goes before the source it reads from.
  sink_.reset();
}

AudioPlayer::Start AudioPlayer::play(std::vector<std::int16_t> samples, std::int32_t rate) {
  stop();
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) return Start::kNoOutput;

  QAudioFormat format;
  format.setSampleRate(rate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (rate < kLowestPlayableRate || !output.isFormatSupported(format)) throw AppError(unplayableRateMessage(rate));

  durationMicroseconds_ = static_cast<std::int64_t>(samples.size()) * 1'000'000 / rate;
  lastPlayed_ = -1;
  ticksWithoutProgress_ = 0;
  source_ = std::make_unique<SampleSource>(std::move(samples));
  source_->open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(output, format);
  sink_->setBufferSize(format.bytesForDuration(std::int64_t{kBufferMs} * 1000));
  sink_->start(source_.get());
  if (sink_->state() == QAudio::StoppedState) {  // listed, but it would not open
    sink_.reset();
    source_.reset();
    return Start::kNoOutput;
  }
  timer_->start();
  return Start::kPlaying;
}

// The end is found here, on the timer, rather than from the sink's state: the sink goes idle as
// soon as it has taken the last sample, while much of the sound may still be on its way out.
void AudioPlayer::tick() {
  if (!sink_) return;
  if (sink_->state() == QAudio::StoppedState) {  // the output failed or went away
    stop();
    return;
  }
  const std::int64_t played = sink_->processedUSecs();
  emit progressed(played);
  if (!source_->atEnd()) return;
  ticksWithoutProgress_ = played == lastPlayed_ ? ticksWithoutProgress_ + 1 : 0;
  lastPlayed_ = played;
  if (played >= durationMicroseconds_ || ticksWithoutProgress_ >= kTicksOfSilenceAtTheEnd) stop();
}

void AudioPlayer::stop() {
  if (!sink_) return;
  timer_->stop();
  // Taken out first: closing an output may handle pending events, which must find nothing to
  // play here, and must not see the source go before the sink that reads it.
  std::unique_ptr<QAudioSink> sink = std::move(sink_);
  std::unique_ptr<SampleSource> source = std::move(source_);
  sink->stop();
  sink.reset();
  source.reset();
  emit stopped();
}

std::string unplayableRateMessage(std::int32_t rate) {
  return QCoreApplication::translate("spectrum::AudioPlayer",
                                     "Устройство вывода звука не воспроизводит частоту дискретизации %1 Гц")
      .arg(rate)
      .toStdString();
}

}  // namespace spectrum
