#include "platform/read_error.h"

#include <cstring>

namespace tarvik::platform {

ReadError ReadError::FromErrno(int errorNumber) { return ReadError(ErrorText(errorNumber)); }

std::string ErrorText(int errorNumber) {
  char buffer[256];
  // The GNU strerror_r may return a static text instead of filling the buffer.
  return strerror_r(errorNumber, buffer, sizeof buffer);
}

}  // namespace tarvik::platform
