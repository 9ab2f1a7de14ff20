#pragma once
// The program's functions callable by name, registered at start-up (one line per operation).
namespace kirav::app {

void registerByNameFunctions();

}  // namespace kirav::app
