#pragma once
// The program-wide values: what start-up and each program run set, and what the maker's
// libraries leave for the program to read. One object for the process; the frame fills it,
// every other part only reads it (the main window alone sets XPRESTART).
#include <QString>

namespace kirav {

// The server connection of server mode: a check that the server location is reachable; the
// frame opens it at start-up and closes it among the exit steps.
class ServerSession {
 public:
  virtual ~ServerSession() = default;
  virtual void disconnect() = 0;
};

struct ProgramValues {
  // Start-up, fixed for the process.
  QString APLIKACIJA = "LOC";  // "LOC" or "ADS"
  QString cUser;
  QString Server_DRIVE;
  ServerSession* oSession = nullptr;  // server mode only

  // Each program run.
  QString SFO;  // program folder
  QString ST_adresa;
  QString UserFajl;
  int KORISNIK = 0;
  QString KORISNIKIME = "*";
  QString KORISNIKSTATUS = "+";
  QString EXEnaziv = "KIRAV";
  QString WINnaziv = "KIRAV";
  int xcx = 0;
  QString VER;
  QString P_NAZIV;  // FIRMA1, trimmed; "" when SISTEM cannot be opened
  QString P_LICE;   // FIRMA2, trimmed
  QString P_MESTO;  // MESTO, trimmed
  bool XPRESTART = false;
  int BROJ_KARTONA = 0;  // the register's card count
  QString SERBIANCYRILIC;  // CYRILIC of RTF.INI as the last contract read it

  // From the business-year selection.
  int GODINA_RADA = 0;  // the business year
  QString DB_adresa;    // full path of the business-year folder, ending in the year
};

ProgramValues& programValues();

}  // namespace kirav
