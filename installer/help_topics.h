// The help topics of the defaults form, compiled into agenset. Each field of
// the form names one of them by number.
#pragma once

#include <vector>

#include "console/help.h"

namespace agendo::installer {

const std::vector<console::HelpTopic>& HelpTopics();

}  // namespace agendo::installer
