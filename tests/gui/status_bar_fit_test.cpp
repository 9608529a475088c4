// The status bar at the window's designed size, and on a screen of two device pixels to a point:
// with the longest readouts, a marker and the analysis under way, every panel shows its text
// whole (in a shorter form where the full one does not fit) and has the full text as its tooltip.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "display/axis_widget.h"
#include "display/main_window.h"
#include "display/view_menu.h"
#include "display/status_bar.h"
#include "signal/signal_store.h"
#include "support/scripted_dialogs.h"
#include "view/level_readout.h"
#include "view/progress_text.h"

using spectrum::StatusBar;

namespace {

QStringList formsOf(const std::vector<std::string>& forms) {
  QStringList list;
  for (const std::string& form : forms) list.append(QString::fromStdString(form));
  return list;
}

}  // namespace

class StatusBarFitTest : public QObject {
  Q_OBJECT

 private:
  spectrum::SignalStore store_;
  spectrum::testing_support::ScriptedDialogs dialogs_;

  void checkEveryPanelWhole(const StatusBar& bar) {
    for (int panel = 0; panel < StatusBar::kPanelCount; ++panel) {
      QVERIFY2(bar.panelShowsItsTextWhole(panel), qPrintable(QString("panel %1 «%2» cut at %3 px")
                                                                  .arg(panel)
                                                                  .arg(bar.panelShownText(panel))
                                                                  .arg(bar.width())));
    }
  }

 private slots:
  void init() { qputenv("PULSE_SERVER", "unix:/nonexistent/spectrum-viewer-test"); }

  void theLongestReadoutsFit_data() {
    QTest::addColumn<bool>("marker");
    QTest::addColumn<int>("progress");  // a spectrum::ProgressKind
    QTest::newRow("level only") << false << int(spectrum::ProgressKind::kNone);
    QTest::newRow("level and marker") << true << int(spectrum::ProgressKind::kNone);
    QTest::newRow("level, marker and the columns' progress") << true << int(spectrum::ProgressKind::kColumns);
    QTest::newRow("level, marker and the overview's progress")
        << true << int(spectrum::ProgressKind::kProvisionalOverview);
  }

  void theLongestReadoutsFit() {
    QFETCH(bool, marker);
    QFETCH(int, progress);
    // The bar as the window holds it: the client area's designed width, inside a 1-pixel bevel.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* bar = new StatusBar(&host);
    layout->addWidget(bar);
    host.resize(642, 21);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(bar->width(), 640);

    bar->setPanel(StatusBar::kTimePanel, 100, "Время: 22369,999 c");
    bar->setPanel(StatusBar::kFrequencyPanel, 100, "Частота: 20100 Гц");
    const QStringList level = formsOf(spectrum::levelReadoutForms({255, 16383.5, 1234567, 2048}, ","));
    bar->setPanelForms(StatusBar::kLevelPanel, level);
    const QStringList differences = formsOf(spectrum::markerReadoutForms(-3599.999, -20100, ","));
    if (marker) bar->setPanelForms(StatusBar::kMarkerPanel, differences);
    const QStringList under =
        formsOf(spectrum::progressForms(static_cast<spectrum::ProgressKind>(progress), 40, 100));
    bar->setPanelForms(StatusBar::kProgressPanel, under);
    QApplication::processEvents();

    checkEveryPanelWhole(*bar);
    // The time and frequency panels are never shortened; the others show one of their forms.
    QCOMPARE(bar->panelShownText(StatusBar::kTimePanel), QString("Время: 22369,999 c"));
    QCOMPARE(bar->panelShownText(StatusBar::kFrequencyPanel), QString("Частота: 20100 Гц"));
    QVERIFY(level.contains(bar->panelShownText(StatusBar::kLevelPanel)));
    if (marker) QVERIFY(differences.contains(bar->panelShownText(StatusBar::kMarkerPanel)));
    if (!under.isEmpty()) QVERIFY(under.contains(bar->panelShownText(StatusBar::kProgressPanel)));
    // Each panel's full text is its tooltip.
    const QList<QLabel*> panels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(panels.size(), StatusBar::kPanelCount);
    QCOMPARE(panels.at(StatusBar::kLevelPanel)->toolTip(), level.front());
    if (marker) QCOMPARE(panels.at(StatusBar::kMarkerPanel)->toolTip(), differences.front());
    if (!under.isEmpty()) QCOMPARE(panels.at(StatusBar::kProgressPanel)->toolTip(), under.front());

    // Wider, the full texts show.
    host.resize(1400, 21);
    QApplication::processEvents();
    checkEveryPanelWhole(*bar);
    QCOMPARE(bar->panelShownText(StatusBar::kLevelPanel), level.front());
    if (marker) QCOMPARE(bar->panelShownText(StatusBar::kMarkerPanel), differences.front());
    if (!under.isEmpty()) QCOMPARE(bar->panelShownText(StatusBar::kProgressPanel), under.front());
  }

  // In the window at its designed width nothing reaches past the right edge: not the bar with
  // long readouts, not the time scale under the picture.
  void nothingReachesPastTheWindowsEdge() {
    spectrum::TForm1 form(store_, dialogs_);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(642, form.height());
    form.ViewMenu1->axesAction->trigger();
    StatusBar& bar = *form.StatusBar1;
    bar.setPanel(StatusBar::kTimePanel, 100, "Время: 22369,999 c");
    bar.setPanel(StatusBar::kFrequencyPanel, 100, "Частота: 20100 Гц");
    bar.setPanelForms(StatusBar::kLevelPanel, formsOf(spectrum::levelReadoutForms({255, 16383.5, 1234567, 2048}, ",")));
    bar.setPanelForms(StatusBar::kMarkerPanel, formsOf(spectrum::markerReadoutForms(-3599.999, -20100, ",")));
    QApplication::processEvents();
    QCOMPARE(form.width(), 642);
    QVERIFY(form.TimeAxis->isVisible());
    QVERIFY(form.TimeAxis->mapTo(&form, QPoint(form.TimeAxis->width(), 0)).x() <= form.width());
    QVERIFY(bar.mapTo(&form, QPoint(bar.width(), 0)).x() <= form.width());
    checkEveryPanelWhole(bar);
  }

  // Panels without a text take no room: the level panel starts right after the frequency panel.
  void emptyPanelsTakeNoRoom() {
    StatusBar bar;
    bar.resize(640, 19);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setPanel(StatusBar::kTimePanel, 100, "Время: 1,5 c");
    bar.setPanel(StatusBar::kFrequencyPanel, 100, "Частота: 300 Гц");
    bar.setPanelForms(StatusBar::kLevelPanel, {"Уровень: 3 · |X| = …", "3 · …"});
    QApplication::processEvents();
    const QList<QLabel*> panels = bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    QVERIFY(!panels.at(StatusBar::kMarkerPanel)->isVisible());
    QVERIFY(!panels.at(StatusBar::kProgressPanel)->isVisible());
    QVERIFY(panels.at(StatusBar::kLevelPanel)->isVisible());
    bar.setPanelForms(StatusBar::kLevelPanel, {});
    QApplication::processEvents();
    QVERIFY(!panels.at(StatusBar::kLevelPanel)->isVisible());
  }
};

int main(int argc, char** argv) {
#ifdef SPECTRUM_SCALE_FACTOR_2
  qputenv("QT_SCALE_FACTOR", "2");
#endif
  QApplication application(argc, argv);
  StatusBarFitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "status_bar_fit_test.moc"
