#include "records/file_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "host/host.h"
#include "support/e2e.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A lock is held until released, and a second taker is refused after its wait with who holds
// it; a lock file of this machine whose process has ended is taken over; another machine's, or
// one that names no process, is left to a person.
TEST(FileLock, HeldLeftOverAndOthers) {
  e2e::TempDir dir;
  const std::string table = (dir.path / "lake_rules.csv").string(), lock = table + ".lock";
  const std::string machine = host::machine_name();
  ASSERT_FALSE(machine.empty());

  {
    FileLock first, second;
    LockHolder holder;
    ASSERT_EQ(first.take(table, 0ms, holder), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(second.take(table, 200ms, holder), EBUSY);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_EQ(holder.lock, lock);
    EXPECT_TRUE(holder.named);
    EXPECT_EQ(holder.process, host::process_id());
    EXPECT_EQ(holder.machine, machine);
    first.release();
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_EQ(second.take(table, 0ms, holder), 0);
  }
  EXPECT_FALSE(fs::exists(lock));

  // A process id above any system's largest: a process that has ended, whose id no other
  // process has taken since (Wine gives an ended process's id to the next at once).
  const long ended = 2147483645;
  struct Case {
    std::string text;
    bool taken;
    bool named;
  };
  const Case cases[] = {
      {std::to_string(ended) + " " + machine + "\n", true, true},
      {std::to_string(ended) + " " + machine + "\r\n", true, true},
      {std::to_string(ended) + " another-machine\n", false, true},
      // This process's id, in a file nobody holds: an earlier process of that id, ended.
      {std::to_string(host::process_id()) + " " + machine + "\n", true, true},
      {"", false, false},
      {"made by hand\n", false, false},
      {"0 " + machine + "\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    e2e::write_file(lock, c.text);
    FileLock taker;
    LockHolder holder;
    EXPECT_EQ(taker.take(table, 0ms, holder), c.taken ? 0 : EBUSY);
    if (!c.taken) {
      EXPECT_EQ(e2e::read_file(lock), c.text);
      EXPECT_EQ(holder.named, c.named);
      fs::remove(lock);
    }
  }
  EXPECT_FALSE(fs::exists(lock));
}

}  // namespace
