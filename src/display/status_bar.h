#pragma once

#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <array>

namespace spectrum {

class StatusPanel;

// A status bar of panels: the time and the frequency under the pointer, each at least its given
// width and wide enough for its text; then, each only while it has a text, the level there, the
// differences from the marker and the progress of the analysis. These three share the rest of the
// bar: where their full texts do not fit, a panel shows the longest of its shorter forms that
// does. Every panel's full text is its tooltip.
class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kTimePanel = 0;
  static constexpr int kFrequencyPanel = 1;
  static constexpr int kLevelPanel = 2;      // the cell under the pointer
  static constexpr int kMarkerPanel = 3;     // from the marker to the pointer
  static constexpr int kProgressPanel = 4;
  static constexpr int kPanelCount = 5;

  explicit StatusBar(QWidget* parent = nullptr);

  // width: the least width of a time or frequency panel; the others take only what their text needs.
  void setPanel(int index, int width, const QString& text);
  // The full text first, then shorter forms of it, each shorter than the one before.
  void setPanelForms(int index, const QStringList& forms);
  int panelWidth(int index) const;
  // The full text, as set.
  QString panelText(int index) const;
  // The form the panel shows now.
  QString panelShownText(int index) const;
  // Whether the panel shows its text whole within the bar (an empty panel does).
  bool panelShowsItsTextWhole(int index) const;

 private:
  std::array<StatusPanel*, kPanelCount> panels_{};
};

}  // namespace spectrum
