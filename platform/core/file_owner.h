// The rights a run as root works with in a place another user controls: that user's, on the calling thread.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace file_owner {

// Whose rights the file operations at a place run with. A run that is not root always works with its
// own; so does root in a place only root can change.
struct PlaceUser {
  bool other = false;  // another user's rights
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

// For a run as root: the owner of the first entry on the way to path (folders and links, from "/",
// links followed) that is not root's; everything below it that user can change. A folder of root's
// that others may write to without the sticky bit gives the rights of no one (the overflow user,
// 65534). Entries past the first missing one are not looked at: whoever makes them is the user found
// so far.
PlaceUser UserOfPlace(const std::string& path);

// Records that everything under prefix (a folder path ending in "/") is worked with user's rights,
// whatever its path walks through: the temporary folders, which are known by their handle.
// ForgetPlaceUser drops the record once the folder is gone.
void SetPlaceUser(const std::string& prefix, const PlaceUser& user);
void ForgetPlaceUser(const std::string& prefix);

// While it lives, the calling thread's file-system identity (fsuid, fsgid and groups) is user's, so
// the kernel allows exactly what that user could do and what is made is that user's. Scopes nest: an
// inner one keeps the outer one's identity. errno survives the switch back.
class ActAs {
 public:
  explicit ActAs(const PlaceUser& user);
  ~ActAs();
  ActAs(const ActAs&) = delete;
  ActAs& operator=(const ActAs&) = delete;

 private:
  bool switched_ = false;
  uid_t oldUid_ = 0;
  gid_t oldGid_ = 0;
  std::vector<gid_t> oldGroups_;
};

// ActAs(UserOfPlace(path)) in one: the scope for an operation on path.
class ActAtPlace {
 public:
  explicit ActAtPlace(const std::string& path);

 private:
  ActAs as_;
};

// The identity the calling thread works with now: its fsuid (which ActAs sets, else the effective uid).
uid_t ActingUid();

}  // namespace file_owner
