#pragma once
// The register's two tables: KARTON with its three orders (K_IME controlling) and FINANS with
// F_VEZA, each under its own alias in the program's workspace, as the register window holds
// them; and the exclusive set of the card deletion (with DOSIJE).
#include <QString>

namespace kirav::registar {

// The window's opening (steps 3 to 8): both shared, the table busy notice "KARTON" or "RAČUN"
// when one cannot be opened, and then nothing of them stays open. KARTON stands selected on
// its first record. Sets BROJ_KARTONA.
bool openRegisterTables();

// Reopens KARTON and FINANS shared after they were closed, with no notice; false at the first
// open that fails (what opened before stays open). KARTON selected on its first record, no
// filter, K_IME controlling. Sets BROJ_KARTONA.
bool DBFSHARE();

// DBFSHARE for the register's operations that closed its tables: an error while opening (a
// damaged or unreadable index file, say) is shown in the error box and counts as a failed
// reopen, so the register window closes instead of going on without its tables.
bool reopenShared();

// KARTON, FINANS and DOSIJE exclusively for a deletion; false after the table busy notice
// ("KARTON", "RAČUN", "DOSIJE") of the first that cannot be opened (those opened before stay
// open). KARTON selected on its first record. Sets BROJ_KARTONA.
bool DBFEXCLUSIVE();

// Closes the register's areas that are open (KARTON, FINANS), passing over those that are not.
void closeRegisterTables();

// The register's title at opening: "REGISTAR KARTONA DECE  ( <count> )", the count being
// KARTON's record count (deleted cards included, the filter ignored); 0 when it is not open.
QString NASLOV();

}  // namespace kirav::registar
