#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace tarvik::bench {

/// A buffer for whole files that starts on a page boundary, kept from file to file and
/// grown to the largest. The floor of reading must not pay what a buffer's place can cost:
/// on AMD Zen processors the kernel's copy from the page cache runs more than three times
/// slower when the buffer starts 8 to 24 bytes past a page boundary, which is where
/// malloc puts every block of 128 KiB or more.
class PageBuffer {
 public:
  static constexpr std::size_t kPage = 4096;

  /// At least `size` bytes, their contents undefined.
  char* Reserve(std::size_t size) {
    if (size > capacity_) {
      capacity_ = (size + kPage - 1) / kPage * kPage;
      data_.reset(static_cast<char*>(std::aligned_alloc(kPage, capacity_)));
      if (!data_) throw std::bad_alloc();
    }
    return data_.get();
  }

 private:
  struct Free {
    void operator()(char* data) const { std::free(data); }
  };
  std::unique_ptr<char, Free> data_;
  std::size_t capacity_ = 0;
};

}  // namespace tarvik::bench
