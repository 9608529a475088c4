#pragma once

#include <QStatusBar>
#include <QString>
#include <array>

class QLabel;

namespace spectrum {

// A status bar of panels, each with its own width and text: the time and the frequency under the
// pointer, the level there, the differences from the marker, then the progress of the analysis.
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

  void setPanel(int index, int width, const QString& text);
  int panelWidth(int index) const;
  QString panelText(int index) const;

 private:
  bool isLast(std::size_t index) const;
  void setWidth(std::size_t index, int width);

  std::array<QLabel*, kPanelCount> panels_{};
};

}  // namespace spectrum
