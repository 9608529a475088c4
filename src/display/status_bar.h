#pragma once

#include <QStatusBar>
#include <QString>
#include <array>

class QLabel;

namespace spectrum {

// A status bar of two panels, each with its own width and text.
class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kPanelCount = 2;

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
