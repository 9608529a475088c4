// The file under the view's samples changes on disk: the view keeps what it showed, leaves the
// rest pending without a progress text, and tells the failure until another signal is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/app_error.h"
#include "support/case_names.h"
#include "support/changing_source.h"
#include "support/zoom_references.h"
#include "view/spectrogram_view.h"

namespace spectrum {
namespace {

using testing_support::CaseName;
using testing_support::ChangingSource;
using testing_support::clickySignal;

const std::string kChanged = "Файл изменился на диске: take.wav";
constexpr std::int64_t kSamples = 300'000;

std::shared_ptr<ChangingSource> giveSource(SignalStore& store, std::uint64_t generation) {
  auto source = std::make_shared<ChangingSource>(clickySignal(kSamples, 31), "take.wav");
  store.samples = source;
  store.sampleCount = kSamples;
  store.sampleRate = 8000;
  store.signalGeneration = generation;
  return source;
}

bool pendingAt(const ViewComposition& composition, std::int32_t x) {
  return std::any_of(composition.pending.begin(), composition.pending.end(),
                     [x](const ViewColumns& columns) { return x >= columns.first && x < columns.end; });
}

struct ZoomCase {
  std::string name;
  ZoomLevel zoom;
};

class SpectrogramViewSourceFailure : public testing::TestWithParam<ZoomCase> {};

TEST_P(SpectrogramViewSourceFailure, KeepsWhatItShowedAndLeavesTheRestPending) {
  SignalStore store;
  std::shared_ptr<ChangingSource> source = giveSource(store, 1);
  SpectrogramView view(store, std::size_t{64} << 20, 2);
  view.makeFFT(AnalysisSettings{4096, 64}, 200, 60);
  const std::int32_t start = view.zoomTo(GetParam().zoom, 0, 0);
  view.computeNow(start);
  view.compose(start, store.viewImage);
  const GreyImage shownBefore = store.viewImage;
  const std::int32_t end = view.geometry().scrollMaximum();
  ASSERT_GT(end, start + 200);

  source->change();
  view.compose(end, store.viewImage);
  try {
    view.computeNow(end);
    ADD_FAILURE() << "computeNow returned without the failure";
  } catch (const AppError& error) {
    EXPECT_EQ(std::string(error.what()), kChanged);
  }
  const ViewComposition later = view.compose(end, store.viewImage);
  EXPECT_EQ(later.sourceFailure, kChanged);
  EXPECT_EQ(view.sourceFailure(), kChanged);
  ASSERT_FALSE(later.pending.empty());
  EXPECT_TRUE(progressForms(later).empty());  // no progress that never ends
  for (std::int32_t x = 0; x < 200; ++x) {
    if (pendingAt(later, x)) ASSERT_EQ(store.viewImage.pixel(x, 30), kNotReady) << x;
  }
  // Readings of the window's own find nothing to show, and throw nothing.
  std::vector<double> magnitudes;
  EXPECT_FALSE(view.frameSpectrum(view.frameCount() - 1, magnitudes));

  // Back where the view was: the same picture, complete.
  const ViewComposition back = view.compose(start, store.viewImage);
  EXPECT_TRUE(back.pending.empty());
  EXPECT_TRUE(store.viewImage == shownBefore);
  EXPECT_EQ(back.sourceFailure, kChanged);

  // The file opened again: a new signal, read in full.
  view.releaseSignal();
  giveSource(store, 2);
  view.compose(end, store.viewImage);
  EXPECT_EQ(view.sourceFailure(), std::nullopt);
  view.computeNow(end);
  const ViewComposition reopened = view.compose(end, store.viewImage);
  EXPECT_TRUE(reopened.pending.empty());
  EXPECT_EQ(reopened.sourceFailure, std::nullopt);
}

// A reading of a frame on the owner's thread that meets the change is a failure of the view too.
TEST(SpectrogramViewSourceFailure, AFrameReadByTheSliceTellsTheFailure) {
  SignalStore store;
  std::shared_ptr<ChangingSource> source = giveSource(store, 1);
  SpectrogramView view(store, std::size_t{64} << 20, 2);
  view.makeFFT(AnalysisSettings{1024, 8}, 200, 60);
  std::vector<double> magnitudes;
  EXPECT_TRUE(view.frameSpectrum(10, magnitudes));
  source->change();
  EXPECT_FALSE(view.frameSpectrum(10, magnitudes));
  EXPECT_EQ(view.sourceFailure(), kChanged);
  EXPECT_EQ(view.compose(0, store.viewImage).sourceFailure, kChanged);
}

INSTANTIATE_TEST_SUITE_P(Zooms, SpectrogramViewSourceFailure,
                         testing::Values(ZoomCase{"OneToOne", ZoomLevel::out(1)},
                                         ZoomCase{"ZoomedOut", ZoomLevel::out(4)},
                                         ZoomCase{"ZoomedIn", ZoomLevel::in(2)}),
                         CaseName());

}  // namespace
}  // namespace spectrum
