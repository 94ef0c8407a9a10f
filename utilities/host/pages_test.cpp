#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/host.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A dense block is cut out of a longer mapping: every byte of it must be usable, up to the
// last, whatever its size against the 2 MB of a large page, and it must go back whole.
TEST(HostPages, DenseBlockOfAnySizeIsWritableToItsLastByte) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, 2 * kMiB - 1, 2 * kMiB, 2 * kMiB + 1, 5 * kMiB + 12}) {
    auto* p = static_cast<unsigned char*>(host::dense_pages(bytes));
    ASSERT_NE(p, nullptr) << bytes;
    std::memset(p, 0xA5, bytes);
    EXPECT_EQ(p[0], 0xA5) << bytes;
    EXPECT_EQ(p[bytes - 1], 0xA5) << bytes;
    host::release_dense_pages(p, bytes);
  }
  EXPECT_EQ(host::dense_pages(0), nullptr);
}

// Pages had ahead of their first write still read zero (-1 in the value array), inside and
// around the stretch asked for, and take what is written to them.
TEST(HostPages, PreparedPagesStayZeroUntilWritten) {
  const std::size_t bytes = 3 * kMiB;
  auto* p = static_cast<std::uint32_t*>(host::zeroed_pages(bytes));
  ASSERT_NE(p, nullptr);
  const std::size_t first = 1000, count = 70000;  // neither end on a page boundary
  host::prepare_pages(p + first, count * sizeof(std::uint32_t));
  std::size_t nonzero = 0;
  for (std::size_t k = 0; k < bytes / sizeof(std::uint32_t); ++k) nonzero += p[k] != 0;
  EXPECT_EQ(nonzero, 0u);
  for (std::size_t k = first; k < first + count; ++k) p[k] = static_cast<std::uint32_t>(k);
  EXPECT_EQ(p[first + count - 1], first + count - 1);
  EXPECT_EQ(p[first + count], 0u);
  host::prepare_pages(nullptr, 0);
  host::release_pages(p, bytes);
}

}  // namespace
