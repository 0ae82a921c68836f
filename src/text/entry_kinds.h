// What a directory entry is, from what the file system tells of it: the
// rule both platforms' listings follow, over the answers they pass in.
#ifndef PIXDIM_TEXT_ENTRY_KINDS_H_
#define PIXDIM_TEXT_ENTRY_KINDS_H_

#include <cstdint>

// What a directory entry is, as the listing tells without opening it.
enum class EntryKind : uint8_t {
  file,           // an ordinary file
  directory,      // a directory that is no link
  fileLink,       // a symbolic link to an ordinary file
  directoryLink,  // a symbolic link (or a junction) to a directory
  other,          // a device, a FIFO, a socket, a link to nothing
};

// What an entry, or the entry a link points at, is: the answer of the
// file system (a mode on POSIX, attributes on Windows).
enum class EntryTarget : uint8_t { file, directory, other };

// The kind of an entry that leads to `target`, through a link or not.
// Only a file or a directory takes the link into account: a link to
// anything else, or to nothing, is `other`.
inline EntryKind entryKindOf(EntryTarget target, bool link) {
  switch (target) {
    case EntryTarget::file:
      return link ? EntryKind::fileLink : EntryKind::file;
    case EntryTarget::directory:
      return link ? EntryKind::directoryLink : EntryKind::directory;
    default:
      return EntryKind::other;
  }
}

// The Windows attribute bits and reparse tags that tell an entry's kind.
constexpr uint32_t windowsAttributeDirectory = 0x10;
constexpr uint32_t windowsAttributeDevice = 0x40;
constexpr uint32_t windowsAttributeReparsePoint = 0x400;
constexpr uint32_t windowsReparseTagSymlink = 0xA000000C;
constexpr uint32_t windowsReparseTagMountPoint = 0xA0000003;

// The kind of an entry of a Windows directory search, from its attributes
// and its reparse tag (read only where the attributes mark a reparse
// point): a symbolic link or a junction is a link, any other reparse
// point (a file kept in the cloud, a deduplicated one) is what its
// attributes say; a directory is a directory, a device is `other`, and
// everything else is a file.
inline EntryKind entryKindOfWindowsAttributes(uint32_t attributes,
                                              uint32_t reparseTag) {
  bool link = (attributes & windowsAttributeReparsePoint) != 0 &&
              (reparseTag == windowsReparseTagSymlink ||
               reparseTag == windowsReparseTagMountPoint);
  EntryTarget target = (attributes & windowsAttributeDirectory) != 0
                           ? EntryTarget::directory
                       : (attributes & windowsAttributeDevice) != 0
                           ? EntryTarget::other
                           : EntryTarget::file;
  return entryKindOf(target, link);
}

#endif  // PIXDIM_TEXT_ENTRY_KINDS_H_
