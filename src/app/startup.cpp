#include "app/startup.h"

#include <memory>

#include "app/byname_registry.h"
#include "app/program_run.h"
#include "common/program_values.h"
#include "platform/files/location.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/maker/quit.h"
#include "platform/maker/version.h"
#include "platform/xbase/engines.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"
#include "platform/years/business_year.h"

namespace kirav::app {
namespace {

// oSession: the server connection as the program-wide values hold it.
class Session : public ServerSession {
 public:
  explicit Session(std::unique_ptr<years::ServerConnection> c) : connection(std::move(c)) {}
  void disconnect() override { connection->disconnect(); }
  std::unique_ptr<years::ServerConnection> connection;
};

std::unique_ptr<Session>& session() {
  static std::unique_ptr<Session> s;
  return s;
}

bool besideProgram(const QString& name) {
  return sys::exists((files::programFolder() + u'/' + name).toStdString());
}

bool load(const char* name, bool hidden) {
  if (xbase::engines::load(name, hidden)) return true;
  stopBox(QStringLiteral("Database Engine %1 not loaded").arg(QLatin1String(name)),
          QStringLiteral("STOP"));
  return false;
}

}  // namespace

const QStringList& clientFiles() {
  static const QStringList files = {"adsloc32.dll", "adslocal.cfg", "ace32.dll", "axcws32.dll",
                                    "ansi.chr",     "extend.chr",   "ads.ini"};
  return files;
}

QString missingClientFilesText(const QStringList& missingPaths) {
  QString list;
  for (const QString& p : missingPaths) list += p + u'\r';
  return QStringLiteral("* Error:") + QString(17, u' ') + u'\r' +
         QStringLiteral("Database Engine ADSDBE not loaded!\r") +
         QStringLiteral("Nepotpun Client Engine i ALS Engine\r") +
         QStringLiteral("nedostaju fajlovi:\r") + QStringLiteral(" \r") + list + QStringLiteral("\r ");
}

bool APPSYS() {
  XRUN_STOP();
  ProgramValues& v = programValues();
  v.APLIKACIJA = years::serverMarkerPresent() ? QStringLiteral("ADS") : QStringLiteral("LOC");
  QStringList missing;
  for (const QString& f : clientFiles())
    if (!besideProgram(f)) missing << files::programFolder() + u'/' + f;
  if (!sys::exists((GDE_EXE() + QStringLiteral("/ADSNO")).toStdString()) && !missing.isEmpty()) {
    stopBox(missingClientFilesText(missing), QStringLiteral("ADS SERVER: Nedostaju programi za rad "));
    return false;
  }
  // No cancel key to switch off, and every date is "dd.mm.yyyy" already.
  return true;
}

bool DBESYS() {
  namespace engines = xbase::engines;
  const bool server = programValues().APLIKACIJA == QStringLiteral("ADS");
  if (!load("FOXDBE", true) || !load("CDXDBE", true)) return false;
  engines::build("FOXCDX", "FOXDBE", "CDXDBE");
  if (!load("DBFDBE", !server) || !load("NTXDBE", !server)) return false;
  engines::build("DBFNTX", "DBFDBE", "NTXDBE");
  if (server) {
    if (!load("ADSDBE", false)) return false;
    engines::setDefault("ADSDBE");
  } else {
    engines::setDefault("DBFNTX");
  }
  return true;
}

int MAIN(const QStringList& args) {
  ProgramValues& v = programValues();
  const bool server = v.APLIKACIJA == QStringLiteral("ADS");
  years::setServerMode(server);
  v.cUser = USER_NAME().trimmed();
  v.Server_DRIVE = years::SERVER_DRIVE();
  // Without the server every later open would only say "busy": the program ends here.
  if (server && !years::PROVERI_PRISTUP_SERVERU()) {
    endOfProgram(1);
    return 1;
  }
  years::__DB_PUT();
  years::__BAZA();
  if (server ? years::NAPRAVI_PRELAZ_SA_LOC_NA_ADS() : years::NAPRAVI_PRELAZ_SA_ADS_NA_LOC()) {
    years::__DB_PUT();
    years::__BAZA();
  }
  // No business-year folder (its error box has been shown): there is nowhere to work, and bare
  // table names would land in the working folder.
  if (years::DB_adresa().isEmpty()) {
    endOfProgram(1);
    return 1;
  }
  if (server) {
    v.oSession = nullptr;
    auto connection = years::ADS__OPEN_KELVANOR(v.Server_DRIVE, 0);
    if (!connection) {
      endOfProgram(1);
      return 1;
    }
    session() = std::make_unique<Session>(std::move(connection));
    v.oSession = session().get();
  }
  GLAVNI_MENI(args);
  // The program run ends the program itself; this is reached only when it came back.
  endOfProgram(0);
  return 0;
}

int runProcess(const QStringList& args) {
  registerByNameFunctions();
  // Hooks run newest first: the tables are closed before the server connection. A connection
  // already closed on the way to the end (oSession emptied) is not closed again.
  addExitHook([] {
    ProgramValues& v = programValues();
    if (session() && v.oSession)
      years::ADS__CLOSE_KELVANOR(v.Server_DRIVE, session()->connection.get(), 0);
  });
  addExitHook([] { xbase::workspace().closeAll(); });
  if (!APPSYS() || !DBESYS()) {
    endOfProgram(1);
    return 1;
  }
  return MAIN(args);
}

}  // namespace kirav::app
