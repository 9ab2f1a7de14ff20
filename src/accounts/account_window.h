#pragma once
// The account window of one child (RACUN_BROWSER): the child's rows in the account work copy
// in a browse of ten columns with the totals, the balance and its verdict in the footers;
// cells edited in place, the row form on the current row, adding and deleting refused. When
// it closes every row is written back; a write-back that fails asks whether to leave without
// writing, and "no" shows the window again with every edit kept.
#include <QString>
#include <string>

#include "platform/toolkit/theme.h"

namespace kirav::accounts {

// Opens the account of the card on which KARTON stands. xsifra: the code as stored; ime is
// replaced by the card's name. Returns with the caller's work area selected again.
void RACUN_BROWSER(const std::string& xsifra, const QString& ime, toolkit::WindowTheme& theme);

// A footer of the current work area: n 1 the charges over the balance when the child owes,
// n 2 the payments over the balance otherwise, any other n "KUPAC" over the verdict.
QString XXSAL(int n);

// The refusal of the row operations the window does not allow.
void NEMOZE();
void DODAJ_STAVKU();
void BRISI_STAVKU();
void BRISI_SVE_STAVKE();
void POSLE_EDIT();
void HELP_ZA_UPIS_U_RACUN();

}  // namespace kirav::accounts
