/*
 * Encodes an RGB image as a PNG in memory with libpng, then writes the bytes to a file. Encoding
 * comes first, so a picture that cannot be encoded never touches the path; an empty vector is the
 * sign of that failure.
 */
#include "host/shots/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace host {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// A vector needs no flushing, but with a null pointer here libpng would use its default, which
// takes the io pointer for a FILE.
void flushNothing(png_structp) {}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // libpng reports an error in the calls below by jumping back here. Such a jump runs no
  // destructors, so no object that needs one may be created after this point.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, &appendBytes, &flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    // Rows are packed at 3 bytes a pixel: at a width of 640, row 2 starts at byte 3840.
    png_write_row(png, image.rgb.data() + 3 * static_cast<std::size_t>(y * image.width));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool writePng(const std::string& path, const Image& image, int* error) {
  const auto failed = [error](int number) {
    if (error != nullptr) *error = number;
    return false;
  };
  const std::vector<std::uint8_t> bytes = encodePng(image);
  if (bytes.empty()) return failed(EINVAL);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return failed(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Saved at once, because fclose may overwrite errno.
  const int writeError = errno;
  // The data is only sure to be on disk once the file closes without an error.
  // What a failed write left (nothing, or the start of the picture) goes.
  const bool closed = std::fclose(file) == 0;
  const int closeError = errno;
  if (written && closed) return true;
  std::remove(path.c_str());
  return failed(written ? closeError : writeError);
}

}  // namespace host
