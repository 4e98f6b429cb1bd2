// Numbered pictures decoded from PNG with libpng, scaled smoothly, drawn onto sprites by handle.
#include "platform/screen/image.h"

#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/core/file.h"
#include "platform/screen/screen_state.h"

using screen_pixels::Pixels;

namespace {

// A picture and its handle; gImageByHandle maps that handle back to the picture's number.
struct Image {
  uint32_t handle = 0;
  Pixels pic;
};

std::map<int, Image> gImages;
std::unordered_map<uint32_t, int> gImageByHandle;
int gNextImage = screen_state::kFirstChosenNumber;

// Puts the picture under a number from PickNumber (0 when none can be had), first freeing any
// picture that held that number so its old handle leaves gImageByHandle; gives the number when
// asked is -1, else 1.
int Store(int asked, Pixels&& pic) {
  int n = screen_state::PickNumber(gImages, asked, gNextImage);
  if (n < 0) return 0;
  FreeImageSlot(n);
  Image& im = gImages[n];
  im.handle = screen_state::NewHandle();
  im.pic = std::move(pic);
  gImageByHandle[im.handle] = n;
  return asked == -1 ? n : 1;
}

Image* Find(int image) {
  auto it = gImages.find(image);
  return it == gImages.end() ? nullptr : &it->second;
}

}  // namespace

namespace screen_state {
// Goes from handle to number to picture: null when the handle is unknown or its number holds no
// picture.
const Pixels* FindImageByHandle(uint32_t handle) {
  auto it = gImageByHandle.find(handle);
  if (it == gImageByHandle.end()) return nullptr;
  Image* im = Find(it->second);
  return im ? &im->pic : nullptr;
}
}  // namespace screen_state

void EnablePngDecoder() {}

int LoadImageFromMemory(int image, const void* data, int size) {
  if (!data || size <= 0) return 0;
  Pixels pic;
  bool hasAlpha = false;
  // DecodePicture takes the finished result of a decode ahead of exactly these bytes, when there
  // is one.
  if (!screen_state::DecodePicture(data, size_t(size), pic, hasAlpha)) return 0;
  return Store(image, std::move(pic));
}

int LoadImageFromMemorySized(int image, const void* data, int size) {
  return LoadImageFromMemory(image, data, size);
}

int LoadImageFromFile(int image, const std::string& path) {
  // A picture file larger than any picture the service accepts is refused before it is read.
  std::string bytes;
  // A failed read or an empty file gives 0 before any decoding.
  if (!ReadRegularFile(path, bytes, size_t(screen_pixels::kMaxArea) * 4 + (1 << 20)) || bytes.empty()) return 0;
  return LoadImageFromMemory(image, bytes.data(), int(bytes.size()));
}

int GetImageWidth(int image) {
  Image* im = Find(image);
  return im ? im->pic.width : 0;
}

int GetImageHeight(int image) {
  Image* im = Find(image);
  return im ? im->pic.height : 0;
}

int ResizeImageTo(int image, int width, int height, int mode) {
  Image* im = Find(image);
  if (!im || !screen_pixels::SizeAcceptable(width, height)) return 0;
  Pixels out;
  // The picture keeps its number and handle; only its pixels are replaced by the scaled ones, so
  // draws by handle show the new size.
  screen_pixels::Resample(im->pic, width, height, true, out);
  im->pic = std::move(out);
  return 1;
}

void FreeImageSlot(int image) {
  // -1 empties both maps at once, keeping them in step.
  if (image == -1) {
    gImages.clear();
    gImageByHandle.clear();
    return;
  }
  auto it = gImages.find(image);
  // An unknown number is left alone.
  if (it == gImages.end()) return;
  gImageByHandle.erase(it->second.handle);
  gImages.erase(it);
}

int IsImageSlot(int image) { return Find(image) ? 1 : 0; }

int GetImageHandle(int image) {
  Image* im = Find(image);
  return im ? int(im->handle) : 0;
}
