// Linux lists both under /proc/self: a link a descriptor, a line a mapping.
#include <dirent.h>

#include <cstdio>

#include "validate/process_resources.h"

namespace validate {

Resources CountResources() {
  Resources resources;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(folder)) {
      if (entry->d_name[0] != '.') ++resources.descriptors;
    }
    closedir(folder);
    --resources.descriptors;  // the listing's own
  }
  if (std::FILE* maps = std::fopen("/proc/self/maps", "r")) {
    for (int character = 0; (character = std::fgetc(maps)) != EOF;) {
      if (character == '\n') ++resources.mappings;
    }
    std::fclose(maps);
  }
  return resources;
}

}  // namespace validate
