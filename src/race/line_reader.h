// Reads a text line by line, as the racer names resource is read: lines end at
// "\n" (a "\r" before it is dropped) and a last line without an end still counts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace game {

class LineReader {
 public:
  explicit LineReader(std::string text) : text_(std::move(text)) {}

  // The next line, or nothing once the text is used up.
  std::optional<std::string> ReadLine();

 private:
  std::string text_;
  std::size_t position_ = 0;
};

}  // namespace game
