/*
 * Builds the bar from five StatusPanel labels. The first two are of fixed width; the rest stretch
 * and are hidden while empty. Each panel keeps its forms, full text first. On each change of forms
 * or size it shows the first form whose advance fits its room, or the last form if none fits. The
 * size hints ask for the full form's width, and the stretching panels let the layout squeeze them
 * down to the last form's width.
 */
#include "display/status_bar.h"

#include <QLabel>
#include <QResizeEvent>
#include <algorithm>

namespace spectrum {

namespace {
constexpr int kInitialPanelWidth = 50;
}

// One panel: a label that shows the longest of its forms that fits the width the bar's layout
// gives it. A panel of fixed width (time, frequency) asks for its least width or its text's,
// whichever is more; the others ask for their full text's width and can be squeezed down to their
// shortest form's.
class StatusPanel : public QLabel {
 public:
  StatusPanel(QWidget* parent, bool fixed) : QLabel(parent), fixed_(fixed) {
    setSizePolicy(fixed ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Preferred);
    if (!fixed) hide();
  }

  void setForms(int leastWidth, const QStringList& forms) {
    if (forms == forms_ && leastWidth == leastWidth_) return;
    // The size hints depend only on the least width and the widths of the first and last forms. A
    // new text of the same widths therefore only relabels the panel, with no new layout.
    const bool sizeChanged = leastWidth != leastWidth_ || formWidth(forms.value(0)) != formWidth(forms_.value(0)) ||
                             formWidth(forms.value(forms.size() - 1)) != formWidth(forms_.value(forms_.size() - 1));
    forms_ = forms;
    leastWidth_ = leastWidth;
    setToolTip(fullText());
    if (!fixed_) setVisible(!fullText().isEmpty());
    if (sizeChanged) updateGeometry();
    showFittingForm();
  }

  int leastWidth() const { return leastWidth_; }
  QString fullText() const { return forms_.value(0); }
  bool showsWhole() const {
    // Fitting its own room is not enough: the panel must also end within the bar's width to count
    // as whole.
    return text().isEmpty() || (isVisible() && fontMetrics().horizontalAdvance(text()) <= room() &&
                                geometry().right() < parentWidget()->width());
  }

  QSize sizeHint() const override { return {std::max(leastWidth_, formWidth(fullText())), QLabel::sizeHint().height()}; }
  QSize minimumSizeHint() const override {
    if (fixed_) return sizeHint();
    return {std::max(leastWidth_, formWidth(forms_.value(forms_.size() - 1))), QLabel::minimumSizeHint().height()};
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    showFittingForm();
  }

 private:
  int room() const { return contentsRect().width() - 2 * margin(); }
  int formWidth(const QString& form) const {
    if (form.isEmpty()) return 0;
    const QMargins margins = contentsMargins();
    // With no frame, a panel given this width has a room() one pixel wider than the form's
    // advance, so the form passes the test in showFittingForm.
    return fontMetrics().horizontalAdvance(form) + margins.left() + margins.right() + 2 * margin() + 1;
  }
  void showFittingForm() {
    // value() on an empty list gives an empty string, so a panel without forms shows nothing.
    QString shown = forms_.value(forms_.size() - 1);
    for (const QString& form : forms_) {
      if (fontMetrics().horizontalAdvance(form) <= room()) {
        shown = form;
        break;
      }
    }
    if (text() != shown) setText(shown);
  }

  const bool fixed_;
  // fixed_ is declared first, so it is already set when this initialiser reads it.
  int leastWidth_ = fixed_ ? kInitialPanelWidth : 0;
  QStringList forms_;
};

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    // Indices up to kFrequencyPanel, 0 and 1, are the fixed ones.
    const bool fixed = static_cast<int>(i) <= kFrequencyPanel;
    panels_[i] = new StatusPanel(this, fixed);
    addWidget(panels_[i]);
  }
}

void StatusBar::setPanel(int index, int width, const QString& text) {
  // Only a fixed panel keeps a least width; for the others the width passed in is replaced by 0.
  panels_.at(static_cast<std::size_t>(index))->setForms(index <= kFrequencyPanel ? width : 0, QStringList{text});
}

void StatusBar::setPanelForms(int index, const QStringList& forms) {
  StatusPanel* panel = panels_.at(static_cast<std::size_t>(index));
  // A new set of forms keeps the fixed panel's least width as it was.
  panel->setForms(index <= kFrequencyPanel ? panel->leastWidth() : 0, forms);
}

int StatusBar::panelWidth(int index) const { return panels_.at(static_cast<std::size_t>(index))->leastWidth(); }

QString StatusBar::panelText(int index) const { return panels_.at(static_cast<std::size_t>(index))->fullText(); }

QString StatusBar::panelShownText(int index) const { return panels_.at(static_cast<std::size_t>(index))->text(); }

bool StatusBar::panelShowsItsTextWhole(int index) const {
  return panels_.at(static_cast<std::size_t>(index))->showsWhole();
}

}  // namespace spectrum
