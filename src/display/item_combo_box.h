#pragma once

#include <QComboBox>
#include <QString>

namespace spectrum {

// A combo box whose selected item is tracked apart from its text. Editable (the default): typed text that
// matches no item leaves it without a selected item (itemIndex() == -1) while the text stays as
// typed, and typed text never becomes an item. A typed character completes the text to the
// first item that begins with it. changed() is raised whenever another item becomes selected
// and whenever an edit leaves the box without a selected item.
//
// Qt's own current index cannot stand for this: setting it to -1 clears the text of an editable
// box. It is kept on the selected item and simply not consulted while none is selected.
// A plain list (kListOnly) takes no typed text: it always shows an item, and a typed character
// moves to the next item that begins with it.
class ItemComboBox : public QComboBox {
  Q_OBJECT

 public:
  enum class Editing { kEditable, kListOnly };
  explicit ItemComboBox(QWidget* parent = nullptr, Editing editing = Editing::kEditable);

  int itemIndex() const { return itemIndex_; }
  // Selects an item (-1: none, empty text) without raising changed(), as a program setting does.
  void setItemIndex(int index);
  // The selected item's text from the item list; empty when no item is selected.
  QString selectedItemText() const;

 signals:
  void changed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void userSelects(int index);
  void typeCharacter(QKeyEvent* event);
  void textEdited();
  void stepBy(int delta);

  int itemIndex_ = -1;
};

}  // namespace spectrum
