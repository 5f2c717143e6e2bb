// Stands in for the program a desktop associates with a document. Called as
//   tarvik_argument_recorder <record file> <arguments...>
// it writes its working directory and then each further argument, every one followed by a
// null byte, to the record file, exactly as the bytes arrived. The record appears at once
// and whole (written beside it, then renamed), so a waiting test never reads half of it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string record = argv[1];
  const std::string partial = record + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << std::filesystem::current_path().native() << '\0';
    for (int i = 2; i < argc; ++i) out << argv[i] << '\0';
    if (!out.flush()) return 1;
  }
  return std::rename(partial.c_str(), record.c_str()) == 0 ? 0 : 1;
}
