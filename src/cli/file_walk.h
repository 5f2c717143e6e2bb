#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik::cli {

/// A folder that could not be read while the arguments were walked.
struct WalkProblem {
  std::string path;        ///< raw bytes
  std::string systemText;  ///< the system's text for the failure
  bool archive = false;    ///< an archive (read as a folder) that could not be read to its end
};

/// True when `path` names a folder, or a link to one.
bool IsFolder(const std::string& path);

/// True when `path` names a regular file (or a link to one) with the name of an archive
/// that is read as a folder (platform::IsArchiveName).
bool IsArchive(const std::string& path);

/// True for names that end in ".pud" or ".sav", without regard to case.
bool IsUserFileName(std::string_view name);

/// The files to examine for the command line's file arguments, in order. Without
/// `recursive` these are the arguments themselves. With it, an argument that names a
/// folder (or a link to one) is replaced by the user files in it and in its subfolders:
/// each folder's entries are taken in byte order of their names, and a subfolder is
/// walked where its name falls in that order. Links are followed, except to a folder that
/// is being walked already (a loop). An archive (IsArchive), given or met in a folder, is
/// read as a folder: its user files, in the archive's own order, named
/// "ARCHIVE!/path/in/archive.pud"; its links and unsafe names are kept too, for their
/// examination to say why they are not read. Any other argument stays as it is, whatever
/// its name.
std::vector<std::string> CollectFiles(const std::vector<std::string>& arguments, bool recursive,
                                      std::vector<WalkProblem>& problems);

}  // namespace tarvik::cli
