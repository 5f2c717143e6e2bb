#include "platform/read_error.h"

#include <cstring>

namespace tarvik::platform {

ReadError ReadError::FromErrno(int errorNumber) {
  char buffer[256];
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
  return ReadError(text);
}

}  // namespace tarvik::platform
