#include <gtest/gtest.h>

#include <cstdint>

#include "text/entry_kinds.h"

namespace {

TEST(EntryKinds, TargetAndLink) {
  struct Case {
    EntryTarget target;
    bool link;
    EntryKind kind;
  };
  const Case cases[] = {
      {EntryTarget::file, false, EntryKind::file},
      {EntryTarget::file, true, EntryKind::fileLink},
      {EntryTarget::directory, false, EntryKind::directory},
      {EntryTarget::directory, true, EntryKind::directoryLink},
      {EntryTarget::other, false, EntryKind::other},
      {EntryTarget::other, true, EntryKind::other},
  };
  for (const Case& test : cases)
    EXPECT_EQ(entryKindOf(test.target, test.link), test.kind)
        << static_cast<int>(test.target) << " link " << test.link;
}

// The attributes of a Windows search's entries, as the system gives them
// for files, folders, links, junctions and devices.
TEST(EntryKinds, FromWindowsAttributes) {
  constexpr uint32_t readOnly = 0x1, hidden = 0x2, archive = 0x20,
                     normal = 0x80, offline = 0x1000, directory = 0x10,
                     device = 0x40, reparse = 0x400;
  constexpr uint32_t symlink = 0xA000000C, junction = 0xA0000003,
                     cloud = 0x9000001A, dedup = 0x80000013;
  struct Case {
    uint32_t attributes;
    uint32_t tag;
    EntryKind kind;
  };
  const Case cases[] = {
      {archive, 0, EntryKind::file},
      {normal, 0, EntryKind::file},
      {0, 0, EntryKind::file},
      {readOnly | hidden | archive, 0, EntryKind::file},
      {directory, 0, EntryKind::directory},
      {directory | hidden, 0, EntryKind::directory},
      {device, 0, EntryKind::other},
      {archive | reparse, symlink, EntryKind::fileLink},
      {directory | reparse, symlink, EntryKind::directoryLink},
      {directory | reparse, junction, EntryKind::directoryLink},
      // Other reparse points are what their attributes say.
      {archive | reparse | offline, cloud, EntryKind::file},
      {directory | reparse, cloud, EntryKind::directory},
      {archive | reparse, dedup, EntryKind::file},
      // A tag counts only with the reparse attribute: the field is
      // reserved otherwise.
      {archive, symlink, EntryKind::file},
      {directory, junction, EntryKind::directory},
      // A link to a device is still no file.
      {device | reparse, symlink, EntryKind::other},
  };
  for (const Case& test : cases)
    EXPECT_EQ(entryKindOfWindowsAttributes(test.attributes, test.tag),
              test.kind)
        << std::hex << test.attributes << " " << test.tag;
}

}  // namespace
