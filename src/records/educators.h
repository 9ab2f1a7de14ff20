#pragma once
// The educator assignment: the two educators of one service type and group written into
// every card of that group that the register's work area shows, in one step.
//
// Promises beyond the plain update: type and group are compared as whole trimmed texts (group
// "1" is not groups "10" to "19"); no card is written without its record lock, and cards whose
// lock another workstation held are counted and reported, never passed over in silence; a
// failed write ends the update with an error box and no "IZMENJENO".
#include <QString>
#include <functional>

#include "platform/xbase/workarea.h"

namespace kirav::records {

struct EducatorUpdate {
  int written = 0;
  int refused = 0;  // matching cards whose lock another workstation held
};

// Writes VASP_1 and VASP_2 into every card of `area` (its order, its filter) whose trimmed
// VRSTA is `code` and whose trimmed GRUPA is the trimmed `group`. Cards this area has locked
// already are written under that lock; every other card is locked for its write only.
EducatorUpdate assignEducators(xbase::WorkArea& area, char code, const QString& group,
                               const QString& vasp1, const QString& vasp2);

// The steps after the form's "OK": checks the entries ("Moraju se upisati vrsta i grupa"),
// updates under the busy indicator, puts the area on its first record, has the register's
// browse redisplay its rows, lets them stand 0.3 s under the indicator (a screen pause) and
// reports the outcome.
void updateEducators(xbase::WorkArea& area, const QString& xVRSTA, const QString& xGRUPA,
                     const QString& xVASP_1, const QString& xVASP_2,
                     const std::function<void()>& redisplay);

// The form over the register's current card (locked while it is shown), from the button
// "Izmena;vaspitača". `redisplay` redisplays the register's browse after an update.
void EDIT_VASPITAC(const std::function<void()>& redisplay);

}  // namespace kirav::records
