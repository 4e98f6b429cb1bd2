// The uninstaller's pictures: file images in memory decoded by gdk-pixbuf's loaders (PNG, BMP, ICO).
#include "platform/gui/gui_image.h"

#include <cstdint>
#include <cstring>

#include "platform/gui/gui_state.h"

namespace gui {
using namespace detail;

// The loaders a file image may use. Anything else (SVG, TIFF, XPM, ...) is refused: the picture
// comes from an outside file, and only these three formats are expected there.
static bool IsAcceptedFormat(GdkPixbufLoader* loader) {
  GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
  if (!format) return false;
  gchar* name = gdk_pixbuf_format_get_name(format);
  bool ok = name && (!std::strcmp(name, "png") || !std::strcmp(name, "bmp") || !std::strcmp(name, "ico"));
  g_free(name);
  return ok;
}

// A PNG cut short still decodes in part; the whole chunk chain up to IEND must be there.
static bool IsCompletePng(const unsigned char* p, size_t size) {
  size_t at = 8;
  while (at + 12 <= size) {
    uint32_t length = (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | p[at + 3];
    if (length > size - at - 12) return false;
    if (!std::memcmp(p + at + 4, "IEND", 4)) return true;
    at += 12 + static_cast<size_t>(length);
  }
  return false;
}

static GdkPixbuf* Decode(const void* data, int size) {
  if (!data || size <= 0) return nullptr;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  const char* type = nullptr;
  if (size >= 8 && !std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8))
    type = "png";
  else if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
    type = "bmp";
  else if (size >= 4 && bytes[0] == 0 && bytes[1] == 0 && (bytes[2] == 1 || bytes[2] == 2) && bytes[3] == 0)
    type = "ico";
  if (!type) return nullptr;
  if (!std::strcmp(type, "png") && !IsCompletePng(bytes, static_cast<size_t>(size))) return nullptr;
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &error);
  if (!loader) {
    g_clear_error(&error);
    return nullptr;
  }
  GdkPixbuf* result = nullptr;
  bool wrote = gdk_pixbuf_loader_write(loader, bytes, static_cast<gsize>(size), &error);
  bool closed = gdk_pixbuf_loader_close(loader, wrote ? &error : nullptr);
  if (wrote && closed && IsAcceptedFormat(loader)) {
    result = gdk_pixbuf_loader_get_pixbuf(loader);
    if (result) g_object_ref(result);
  }
  g_clear_error(&error);
  g_object_unref(loader);
  return result;
}

int LoadImageFromMemory(int image, const void* data, int size) {
  const bool chosen = image == -1;
  if (chosen) image = ChooseNumber(Images(), kFirstChosenImageNumber);
  if (image < 0) return 0;
  FreeImageSlot(image);
  GdkPixbuf* pixbuf = Decode(data, size);
  if (!pixbuf) return 0;
  Images()[image] = pixbuf;
  return chosen ? image : 1;
}

int IsImageSlot(int image) { return FindImage(image) ? 1 : 0; }

int GetImageWidth(int image) {
  GdkPixbuf* p = FindImage(image);
  return p ? gdk_pixbuf_get_width(p) : 0;
}

int GetImageHeight(int image) {
  GdkPixbuf* p = FindImage(image);
  return p ? gdk_pixbuf_get_height(p) : 0;
}

void FreeImageSlot(int image) {
  auto it = Images().find(image);
  if (it == Images().end()) return;
  g_object_unref(it->second);
  Images().erase(it);
}

}  // namespace gui
