// Test helper standing in for another workstation: holds byte n of a file through a
// descriptor of its own, says "ready", and holds until its standard input closes.
//   kirav_lockholder byte FILE N
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/xbase/sysio.h"

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[1], "byte") != 0) {
    std::fprintf(stderr, "usage: kirav_lockholder byte FILE N\n");
    return 2;
  }
  int fd = kirav::sys::open(argv[2], O_RDWR);
  if (fd < 0 || kirav::sys::lockRange(fd, F_WRLCK, std::atoll(argv[3]), 1) != 0) {
    std::printf("busy\n");
    std::fflush(stdout);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  char buf[256];
  while (read(0, buf, sizeof buf) > 0) {
  }
  return 0;
}
