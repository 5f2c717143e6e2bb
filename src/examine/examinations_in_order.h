#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "examine/examination.h"
#include "platform/file_system.h"

namespace tarvik::examine {

/// How many files are read on every core: each worker through a file system of its own
/// (an archive's open pass serves one reader), and neighbouring files that `onePass` names
/// the same pass for (the members of a compressed archive, whose stream is read from its
/// start) by one worker together, in their order.
struct ReadingOnEveryCore {
  using FileSystemMaker = std::function<std::unique_ptr<platform::FileSystem>()>;
  /// The pass that reads a file, or an empty text for a file read by itself.
  using OnePass = std::function<std::string(const std::string& path)>;

  FileSystemMaker makeFileSystem;
  OnePass onePass;  ///< none: every file by itself
  unsigned threads = std::thread::hardware_concurrency();

  /// One thread, reading through `fileSystem` itself.
  static ReadingOnEveryCore Through(platform::FileSystem& fileSystem);

  /// `paths` as the pieces of work that workers take: [first, end) ranges of positions,
  /// the neighbouring files of one pass together, every other file alone.
  std::vector<std::pair<std::size_t, std::size_t>> Jobs(const std::vector<std::string>& paths) const;
};

/// Examines many files on every core and hands the examinations over in the files' order,
/// each as soon as it and those before it are done. At most `ahead` examinations wait to be
/// taken, which bounds the memory their pictures take. With one core, or one file, the
/// files are examined by Next() itself, on its thread.
class ExaminationsInOrder {
 public:
  using Examiner = std::function<Examination(const std::string& path, platform::FileSystem& fileSystem)>;

  ExaminationsInOrder(std::vector<std::string> paths, const ReadingOnEveryCore& reading, Examiner examine,
                      std::size_t ahead = 64);
  /// Stops the workers: an examination under way is finished, no other begun.
  ~ExaminationsInOrder();
  ExaminationsInOrder(const ExaminationsInOrder&) = delete;
  ExaminationsInOrder& operator=(const ExaminationsInOrder&) = delete;

  /// The examination of the next file, in the order given; at most once a file.
  Examination Next();

 private:
  void Work(platform::FileSystem& fileSystem);

  std::vector<std::string> paths_;
  Examiner examine_;
  std::size_t ahead_;
  /// The files in the order handed out: [first, end) ranges, the files of one pass or one
  /// file.
  std::vector<std::pair<std::size_t, std::size_t>> jobs_;
  std::unique_ptr<platform::FileSystem> ownFileSystem_;  ///< Next()'s, without workers

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::optional<Examination>> ready_;  ///< file i at i % ahead_
  std::size_t nextJob_ = 0;
  std::size_t taken_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace tarvik::examine
