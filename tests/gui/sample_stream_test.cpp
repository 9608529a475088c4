#include <QTest>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "display/sample_stream.h"
#include "support/procedural_source.h"

using spectrum::testing_support::ProceduralSource;

namespace {

constexpr std::int64_t kCount = 5000;

QByteArray bytesOf(const std::vector<std::int16_t>& samples) {
  return {reinterpret_cast<const char*>(samples.data()), static_cast<qsizetype>(samples.size() * sizeof(std::int16_t))};
}

// Reads the stream to its end in pieces of pieceBytes, as an audio output pulls it.
QByteArray readToTheEnd(spectrum::SampleStream& stream, qint64 pieceBytes) {
  QByteArray all;
  QByteArray piece(static_cast<qsizetype>(pieceBytes), '\0');
  while (!stream.atEnd()) {
    const qint64 got = stream.read(piece.data(), pieceBytes);
    if (got <= 0) break;
    all.append(piece.constData(), static_cast<qsizetype>(got));
  }
  return all;
}

}  // namespace

// What playback hears: the samples of its range, read from the source a chunk at a time.
class SampleStreamTest : public QObject {
  Q_OBJECT

 private slots:
  void givesTheBytesOfItsRange_data() {
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("chunk");
    QTest::addColumn<qint64>("piece");
    QTest::newRow("OneChunkOneRead") << qint64{100} << qint64{900} << qint64{1000} << qint64{1 << 20};
    QTest::newRow("ManyChunksOneRead") << qint64{100} << qint64{2600} << qint64{700} << qint64{1 << 20};
    QTest::newRow("OddPiecesAcrossChunks") << qint64{0} << qint64{3001} << qint64{700} << qint64{333};
    QTest::newRow("PiecesOfOneByte") << qint64{4990} << qint64{kCount} << qint64{3} << qint64{1};
    QTest::newRow("AnEmptyRange") << qint64{50} << qint64{50} << qint64{700} << qint64{64};
  }

  void givesTheBytesOfItsRange() {
    QFETCH(qint64, first);
    QFETCH(qint64, end);
    QFETCH(qint64, chunk);
    QFETCH(qint64, piece);
    auto source = std::make_shared<ProceduralSource>(kCount);
    spectrum::SampleStream stream(source, first, end, chunk);
    QVERIFY(stream.open(QIODevice::ReadOnly));
    QCOMPARE(stream.bytesAvailable(), (end - first) * 2);
    const QByteArray expected = bytesOf(spectrum::testing_support::samplesOf(*source, first, end - first));
    QCOMPARE(readToTheEnd(stream, piece), expected);
    QVERIFY(stream.atEnd());
    QCOMPARE(stream.bytesAvailable(), qint64{0});
    QVERIFY(!stream.takeFailure());
  }

  // A file that changed on disk under the playback: the stream ends where the read failed and
  // keeps the user's message, once; no exception leaves it.
  void endsAtAFailingReadWithItsMessage() {
    auto source = std::make_shared<ProceduralSource>(kCount, 2500);
    spectrum::SampleStream stream(source, 500, 4500, 1000);
    QVERIFY(stream.open(QIODevice::ReadOnly));
    const QByteArray heard = readToTheEnd(stream, 4096);
    // The chunks before the failing one: samples 500 .. 2499 read before [2500, 3500) failed.
    QCOMPARE(heard, bytesOf(spectrum::testing_support::samplesOf(ProceduralSource(kCount), 500, 2000)));
    QVERIFY(stream.atEnd());
    QCOMPARE(stream.bytesAvailable(), qint64{0});
    char byte = 0;
    QCOMPARE(stream.read(&byte, 1), qint64{0});
    const std::optional<std::string> failure = stream.takeFailure();
    QVERIFY(failure);
    QCOMPARE(QString::fromStdString(*failure), QString::fromUtf8(spectrum::FileChangedError("week.wav").what()));
    QVERIFY(!stream.takeFailure());
  }
};

QTEST_MAIN(SampleStreamTest)
#include "sample_stream_test.moc"
