// Screenshots: the finished frame (3D and interface) saved as a PNG file at
// the end of the frame. F12 saves one into the screenshot folder while playing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct PixelBuffer {
  int width = 0;
  int height = 0;
  // RGBA, 4 bytes a pixel, rows from the top.
  std::vector<std::uint8_t> rgba;
  // Pixel at (x, y) from the top-left; {0,0,0,0} outside.
  std::uint32_t PixelRGBA(int x, int y) const;
};

class ScreenCapture {
 public:
  // Saves the current frame to `path` (PNG) once it is drawn. Missing folders
  // are created. The result is logged ("Screenshot saved to ...").
  static void CaptureScreenshot(const std::filesystem::path& path);
  // Where F12 saves (gridrush-<date>-<time>.png files). Default: the
  // screenshots folder under the log folder.
  static void SetDirectory(const std::filesystem::path& directory);
  static std::filesystem::path directory();
  // Writes an image as PNG; false (with a log line) on failure.
  static bool SavePng(const PixelBuffer& image, const std::filesystem::path& path);
  // Reads a PNG (tests compare screenshots); an empty image on failure.
  static PixelBuffer LoadPng(const std::filesystem::path& path);
  // The frame drawn so far (read back from the screen's buffer); empty
  // without a renderer. Call after drawing and before the frame is shown.
  static PixelBuffer ReadScreen();
  // Requests not yet taken, for the renderer.
  static std::vector<std::filesystem::path> TakeRequests();
};

}  // namespace engine
