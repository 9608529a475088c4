/*
 * Drives ItemComboBox with key and focus events sent straight to it, then checks the text shown,
 * the item index and how many times `changed` was emitted. The table test sets a box to a start
 * item, either selects its whole text or puts the cursor at the end, replays a typed script and
 * compares the results. The other tests check the selection that completion leaves, picking from
 * the popup list, and the list-only mode, where the box has no line edit.
 */
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include "display/item_combo_box.h"

using spectrum::ItemComboBox;

namespace {

const QStringList kSizes = {"64", "128", "256", "512", "1024", "2048", "4096"};
const QStringList kShifts = {"Размер", "Размер/2", "Размер/4", "Размер/8", "Размер/16", "Размер/32", "Размер/64"};

// A press and its release are both sent. The text is what the line edit inserts; an empty text
// inserts nothing.
void sendKey(QWidget* widget, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &release);
}

// Types a script into the box: "\b" Backspace, "\r" Return, "↑" and "↓" the arrow keys, "⇥" the
// box losing the focus; every other character is typed as itself.
void type(ItemComboBox& box, const QString& script) {
  for (const QChar c : script) {
    if (c == u'\b') {
      sendKey(&box, Qt::Key_Backspace);
    } else if (c == u'\r') {
      sendKey(&box, Qt::Key_Return, "\r");
    } else if (c == u'↑') {
      sendKey(&box, Qt::Key_Up);
    } else if (c == u'↓') {
      sendKey(&box, Qt::Key_Down);
    } else if (c == u'⇥') {
      QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(&box, &focusOut);
    } else {
      // Digits get their own key codes, so the list-only box can jump by them. Any other
      // character, such as the Cyrillic "р", goes as Key_unknown and relies on its text.
      sendKey(&box, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
    }
  }
}

}  // namespace

class ItemComboBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void typingFollowsTheItemRules_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<bool>("wholeTextSelected");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("itemIndex");
    QTest::addColumn<int>("changes");

    // The start item is 3 ("512") with its text selected, so typing "1" replaces it, and the first
    // item that begins with "1" is completed.
    QTest::newRow("1 completes to 128") << kSizes << 3 << true << "1" << "128" << 1 << 1;
    QTest::newRow("typing 128 out keeps one change") << kSizes << 3 << true << "128" << "128" << 1 << 1;
    QTest::newRow("a character past the item leaves none") << kSizes << 3 << true << "1280" << "1280" << -1 << 2;
    QTest::newRow("9 begins no item") << kSizes << 3 << true << "9" << "9" << -1 << 1;
    // "512" already begins with "5", so the item stays 3 and no change is emitted.
    QTest::newRow("5 keeps 512 without a change") << kSizes << 3 << true << "5" << "512" << 3 << 0;
    // The cursor is at the end with nothing selected, so Backspace turns "512" into "51", and no
    // item has that text.
    QTest::newRow("backspace leaves no item") << kSizes << 3 << false << "\b" << "51" << -1 << 1;
    QTest::newRow("with nothing selected the whole text leads") << kSizes << 3 << true << "12\b8" << "128" << 1 << 3;
    // Deleting "/16" leaves the text of item 0 with no item selected, and so it stays.
    QTest::newRow("Return selects no matching text") << kShifts << 4 << false << "\b\b\b\r" << "Размер" << -1 << 3;
    QTest::newRow("losing the focus selects no matching text") << kShifts << 4 << false << "\b\b\b⇥" << "Размер" << -1 << 3;
    QTest::newRow("down arrow") << kSizes << 3 << true << "↓" << "1024" << 4 << 1;
    QTest::newRow("up arrow") << kSizes << 3 << true << "↑" << "256" << 2 << 1;
    QTest::newRow("down arrow at the last item") << kSizes << 6 << true << "↓" << "4096" << 6 << 0;
    // "9" leaves no item (one change), then Down moves to item 0 (a second change).
    QTest::newRow("down arrow from no item goes to the first") << kSizes << 3 << true << "9↓" << "64" << 0 << 2;
    // A lower-case "р" matches "Размер", whose first letter is upper case.
    QTest::newRow("letter case is ignored") << kShifts << 3 << true << "р" << "Размер" << 0 << 1;
  }

  void typingFollowsTheItemRules() {
    QFETCH(QStringList, items);
    QFETCH(int, startIndex);
    QFETCH(bool, wholeTextSelected);
    QFETCH(QString, typed);

    ItemComboBox box;
    box.addItems(items);
    box.setItemIndex(startIndex);
    // With the whole text selected, typed characters replace it. Otherwise end(false) puts the
    // cursor after the last character with no selection.
    if (wholeTextSelected) {
      box.lineEdit()->selectAll();
    } else {
      box.lineEdit()->end(false);
    }
    // The spy is attached after the box is set up, so the start item does not count as a change.
    QSignalSpy changes(&box, &ItemComboBox::changed);

    type(box, typed);

    QTEST(box.currentText(), "text");
    QTEST(box.itemIndex(), "itemIndex");
    QTEST(static_cast<int>(changes.count()), "changes");
    // Typed text never adds an entry to the list.
    QCOMPARE(box.count(), items.size());  // typed text never becomes an item
  }

  void completionSelectsTheRestOfTheItem() {
    ItemComboBox box;
    box.addItems(kSizes);
    box.setItemIndex(3);
    box.lineEdit()->selectAll();
    type(box, "1");
    QCOMPARE(box.lineEdit()->selectedText(), QString("28"));
    QCOMPARE(box.selectedItemText(), QString("128"));
  }

  void pickingFromTheListSelectsEvenTheItemLastSelected() {
    ItemComboBox box;
    box.addItems(kSizes);
    box.setItemIndex(3);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.lineEdit()->selectAll();
    // "9" leaves the box with no item, so picking item 3 from the popup afterwards counts as a
    // change even though 3 was the item before.
    type(box, "9");
    QSignalSpy changes(&box, &ItemComboBox::changed);

    box.showPopup();
    box.view()->setCurrentIndex(box.model()->index(3, 0));
    sendKey(box.view(), Qt::Key_Return, "\r");

    QCOMPARE(box.itemIndex(), 3);
    QCOMPARE(box.currentText(), QString("512"));
    QCOMPARE(changes.count(), 1);
  }

  // A plain list takes no text: typing moves among the items, every key leaves an item selected and
  // its text shown, and each move to another item is one change.
  void aPlainListKeepsToItsItems_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("itemIndex");
    QTest::addColumn<int>("changes");
    QTest::newRow("arrow down") << "↓" << 4 << 1;
    QTest::newRow("arrows down and up") << "↓↑" << 3 << 2;
    QTest::newRow("a letter no item begins with") << "x" << 3 << 0;
    // None of these characters is a digit, so no item begins with any of them and the index stays
    // at 3.
    QTest::newRow("a file name") << "/tmp/a.wav\r" << 3 << 0;
    // From item 3 ("512") the "2" goes to item 5 ("2048"), not to item 2 ("256"), so the search
    // for the first letter starts after the current item.
    QTest::newRow("the first letter of a later item") << "2" << 5 << 1;
    QTest::newRow("Return and focus out") << "\r⇥" << 3 << 0;
  }

  void aPlainListKeepsToItsItems() {
    QFETCH(QString, typed);
    QFETCH(int, itemIndex);
    QFETCH(int, changes);
    // kListOnly makes the box non-editable, so lineEdit() is null and focus-out and Return leave
    // it unchanged.
    ItemComboBox box(nullptr, ItemComboBox::Editing::kListOnly);
    box.addItems(kSizes);
    box.setItemIndex(3);
    QSignalSpy changed(&box, &ItemComboBox::changed);
    type(box, typed);
    QVERIFY(!box.isEditable());
    QCOMPARE(box.lineEdit(), nullptr);
    QCOMPARE(box.itemIndex(), itemIndex);
    QCOMPARE(box.currentText(), kSizes.at(itemIndex));
    QCOMPARE(changed.count(), changes);
  }
};

QTEST_MAIN(ItemComboBoxTest)
#include "item_combo_box_test.moc"
