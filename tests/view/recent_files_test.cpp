/*
 * Checks the recent-files list and the loader chosen for a path. withOpened returns a new list
 * with the file in front, any earlier entry of that path removed, and at most kRecentFilesLimit
 * entries kept. withoutPath removes one path, keeps the others in order and leaves the list
 * unchanged for an absent path.
 */
#include "view/recent_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spectrum {
namespace {

std::vector<std::string> pathsOf(const std::vector<RecentFile>& list) {
  std::vector<std::string> paths;
  for (const RecentFile& file : list) paths.push_back(file.path);
  return paths;
}

// Opens /r/1.wav up to /r/<count>.wav in that order, so the last one opened comes first.
std::vector<RecentFile> openedInTurn(int count) {
  std::vector<RecentFile> list;
  for (int i = 1; i <= count; ++i) list = withOpened(list, {"/r/" + std::to_string(i) + ".wav", DroppedFileKind::Wave});
  return list;
}

TEST(RecentFiles, NewestFirstAndAReopenedFileMovesToTheTopOnce) {
  std::vector<RecentFile> list = openedInTurn(3);
  EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"/r/3.wav", "/r/2.wav", "/r/1.wav"}));

  // The same path opened with another loader keeps one entry, with the loader used last.
  list = withOpened(list, {"/r/1.wav", DroppedFileKind::Data});
  EXPECT_EQ(list, (std::vector<RecentFile>{{"/r/1.wav", DroppedFileKind::Data},
                                           {"/r/3.wav", DroppedFileKind::Wave},
                                           {"/r/2.wav", DroppedFileKind::Wave}}));
}

TEST(RecentFiles, KeepsTheTenNewest) {
  const std::vector<RecentFile> list = openedInTurn(12);
  // Of the twelve files opened, /r/1.wav and /r/2.wav are the oldest and fall off the end.
  ASSERT_EQ(list.size(), kRecentFilesLimit);
  EXPECT_EQ(list.front().path, "/r/12.wav");
  EXPECT_EQ(list.back().path, "/r/3.wav");
  // Reopening one of the ten drops nothing else.
  const std::vector<RecentFile> again = withOpened(list, {"/r/3.wav", DroppedFileKind::Wave});
  EXPECT_EQ(again.size(), kRecentFilesLimit);
  EXPECT_EQ(again.front().path, "/r/3.wav");
  // /r/3.wav moved from last to first, so /r/4.wav is now the oldest.
  EXPECT_EQ(again.back().path, "/r/4.wav");
}

TEST(RecentFiles, AGoneFileLeavesTheListAndTheRestKeepTheirOrder) {
  const std::vector<RecentFile> list = withoutPath(openedInTurn(4), "/r/3.wav");
  EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"/r/4.wav", "/r/2.wav", "/r/1.wav"}));
  EXPECT_EQ(withoutPath(list, "/r/9.wav"), list);
}

// Only the extension of the last path part counts, in any letter case. "/a.wav/x" has no extension
// and, like .txt or .flac, goes to Sound.
TEST(RecentFiles, ANameAloneChoosesTheLoaderAsADropDoesAndAnUnknownOneGoesToTheSoundFileLoader) {
  const struct {
    const char* path;
    DroppedFileKind loader;
  } cases[] = {
      {"/a/x.wav", DroppedFileKind::Wave},   {"/a/X.WAV", DroppedFileKind::Wave},
      {"/a/x.Dat", DroppedFileKind::Data},   {"/a/x.flac", DroppedFileKind::Sound},
      {"/a/x.txt", DroppedFileKind::Sound},  {"/a/recording", DroppedFileKind::Sound},
      {"/a.wav/x", DroppedFileKind::Sound},
  };
  for (const auto& c : cases) EXPECT_EQ(loaderForName(c.path), c.loader) << c.path;
}

TEST(RecentFiles, LoaderNamesReadBackAndOtherNamesAreNone) {
  for (const DroppedFileKind loader : {DroppedFileKind::Wave, DroppedFileKind::Data, DroppedFileKind::Sound}) {
    EXPECT_EQ(loaderNamed(loaderName(loader)), loader);
  }
  // loaderNamed reads back only the strings loaderName writes, and "Wave" is not one of them.
  EXPECT_EQ(loaderNamed("Wave"), std::nullopt);
  EXPECT_EQ(loaderNamed(""), std::nullopt);
}

}  // namespace
}  // namespace spectrum
