// lumivex-pack: the build's data-pack tool (create, list and extract "1zlp" / "2zlp" packs).
//
//   lumivex-pack create [--level N] OUTPUT ENTRY...   ENTRY is PATH (named by its base name)
//                                                     or NAME=PATH (split at the first "=")
//   lumivex-pack list PACK                            name, EntrySize, StoredSize per line, tabs
//   lumivex-pack extract PACK NAME OUTPUT
//
// Errors go to stderr with exit status 1. A create that fails removes its half-written output, so
// a failed data build never leaves a pack that looks usable.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pack/pack.h"

namespace {

// Returns 1 so each caller can hand it straight back as the exit status.
int Usage() {
  std::fprintf(stderr,
               "usage: lumivex-pack create [--level N] OUTPUT ENTRY...\n"
               "       lumivex-pack list PACK\n"
               "       lumivex-pack extract PACK NAME OUTPUT\n"
               "ENTRY is a file path (the entry is named by its base name) or NAME=PATH.\n");
  return 1;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "lumivex-pack: %s\n", message.c_str());
  return 1;
}

// Accepts only a whole decimal number that fills the text and fits an int, so "9x", "" and
// "99999999999" all fail; on failure level keeps its old value.
bool ParseLevel(const char* text, int* level) {
  // strtol sets errno only on a range error, so it is cleared first so that a stale value is not
  // taken for one.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
  *level = static_cast<int>(v);
  return true;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Create(const std::vector<std::string>& args) {
  size_t i = 0;
  int level = 9;
  // The option is recognised only as the first argument after "create"; anywhere later, "--level"
  // is taken as the output or an entry.
  if (i < args.size() && args[i] == "--level") {
    if (i + 1 >= args.size() || !ParseLevel(args[i + 1].c_str(), &level)) return Fail("--level needs a whole number");
    i += 2;
  }
  // After the option, at least the output and one entry must remain; i never passes args.size()
  // here, so the subtraction cannot wrap.
  if (args.size() - i < 2) return Usage();
  const std::string output = args[i++];
  struct Entry {
    std::string name, path;
  };
  std::vector<Entry> entries;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    size_t eq = a.find('=');
    // The split is at the first "=", so "a=b=c.bin" names entry "a" with path "b=c.bin"; without
    // "=", "maps/one.bin" is named "one.bin".
    Entry e = eq == std::string::npos ? Entry{BaseName(a), a} : Entry{a.substr(0, eq), a.substr(eq + 1)};
    if (e.name.empty() || e.path.empty()) return Fail("entry without a name or a path: " + a);
    if (e.name.size() >= 32768) return Fail("entry name too long: " + e.name.substr(0, 40) + "...");
    entries.push_back(e);
  }
  // Every entry has been checked by now, so an argument error creates no file; 0 means the pack
  // could not be created.
  int pack = CreatePackFile(-1, output, level);
  if (!pack) return Fail("cannot create " + output);
  for (const Entry& e : entries) {
    if (!AddPackFileEntry(pack, e.path, e.name)) {
      // The pack is closed before its file is removed, so entries added before the failure go with
      // it.
      ClosePackFile(pack);
      std::remove(output.c_str());
      return Fail("cannot add " + e.path + " as " + e.name);
    }
  }
  ClosePackFile(pack);
  return 0;
}

int OpenForReading(const std::string& path) {
  EnableBlzPackFormat();
  return OpenPackFile(-1, path, BlzPackFormat);
}

int List(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  int pack = OpenForReading(args[0]);
  if (!pack) return Fail("cannot open " + args[0] + " as a data pack");
  ExaminePackEntries(pack);
  // One tab-separated line is printed per entry for as long as AdvancePackEntry returns true.
  while (AdvancePackEntry(pack)) {
    std::printf("%s\t%llu\t%llu\n", CurrentPackEntryName(pack).c_str(),
                static_cast<unsigned long long>(CurrentPackEntrySize(pack)),
                static_cast<unsigned long long>(CurrentPackEntryStoredSize(pack)));
  }
  ClosePackFile(pack);
  // stdout is buffered, so a failed write may only show at the flush; checking it keeps a
  // cut-short listing from exiting 0.
  if (std::fflush(stdout) != 0) return Fail("cannot write the listing");
  return 0;
}

int Extract(const std::vector<std::string>& args) {
  if (args.size() != 3) return Usage();
  int pack = OpenForReading(args[0]);
  if (!pack) return Fail("cannot open " + args[0] + " as a data pack");
  // An empty name is refused without a lookup, and the pack is closed before any error is
  // reported.
  int n = args[1].empty() ? -1 : ExtractPackEntryToFile(pack, args[2], args[1]);
  ClosePackFile(pack);
  if (n < 0) return Fail("cannot extract \"" + args[1] + "\" from " + args[0] + " to " + args[2]);
  return 0;
}

}  // namespace

// The first argument picks the command and the rest are passed to it unchanged; an unknown command
// prints the usage.
int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "create") return Create(args);
  if (command == "list") return List(args);
  if (command == "extract") return Extract(args);
  return Usage();
}
