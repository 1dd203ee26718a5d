// Results of the Paradox reader: the system's one status value (a code and
// a message that says where: file, block, record, field).
#pragma once

#include "common/status.h"

namespace agendo::paradox {

using agendo::ErrorCode;
using agendo::Status;

}  // namespace agendo::paradox
