/*
 * Passes every argument after the program's own name to runNovelshelf under the fixed name
 * "novelshelf".
 */
#include <string>
#include <vector>

#include "app/Launch.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return runNovelshelf("novelshelf", arguments);
}
