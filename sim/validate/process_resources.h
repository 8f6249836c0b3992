// What the process holds of the system, counted to show that a module gives
// back what it took: open file descriptors and memory mappings. One file a
// platform.
#pragma once

namespace validate {

struct Resources {
  int descriptors = 0;
  int mappings = 0;
};

Resources CountResources();

}  // namespace validate
