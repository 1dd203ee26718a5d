#include "common/config_block.h"

int main() {
  return agendo::ProgramConfigBlock().IdString.length == 11 ? 0 : 2;
}
