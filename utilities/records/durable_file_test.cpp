#include "records/durable_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"
#include "support/e2e.h"
#include "support/platform.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <sddl.h>
#endif

namespace fs = std::filesystem;

namespace {

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Syncs fail while the object lives, even when a test ends early.
struct FailingSyncs {
  explicit FailingSyncs(int err) { host::make_syncs_fail(err); }
  ~FailingSyncs() { host::make_syncs_fail(0); }
};

void write_year(DurableFile& file, const std::string& text) {
  file.out().buffer() += text;
  file.out().written();
}

// A sync that fails is a failed write: the file is not put in place, the earlier run's file
// stays as it was (or there stays none) and no temporary file is left. The same commit with
// syncs working replaces it, so the failure comes from the sync alone.
TEST(DurableFile, FailedSyncKeepsTheEarlierFile) {
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "earlier file" : "no earlier file");
    e2e::TempDir dir;
    const fs::path target = dir.path / "20040101_rel.tb0";
    if (earlier) e2e::write_file(target, "earlier run\n");
    const std::set<std::string> before = names_in(dir.path);
    {
      DurableFile file;
      ASSERT_EQ(file.open(target.string()), 0);
      write_year(file, "this run\n");
      FailingSyncs failing(EIO);
      try {
        file.commit();
        ADD_FAILURE() << "commit succeeded";
      } catch (const rec::Failure& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + target.string() + ": " + std::strerror(EIO));
      }
    }
    EXPECT_EQ(names_in(dir.path), before);
    if (earlier) {
      EXPECT_EQ(e2e::read_file(target), "earlier run\n");
    }

    DurableFile file;
    ASSERT_EQ(file.open(target.string()), 0);
    write_year(file, "this run\n");
    file.commit();
    EXPECT_EQ(e2e::read_file(target), "this run\n");
    EXPECT_EQ(names_in(dir.path), std::set<std::string>{"20040101_rel.tb0"});
  }
}

// Files committed with their directory's sync left for later are in place at once; the later
// sync forces each directory once and, when it fails, names the last file put in place in that
// directory, whose change of name may not have reached the disk.
TEST(DurableFile, DirectorySyncLeftForLaterNamesTheLastFile) {
  e2e::TempDir dir;
  fs::create_directory(dir.path / "resrl");
  fs::create_directory(dir.path / "level");
  const std::string names[] = {"resrl/19710101_rel.tb0", "level/19710101_ill.pt2", "resrl/19720101_rel.tb0"};
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "failing syncs" : "working syncs");
    DirectoryChanges changes;
    for (const std::string& name : names) {
      DurableFile file;
      ASSERT_EQ(file.open((dir.path / name).string()), 0);
      write_year(file, name + "\n");
      file.commit(&changes);
      EXPECT_EQ(e2e::read_file(dir.path / name), name + "\n");
    }
    FailingSyncs syncs(failing ? EIO : 0);
    try {
      changes.sync();
      EXPECT_FALSE(failing);
    } catch (const rec::Failure& e) {
      EXPECT_TRUE(failing);
      EXPECT_EQ(std::string(e.what()), "cannot write the directory entry of " + (dir.path / names[2]).string() + ": " +
                                           std::strerror(EIO) +
                                           "; the file is in place but may not outlast a crash of the system");
    }
  }
}

// Finished files wait under their temporary names, closed, with the earlier files in place;
// each goes in place when asked, and one never put in place leaves nothing behind.
TEST(DurableFile, FinishedFilesGoInPlaceWhenAsked) {
  e2e::TempDir dir;
  const fs::path kept = dir.path / "05AA008_Daily_Flow_ts.csv";
  const fs::path dropped = dir.path / "08MF005_Daily_Flow_ts.csv";
  e2e::write_file(kept, "earlier\n");
  e2e::write_file(dropped, "earlier\n");
  {
    std::vector<FinishedFile> done;
    for (const fs::path& p : {kept, dropped}) {
      DurableFile file;
      ASSERT_EQ(file.open(p.string()), 0);
      write_year(file, "this run\n");
      done.push_back(file.finish());
    }
    EXPECT_EQ(names_in(dir.path).size(), 4u);
    EXPECT_EQ(e2e::read_file(kept), "earlier\n");
    EXPECT_EQ(done[0].shown(), kept.string());
    done[0].put_in_place();
    EXPECT_EQ(e2e::read_file(kept), "this run\n");
  }
  EXPECT_EQ(e2e::read_file(dropped), "earlier\n");
  EXPECT_EQ(names_in(dir.path), (std::set<std::string>{kept.filename().string(), dropped.filename().string()}));
}

