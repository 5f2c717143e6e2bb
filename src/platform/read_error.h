#pragma once

#include <stdexcept>
#include <string>

namespace tarvik::platform {

/// A read that the device could not complete. It carries the system's own text for the
/// failure (strerror), which the window shows in a message box and the command line prints.
/// Damaged or foreign files never raise it: those are verdicts of the reader.
class ReadError : public std::runtime_error {
 public:
  explicit ReadError(const std::string& systemText) : std::runtime_error(systemText) {}

  /// The error for the system error number `errorNumber`.
  static ReadError FromErrno(int errorNumber);
};

/// The system's text for the error number `errorNumber` (strerror).
std::string ErrorText(int errorNumber);

}  // namespace tarvik::platform
