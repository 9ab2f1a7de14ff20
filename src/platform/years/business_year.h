#pragma once
// The business-year folders and the server location, in place of the maker's server and
// data-folder library.
//
// Data root: the program folder (local mode) or the server location (server mode), a folder
// named by "SERVER" in section "KIRAV" of the program folder's "KIRAV.INI" (typically a
// mounted network share). Under it each business year has its folder FIRME/FIRMA-01/<yyyy>
// with its own "KELVANOR.INI". The first start opens 2001; the year a user chooses is kept in
// the user's configuration folder for that user's next start. After a selection bare table
// names resolve in the year's folder (the program's workspace) and files::dataLocation() tells
// the root and the folder.
//
// Failures are shown here (error boxes naming the folder or file); the callers test only the
// change-over operations and the server checks.
#include <QString>
#include <memory>

namespace kirav::years {

// Server mode or local mode, fixed by start-up before the first selection.
void setServerMode(bool server);
// The marker that selects server mode: a file "ADS" in the program folder.
bool serverMarkerPresent();
bool serverMode();

// The program folder's settings file "KIRAV.INI".
QString settingsFile();
// The user's own settings file (the chosen year).
QString userSettingsFile();

// The server location as "KIRAV.INI" names it, without a trailing '/'; "" when not named.
QString SERVER_DRIVE();
// Server mode: the server location is a folder this user can write to. Otherwise one error
// box names the location and the result is false.
bool PROVERI_PRISTUP_SERVERU();

// The selection of the business year and its folder. Both do the whole selection (the
// program calls them as a pair, in either order): the year the user chose in this process,
// else the year kept for the user, else 2001; the folder is made when missing, with its
// "KELVANOR.INI". False after an error box when the folder cannot be made.
bool __DB_PUT();
bool __BAZA();
// The selected year and the full path of its folder (ending in the four-digit year).
int GODINA_RADA();
QString DB_adresa();
// The folder of a year under the data root, built from the number.
QString yearFolder(int year);

// Change-over of the data location between the local and the server form: never due here.
bool NAPRAVI_PRELAZ_SA_LOC_NA_ADS();
bool NAPRAVI_PRELAZ_SA_ADS_NA_LOC();

// The user chooses the business year in an entry box (exactly four digits); the next pair
// __BAZA/__DB_PUT selects it and it is kept for the user's next start. A cancel changes
// nothing.
void PROMENI_GODINU();
// A year as typed: exactly four digits, 1000 to 9999; 0 otherwise.
int parseYear(const QString& text);

// Where the program, its data and (server mode) the server location are.
void LOKACIJA_PROGRAMA_DATABASE();

// The server connection: the server location held open while the program runs.
class ServerConnection {
 public:
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;
  const QString& location() const { return location_; }
  bool connected() const { return fd_ >= 0; }
  void disconnect();

 private:
  friend std::unique_ptr<ServerConnection> ADS__OPEN_KELVANOR(const QString&, int);
  ServerConnection(QString location, int fd) : location_(std::move(location)), fd_(fd) {}
  QString location_;
  int fd_ = -1;
};

// Opens the connection after the same check as PROVERI_PRISTUP_SERVERU; nullptr after its
// error box.
std::unique_ptr<ServerConnection> ADS__OPEN_KELVANOR(const QString& drive, int mode);
void ADS__CLOSE_KELVANOR(const QString& drive, ServerConnection* session, int mode);

// Tests: forgets the selection, the chosen year and the mode.
void reset();

}  // namespace kirav::years
