// lumivex-zip: writes a ZIP archive (deflate) of the given files at its top level, each under
// its base name, in the order given.
//
//   lumivex-zip OUTPUT.zip FILE...
//
// Every entry gets the same fixed time stamp, owner and mode, so equal files give an equal
// archive.
#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// 2024-01-01 12:00:00 UTC; noon keeps the DOS date the same in every time zone the ZIP
// writer's local-time conversion might use.
constexpr time_t kStamp = 1704110400;

bool ReadFile(const std::string& path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lumivex-zip OUTPUT.zip FILE...\n");
    return 1;
  }
  setenv("TZ", "UTC", 1);
  tzset();
  const std::string output = argv[1];
  const std::string temp = output + ".part";
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_set_options(a, "zip:compression=deflate");
  if (archive_write_open_filename(a, temp.c_str()) != ARCHIVE_OK) {
    std::fprintf(stderr, "lumivex-zip: %s\n", archive_error_string(a));
    archive_write_free(a);
    return 1;
  }
  bool ok = true;
  for (int i = 2; i < argc && ok; ++i) {
    std::vector<char> bytes;
    if (!ReadFile(argv[i], bytes)) {
      std::fprintf(stderr, "lumivex-zip: cannot read %s\n", argv[i]);
      ok = false;
      break;
    }
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, BaseName(argv[i]).c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_mtime(e, kStamp, 0);
    archive_entry_set_uid(e, 0);
    archive_entry_set_gid(e, 0);
    if (archive_write_header(a, e) != ARCHIVE_OK ||
        (bytes.size() > 0 &&
         archive_write_data(a, bytes.data(), bytes.size()) != static_cast<la_ssize_t>(bytes.size()))) {
      std::fprintf(stderr, "lumivex-zip: %s\n", archive_error_string(a));
      ok = false;
    }
    archive_entry_free(e);
  }
  if (archive_write_close(a) != ARCHIVE_OK) ok = false;
  archive_write_free(a);
  // Written beside the target and renamed, so a failed run never leaves half an archive.
  if (!ok || std::rename(temp.c_str(), output.c_str()) != 0) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "lumivex-zip: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
