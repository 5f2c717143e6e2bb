// Attribute word and file operations of the file manager.
#include "platform/posix_file_system.h"
#include "platform/file_attributes.h"

namespace tarvik::platform {

std::uint32_t PosixFileSystem::GetFileAttributes(const std::string&) { return attr::kInvalid; }
bool PosixFileSystem::SetFileAttributes(const std::string&, std::uint32_t) { return false; }
bool PosixFileSystem::DeleteFile(const std::string&) { return false; }
bool PosixFileSystem::CopyFile(const std::string&, const std::string&) { return false; }
bool PosixFileSystem::MoveFile(const std::string&, const std::string&) { return false; }

}  // namespace tarvik::platform
