#include "common/config_block.h"

#include "common/config_block_values.h"

namespace agendo {
namespace {

// Constant-initialised and written nowhere in the program, but not const: the
// compiler must read the values from these bytes, which agenset may have
// rewritten in the file. `used` keeps the linker from dropping it.
[[gnu::used]] constinit ConfigBlock gProgramConfigBlock = detail::MakeShippedConfigBlock();

}  // namespace

ConfigBlock& ProgramConfigBlock() { return gProgramConfigBlock; }

}  // namespace agendo
