#include "display/item_combo_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <algorithm>

namespace spectrum {

ItemComboBox::ItemComboBox(QWidget* parent, Editing editing) : QComboBox(parent) {
  // activated() comes only from a pick in the drop-down list.
  connect(this, &QComboBox::activated, this, &ItemComboBox::userSelects);
  if (editing == Editing::kListOnly) return;
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  QLineEdit* edit = lineEdit();
  // A file dropped on the box belongs to the window, not to the edit field.
  edit->setAcceptDrops(false);
  // Qt selects an item whose text equals the typed text when editing ends (focus out); here only
  // typing a completion, the list or the arrow keys select an item.
  disconnect(edit, &QLineEdit::editingFinished, this, nullptr);
  connect(edit, &QLineEdit::textEdited, this, &ItemComboBox::textEdited);
}

void ItemComboBox::setItemIndex(int index) {
  itemIndex_ = index >= 0 && index < count() ? index : -1;
  setCurrentIndex(itemIndex_);
}

QString ItemComboBox::selectedItemText() const { return itemIndex_ >= 0 ? itemText(itemIndex_) : QString(); }

void ItemComboBox::userSelects(int index) {
  if (index < 0 || index >= count()) return;
  const bool another = index != itemIndex_;
  itemIndex_ = index;
  if (currentIndex() != index) setCurrentIndex(index);
  if (QLineEdit* edit = lineEdit()) {
    edit->setText(itemText(index));
    edit->selectAll();
  }
  if (another) emit changed();
}

void ItemComboBox::stepBy(int delta) {
  if (count() == 0) return;
  const int from = itemIndex_ < 0 ? 0 : itemIndex_ + delta;
  userSelects(std::clamp(from, 0, count() - 1));
}

void ItemComboBox::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (plain) {
        stepBy(event->key() == Qt::Key_Up ? -1 : 1);
        return;
      }
      break;  // Alt+Up/Down open and close the list
    case Qt::Key_PageUp:
      if (plain) {
        stepBy(-count());
        return;
      }
      break;
    case Qt::Key_PageDown:
      if (plain) {
        stepBy(count());
        return;
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return;  // Return selects nothing
    default:
      break;
  }
  const QString text = event->text();
  const bool printable = text.size() == 1 && text.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
  if (printable && isEditable()) {
    typeCharacter(event);
    return;
  }
  QComboBox::keyPressEvent(event);
  // A plain list's own keys (a typed letter, Home, End) move its current item: the user's choice.
  if (!isEditable() && currentIndex() >= 0 && currentIndex() != itemIndex_) userSelects(currentIndex());
}

void ItemComboBox::typeCharacter(QKeyEvent* event) {
  QLineEdit* edit = lineEdit();
  const QString before = edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text();
  const QString candidate = before + event->text();
  for (int index = 0; index < count(); ++index) {
    const QString item = itemText(index);
    if (!item.startsWith(candidate, Qt::CaseInsensitive)) continue;
    const bool another = index != itemIndex_;
    itemIndex_ = index;
    if (currentIndex() != index) setCurrentIndex(index);
    edit->setText(item);
    edit->setSelection(static_cast<int>(candidate.size()), static_cast<int>(item.size() - candidate.size()));
    if (another) emit changed();
    return;
  }
  // No item begins so: the character goes in as typed, and textEdited() drops the selection.
  QComboBox::keyPressEvent(event);
}

void ItemComboBox::textEdited() {
  itemIndex_ = -1;
  emit changed();
}

void ItemComboBox::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta != 0) stepBy(delta > 0 ? -1 : 1);
  event->accept();
}

}  // namespace spectrum
