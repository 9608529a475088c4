#include "display/audio_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "common/app_error.h"
#include "display/sample_stream.h"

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
// What is read from the source at a time: a second of sound.
constexpr std::int64_t kChunkSeconds = 1;

}  // namespace

AudioPlayer::AudioPlayer(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setInterval(kProgressIntervalMs);
  connect(timer_, &QTimer::timeout, this, &AudioPlayer::tick);
}

AudioPlayer::~AudioPlayer() {
  // The sink goes before the source it reads from.
  sink_.reset();
}

AudioPlayer::Start AudioPlayer::play(std::shared_ptr<const SampleSource> samples, std::int64_t firstSample,
                                     std::int64_t endSample, std::int32_t rate) {
  stop();
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) return Start::kNoOutput;

  QAudioFormat format;
  format.setSampleRate(rate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (rate < kLowestPlayableRate || !output.isFormatSupported(format)) throw AppError(unplayableRateMessage(rate));

  durationMicroseconds_ = std::max<std::int64_t>(endSample - firstSample, 0) * 1'000'000 / rate;
  lastPlayed_ = -1;
  ticksWithoutProgress_ = 0;
  source_ = std::make_unique<SampleStream>(std::move(samples), firstSample, endSample, kChunkSeconds * rate);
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
  if (std::optional<std::string> failure = source_->takeFailure()) {
    stop();
    emit failed(*failure);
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
  std::unique_ptr<SampleStream> source = std::move(source_);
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
