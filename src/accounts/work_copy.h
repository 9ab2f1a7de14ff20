#pragma once
// The account work copy: while a child's account window is open, the child's FINANS rows live
// in a private table (alias RACUN) with the structure of FINANS, each row carrying in REC the
// record number it came from. The copy-out fills it by one seek in F_VEZA; the write-back puts
// every row back into its own FINANS record.
//
// Promises
// - The write-back locks every row of the child before it writes any, so FINANS never holds an
//   account half old and half new. A row that stays locked after four attempts releases the
//   locks already taken and writes nothing; the work copy then stays open, selected and intact,
//   so no edit is lost: the caller decides whether to try again or drop the edits.
// - A failure of the files (creating or filling the work copy, writing FINANS) ends the
//   operation with an error box; the copy-out then leaves nothing open or behind, the
//   write-back keeps the work copy.
// - One account window per child across all workstations: the account claim is a byte of
//   KARTON.DBF held through a descriptor of its own for the window's whole life; a second
//   claim of the same child fails at once.
// Needs: the program's workspace with the store's folder; FINANS and F_VEZA.NTX there.
// Never: scans FINANS (one seek, then record numbers), keeps FINANS open between the copy-out
// and the write-back, holds a FINANS lock across a question to the user.
#include <QString>
#include <cstdint>
#include <string>

#include "platform/xbase/date.h"
#include "platform/xbase/filelock.h"

namespace kirav::accounts {

// The row buffer (xVEZA ... xREC): one account row's eleven fields.
struct AccountRow {
  std::string VEZA;    // CP1250 bytes, full width
  int64_t MESEC = 0;
  int64_t ZADUZENJE = 0;  // cents
  int64_t UPLATA = 0;     // cents
  Date DAT_ZADUZE;
  Date DAT_UPLATE;
  int64_t PROCENAT = 0;
  std::string STATUS;
  std::string OPIS;
  std::string VD;
  int64_t REC = 0;  // the FINANS record number
};

// Row buffer moves. Each selects its own area first (ARHIVA or RACUN) and leaves it selected.
// PROCITAJ_IZ_ARHIVE takes REC from the current record number, PROCITAJ_IZ_RACUNA from the
// field. The writes assign all eleven fields to the current record.
AccountRow PROCITAJ_IZ_ARHIVE();
void ZAPISI_U_RACUN(const AccountRow& row);
AccountRow PROCITAJ_IZ_RACUNA();
void ZAPISI_U_ARHIVU(const AccountRow& row);
// Blanks the current work row: VEZA "****", numbers 0, dates empty, texts blank; REC stays.
void PONISTI_STAVKU();

// Copy-out: opens FINANS shared as ARHIVA, creates the work file DBradna with its structure,
// opens it exclusive as RACUN and appends the child's rows (VEZA equal to xsifra over its full
// width) in F_VEZA order. True: RACUN open, selected, on its first record (empty when the
// child has no rows). False: FINANS busy ("ARHIVA RAČUNA" shown) or a file failure (error box
// shown); nothing is then open and no work file is left.
bool UZMI_RACUN_IZ_ARHIVE(const std::string& xsifra, const std::string& DBradna);

// Write-back, called with RACUN current: every row into its FINANS record (a row with REC 0
// into a new record). Each row's lock is tried up to four times, with the numbered notices
// "UPIS RAČUNA U ARHIVU: POKUŠAJ n" between the attempts. True: all rows written and RACUN
// closed. False: FINANS busy, a row stayed locked (the error box "UPIS RAČUNA U ARHIVU NIJE
// USPEO;MORA SE PONOVITI OPERACIJA" titled "POSLE POKUŠAJA: 3" shown) or a file failure; RACUN
// is then still open, selected, on the record where it stood.
bool VRATI_RACUN_U_ARHIVU();

// The account claim of one child: byte 3,000,000,000 + the card's record number of KARTON.DBF.
class AccountClaim {
 public:
  // Claims the account of the card on which the area KARTON stands. True when held, or when
  // there is nothing to claim (no KARTON area, or it stands at its end: no child in view).
  // False when the account is open elsewhere ("ARHIVA RAČUNA" shown).
  bool take();
  void release() { hold_.release(); }
  bool held() const { return hold_.held(); }

 private:
  xbase::ByteHold hold_;
};

}  // namespace kirav::accounts
