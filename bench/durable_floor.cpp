// The floor of a run that must make its yearly files last: the least a run can do to read its
// inputs and leave its outputs as the program leaves them. Reads each input whole in 1 MiB
// blocks, then writes each output, in order, with as many bytes as the run wrote there: a
// yearly file through the program's own DurableFile (temporary file, forced to the disk, put in
// place, directory forced), the log written plainly. Nothing is formatted.
//
//   tarnex_durable_floor < plan
//   plan lines:  read PATH  |  durable BYTES PATH  |  plain BYTES PATH
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "host/host.h"
#include "records/out_file.h"
#include "records/durable_file.h"

namespace {

bool read_whole(const std::string& path, std::vector<char>& block) {
  int fd = -1;
  if (host::open_read(path, fd) != 0) return false;
  std::size_t got = 0;
  int err = 0;
  while ((err = host::read(fd, block.data(), block.size(), got)) == 0 && got > 0) {
  }
  host::close(fd);
  return err == 0;
}

// bytes of the block's content into out, record-sized piece by piece as the run writes them
// (the file's buffer is written out whenever it fills).
void put_bytes(rec::OutFile& out, std::size_t bytes, const std::vector<char>& block) {
  constexpr std::size_t kPiece = 4096;
  while (bytes > 0) {
    const std::size_t n = bytes < kPiece ? bytes : kPiece;
    out.buffer().append(block.data(), n);
    out.written();
    bytes -= n;
  }
}

}  // namespace

int main() {
  std::vector<char> block(1 << 20);
  std::string what, path;
  std::size_t bytes = 0;
  try {
    while (std::cin >> what) {
      if (what == "read") {
        std::cin >> std::ws;
        std::getline(std::cin, path);
        if (!read_whole(path, block)) throw rec::Failure("cannot read " + path);
        continue;
      }
      std::cin >> bytes >> std::ws;
      std::getline(std::cin, path);
      if (what == "durable") {
        DurableFile file;
        if (file.open(path) != 0) throw rec::Failure("cannot open " + path);
        put_bytes(file.out(), bytes, block);
        file.commit();
      } else {
        int fd = -1;
        if (host::open_write(path, fd) != 0) throw rec::Failure("cannot open " + path);
        rec::OutFile out;
        out.attach(fd, path, true);
        put_bytes(out, bytes, block);
        out.close();
      }
    }
  } catch (const rec::Failure& e) {
    std::fprintf(stderr, "tarnex_durable_floor: %s\n", e.what());
    return 1;
  }
  return 0;
}
