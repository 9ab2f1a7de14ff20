#pragma once
// The register's list: which children it shows and in what order. Three orders (K_IME,
// K_GRUPA, K_UPIS), all kept open so that every edit keeps them current, and a service-type
// filter compared exactly. Functions over the register's KARTON area that the window calls.
#include <QString>

#include "common/register_view.h"

namespace kirav::registar {

using common::RegisterView;

// The filtered title: "REGISTAR KARTONA DECE [ <count> ] ".
QString filteredTitle(long count);

// "J", "O" or "Z": only the cards of that service type; any other value ("X"): all cards. The
// cursor goes to the first child in view and both titles show the number of children in view.
void NAPRAVI_FILTER(const QString& cVRSTA, const RegisterView& view);

// Makes the order controlling; filter and titles stay; the cursor goes to the first child.
void INDEX_IME(const RegisterView& view);
void INDEX_GRUPA(const RegisterView& view);
void INDEX_DATUM(const RegisterView& view);

// The register's index repair: closes every area, runs the index rebuild (which asks and
// reports itself), and opens the register's tables shared again whatever the rebuild did.
// False when they could not be opened again: the register window must close.
bool INDEKSIRAJ_BROWSER(const RegisterView& view);

// The register list of the children in view, in the register's order and under its filter
// (LISTA_REGISTAR with the register's KARTON area selected); then the browse is redrawn from
// its first record.
void STAMPAJ_LISTU(const RegisterView& view);

// True when the register's KARTON area stands on a child (not at its end position).
bool childInView();

}  // namespace kirav::registar
