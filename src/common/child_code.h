#pragma once
// The child code: a new random UUID in its 36-character text form (no braces), made for a new
// card and by the test-data generator.
#include <string>

namespace kirav::common {

std::string newChildCode();

}  // namespace kirav::common
