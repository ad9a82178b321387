// Screenshot requests and PNG files.
#include "engine/render/screen_capture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/log_file.h"

namespace engine {
namespace {

// Queues screenshot paths during a frame and moves images to and from PNG files through stb.
// CaptureScreenshot only records a path; RenderSystem::EndFrame later takes the queue, reads the
// screen once and calls SavePng for each path.
struct State {
  std::vector<std::filesystem::path> requests;
  std::filesystem::path directory;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

std::uint32_t PixelBuffer::PixelRGBA(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  // In an image 4 pixels wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. Red ends up in the top
  // byte, so opaque red reads 0xFF0000FF.
  const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
  return (std::uint32_t(rgba[i]) << 24) | (std::uint32_t(rgba[i + 1]) << 16) |
         (std::uint32_t(rgba[i + 2]) << 8) | std::uint32_t(rgba[i + 3]);
}

void ScreenCapture::CaptureScreenshot(const std::filesystem::path& path) { S().requests.push_back(path); }

void ScreenCapture::SetDirectory(const std::filesystem::path& directory) { S().directory = directory; }

std::filesystem::path ScreenCapture::directory() {
  return S().directory.empty() ? LogFile::DefaultDirectory() / "screenshots" : S().directory;
}

std::vector<std::filesystem::path> ScreenCapture::TakeRequests() {
  std::vector<std::filesystem::path> out;
  // The swap empties the queue, so a request is handed out once.
  out.swap(S().requests);
  return out;
}

bool ScreenCapture::SavePng(const PixelBuffer& image, const std::filesystem::path& path) {
  std::error_code ec;
  // The error code keeps this from throwing; if the folder is still missing, the write below fails
  // and is logged.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (image.width <= 0 || image.height <= 0 ||
      !stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    Log::Error("The screenshot could not be written to " + path.string());
    return false;
  }
  return true;
}

PixelBuffer ScreenCapture::LoadPng(const std::filesystem::path& path) {
  PixelBuffer img;
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the file holds, matching PixelBuffer's layout.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return img;
  img.width = w;
  img.height = h;
  img.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return img;
}

}  // namespace engine
