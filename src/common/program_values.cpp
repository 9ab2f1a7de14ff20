/*
 * There is one ProgramValues per process, made on the first call to programValues().
 */
#include "common/program_values.h"

namespace kirav {

ProgramValues& programValues() {
  static ProgramValues values;
  return values;
}

}  // namespace kirav
