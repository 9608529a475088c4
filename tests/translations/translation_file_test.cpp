// The English translation file as the translator left it: every text of the window and the core
// translated, with nothing Russian left in the translations, and each translation keeping what the
// program builds around it (the placeholders, and the spaces at its ends, where numbers and names
// are joined on).
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace {

struct Message {
  QString context;
  QString source;
  QString translation;
  QString type;  // "unfinished", "vanished", "obsolete"; empty when finished
};

struct TranslationFile {
  QString language;
  QString sourceLanguage;
  std::vector<Message> messages;
};

TranslationFile readTranslationFile(const QString& path) {
  TranslationFile file;
  QFile input(path);
  if (!input.open(QIODevice::ReadOnly)) return file;
  QXmlStreamReader xml(&input);
  QString context;
  Message message;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto name = xml.name();
    if (name == QLatin1String("TS")) {
      file.language = xml.attributes().value("language").toString();
      file.sourceLanguage = xml.attributes().value("sourcelanguage").toString();
    } else if (name == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (name == QLatin1String("message")) {
      message = Message{context, {}, {}, {}};
    } else if (name == QLatin1String("source")) {
      message.source = xml.readElementText();
    } else if (name == QLatin1String("translation")) {
      message.type = xml.attributes().value("type").toString();
      message.translation = xml.readElementText();
      file.messages.push_back(message);
    }
  }
  if (xml.hasError()) file.messages.clear();
  return file;
}

bool hasCyrillic(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
}

QStringList placeholders(const QString& text) {
  QStringList found;
  QRegularExpressionMatchIterator match = QRegularExpression(QStringLiteral("%\\d+")).globalMatch(text);
  while (match.hasNext()) found.append(match.next().captured());
  found.sort();
  return found;
}

// The spaces a text starts and ends with.
QString leadingSpace(const QString& text) {
  qsizetype n = 0;
  while (n < text.size() && text[n].isSpace()) ++n;
  return text.left(n);
}
QString trailingSpace(const QString& text) {
  qsizetype n = 0;
  while (n < text.size() && text[text.size() - 1 - n].isSpace()) ++n;
  return text.right(n);
}

}  // namespace

class TranslationFileTest : public QObject {
  Q_OBJECT

 private:
  TranslationFile file_ = readTranslationFile(QStringLiteral(SPECTRUM_TRANSLATION_FILE));

 private slots:
  void isEnglishFromRussianAndReadable() {
    QCOMPARE(file_.language, QString("en"));
    QVERIFY(file_.sourceLanguage.startsWith("ru"));
    // The window's title, a menu and the core's readout at least: a file read whole.
    const auto has = [this](const char* source) {
      return std::any_of(file_.messages.begin(), file_.messages.end(),
                         [source](const Message& m) { return m.source == QString::fromUtf8(source); });
    };
    QVERIFY(has("Просмотр спектра"));
    QVERIFY(has("Вид"));
    QVERIFY(has("Частота: "));
  }

  void everyTextIsTranslated_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("type");
    for (const Message& message : file_.messages) {
      QTest::newRow(qPrintable(message.context + ": " + message.source))
          << message.source << message.translation << message.type;
    }
  }

  void everyTextIsTranslated() {
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(QString, type);
    QCOMPARE(type, QString());  // neither unfinished nor left over from an older source
    QVERIFY(!translation.isEmpty());
    QVERIFY2(!hasCyrillic(translation), qPrintable(translation));
    QCOMPARE(placeholders(translation), placeholders(source));
    QCOMPARE(leadingSpace(translation), leadingSpace(source));
    QCOMPARE(trailingSpace(translation), trailingSpace(source));
  }
};

QTEST_APPLESS_MAIN(TranslationFileTest)
#include "translation_file_test.moc"
