// Kept apart from the program's block so that a program that never asks for
// the shipped values carries the block's bytes only once.
#include "common/config_block.h"
#include "common/config_block_values.h"

namespace agendo {

ConfigBlock ShippedConfigBlock() { return detail::MakeShippedConfigBlock(); }

}  // namespace agendo
