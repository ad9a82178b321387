// The game's data files (tracks and other JSON), carried inside the executable.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace content {

struct EmbeddedFile {
  std::string_view path;  // relative to content/, e.g. "tracks/data/harbour_oval.json"
  std::string_view text;
};

const std::vector<EmbeddedFile>& EmbeddedFiles();

// The file at `path`, or nothing.
inline std::optional<std::string_view> FindEmbeddedFile(std::string_view path) {
  for (const EmbeddedFile& f : EmbeddedFiles())
    if (f.path == path) return f.text;
  return std::nullopt;
}

}  // namespace content