// Temporary files carry the machine's name, so that machines sharing a folder tell theirs
// apart: as it is when short and plain, else a hash of it that only that name gives.
TEST(DurableFile, MachineTagIsTheNameOrItsHash) {
  struct Case {
    std::string name;
    std::string tag;  // empty: a hash
  };
  const Case cases[] = {
      {"lab-pc-07", "lab-pc-07"},
      {"LAB7", "LAB7"},
      {"a2345678901234567890", "a2345678901234567890"},
      {"a23456789012345678901", ""},
      {"lab7.example.org", ""},
      {"H\u00e9l\u00e8ne-PC", ""},
      {"lab_7", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string tag = machine_tag(c.name);
    if (!c.tag.empty()) {
      EXPECT_EQ(tag, c.tag) << c.name;
      continue;
    }
    EXPECT_EQ(tag.size(), 9u) << c.name;
    EXPECT_EQ(tag[0], 'h') << c.name;
    EXPECT_EQ(tag.find_first_not_of("0123456789abcdef", 1), std::string::npos) << c.name;
  }
  EXPECT_NE(machine_tag("workstation-of-the-lab-1"), machine_tag("workstation-of-the-lab-2"));
  EXPECT_EQ(machine_tag("lab7.example.org"), machine_tag("lab7.example.org"));
}

// On Windows a virus scanner or an indexer may hold the new file open for a moment as it is
// closed; one that holds it past the wait is named, not the earlier file, which is kept.
TEST(DurableFile, NewFileHeldOpenElsewhereIsNamed) {
#ifndef _WIN32
  GTEST_SKIP() << "a POSIX host renames files that another program holds open";
#else
  e2e::TempDir dir;
  const fs::path target = dir.path / "20040101_rel.tb0";
  e2e::write_file(target, "earlier run\n");
  DurableFile file;
  ASSERT_EQ(file.open(target.string()), 0);
  write_year(file, "this run\n");
  FinishedFile done = file.finish();
  std::string temp;
  for (const std::string& name : names_in(dir.path))
    if (name != target.filename().string()) temp = name;
  ASSERT_EQ(temp, "20040101_rel.tb0.~tarnex-" + machine_tag(host::machine_name()) + "-" +
                      std::to_string(host::process_id()) + ".tmp");
  try {
    e2e::HeldOpen held(dir.path / temp);
    done.put_in_place();
    ADD_FAILURE() << "put in place";
  } catch (const rec::Failure& e) {
    EXPECT_EQ(std::string(e.what()), "cannot replace " + target.string() +
                                         ": another program (a virus scanner, an indexer) holds its new version " +
                                         (dir.path / temp).string() +
                                         " open; the earlier file is kept (run again; should it recur, leave this "
                                         "folder out of that program's scans)");
  }
  EXPECT_EQ(e2e::read_file(target), "earlier run\n");
#endif
}

// The new file takes the place of the earlier one with what that one allowed: a yearly file that
// only its owner may write and its group read stays so (on Windows, its attributes and its
// security descriptor stay).
TEST(DurableFile, ReplaceKeepsWhatTheEarlierFileAllowed) {
  e2e::TempDir dir;
  const fs::path target = dir.path / "20040101_rel.tb0";
  e2e::write_file(target, "earlier run\n");
#ifdef _WIN32
  constexpr DWORD kShown = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), kShown));
  // As the file system keeps them (Wine keeps hidden, not "not indexed").
  const DWORD shown = GetFileAttributesW(target.c_str()) & kShown;
  ASSERT_NE(shown & FILE_ATTRIBUTE_HIDDEN, 0u);
  // Everyone may do anything, the users read it too, and nothing is inherited from the folder.
  const wchar_t* kDacl = L"D:P(A;;FA;;;WD)(A;;FR;;;BU)";
  const auto dacl_of = [](const fs::path& p) {
    DWORD size = 0;
    GetFileSecurityW(p.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::string sd(size, '\0');
    if (size == 0 || !GetFileSecurityW(p.c_str(), DACL_SECURITY_INFORMATION, sd.data(), size, &size)) return std::wstring();
    LPWSTR text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(sd.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &text, nullptr))
      return std::wstring();
    std::wstring shown(text);
    LocalFree(text);
    return shown;
  };
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(kDacl, SDDL_REVISION_1, &wanted, nullptr));
  const bool kept_here = SetFileSecurityW(target.c_str(), DACL_SECURITY_INFORMATION, wanted);
  LocalFree(wanted);
  const std::wstring before = dacl_of(target);
#else
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  DurableFile file;
  ASSERT_EQ(file.open(target.string()), 0);
  write_year(file, "this run\n");
  file.commit();
  EXPECT_EQ(e2e::read_file(target), "this run\n");
  EXPECT_EQ(names_in(dir.path), std::set<std::string>{"20040101_rel.tb0"});
#ifdef _WIN32
  EXPECT_EQ(GetFileAttributesW(target.c_str()) & kShown, shown);
  if (!kept_here || before.empty()) GTEST_SKIP() << "this file system keeps no security descriptor";
  EXPECT_EQ(dacl_of(target), before);
#else
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

// Through a symbolic link (a table kept once for several set-ups), the file it names is
// replaced, its temporary file made beside it, and the link stays a link; a link to a file not
// there yet makes it.
TEST(DurableFile, ASymbolicLinkIsFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows lets only administrators or developer mode make symbolic links";
#else
  e2e::TempDir dir;
  fs::create_directories(dir.path / "shared");
  fs::create_directories(dir.path / "setup");
  e2e::write_file(dir.path / "shared" / "lake_rules.csv", "the team's table\n");
  fs::create_symlink("../shared/lake_rules.csv", dir.path / "setup" / "lake_rules.csv");
  fs::create_symlink(dir.path / "shared" / "new.csv", dir.path / "setup" / "new.csv");
  for (const char* name : {"lake_rules.csv", "new.csv"}) {
    SCOPED_TRACE(name);
    DurableFile file;
    ASSERT_EQ(file.open((dir.path / "setup" / name).string()), 0);
    write_year(file, "with a new row\n");
    file.commit();
    EXPECT_TRUE(fs::is_symlink(dir.path / "setup" / name));
    EXPECT_EQ(e2e::read_file(dir.path / "shared" / name), "with a new row\n");
  }
  EXPECT_EQ(names_in(dir.path / "shared"), (std::set<std::string>{"lake_rules.csv", "new.csv"}));
  EXPECT_EQ(names_in(dir.path / "setup"), (std::set<std::string>{"lake_rules.csv", "new.csv"}));
#endif
}

}  // namespace
