// Line-by-line reading of a text resource.
#include "src/race/line_reader.h"

namespace game {

// Cuts the next line out of the text and steps past its newline, so text ending in a newline
// yields no extra empty line.
std::optional<std::string> LineReader::ReadLine() {
  if (position_ >= text_.size()) return std::nullopt;
  std::size_t end = text_.find('\n', position_);
  if (end == std::string::npos) end = text_.size();
  std::string line = text_.substr(position_, end - position_);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  position_ = end + 1;
  return line;
}

}  // namespace game
