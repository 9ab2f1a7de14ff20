#include "documents/contract.h"

#include <QFileInfo>

#include "common/program_values.h"
#include "data/store_tables.h"
#include "documents/cover_page.h"
#include "platform/files/process.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"

namespace kirav::documents {
namespace {

QString settingsFile() { return GDE_EXE() + QStringLiteral("/RTF.INI"); }

// The settings file is passed over when it cannot be read or written: the contract goes on
// with what could be read.
QString readSetting(const QString& section, const QString& key) {
  try {
    return INI_READ(section, key, settingsFile());
  } catch (const Error&) {
    return {};
  }
}

void writeSetting(const QString& section, const QString& key, const QString& value) {
  try {
    INI_WRITE(section, key, value, settingsFile());
  } catch (const Error&) {
  }
}

// The company record into the values; false when SISTEM is held exclusively elsewhere.
bool readInstitution(ContractValues& v) {
  xbase::SelectGuard back;
  xbase::OpenedArea sistem(
      data::openStoreTable(data::StoreTable::SISTEM, xbase::OpenMode::Shared, "SISTEM"));
  if (!sistem) return false;
  sistem->goTop();
  const auto field = [&](const char* name) { return fromCp1250(sistem->getText(name)); };
  v.xFIRMA1 = field("FIRMA1");
  v.xFIRMA2 = field("FIRMA2");
  v.xDIREKTOR = field("DIREKTOR");
  v.xMESTO = field("MESTO");
  v.xADRESA = field("ADRESA");
  return true;
}

// The current child's contract number and enrolment date: the record is neither moved nor locked.
void readCard(ContractValues& v) {
  if (const xbase::WorkArea* karton = xbase::workspace().area("KARTON")) {
    v.xUGOVOR = fromCp1250(karton->getText("UGOVOR"));
    v.xDAT_UPIS = karton->getDate("DAT_UPIS");
  }
}

}  // namespace

std::unique_ptr<rtf::RICHTEXT> SETUP_RTF(const QString& path) {
  const QStringList fonts = {QStringLiteral("Verdana"), QStringLiteral("Arial"),
                             QStringLiteral("Consolas"), QStringLiteral("Archivo Narrow"),
                             QStringLiteral("Courier New")};
  auto writer = std::make_unique<rtf::RICHTEXT>(path.toStdString(), fonts, 12, 1440);
  if (writer->hFile() >= 0) {
    writer->lTrimSpaces = true;
    writer->PageSetup({.marginLeft = 1.75,
                       .marginRight = 1.75,
                       .marginTop = 1,
                       .marginBottom = 1,
                       .paperWidth = {},  // the writer's A4
                       .paperHeight = {},
                       .defaultTab = 0.5});
  }
  return writer;
}

bool MAKE_RTF(const QString& path, const ContractValues& values) {
  std::unique_ptr<rtf::RICHTEXT> writer = SETUP_RTF(path);
  const bool created = writer->hFile() >= 0;
  bool written = false;
  if (created) {
    try {
      COVER_PAGE(*writer, values);
    } catch (...) {
      writer.reset();
      sys::unlink(path.toStdString());
      throw;
    }
    written = writer->xEnd();
  }
  if (written) {
    C__PORUKA(path, QStringLiteral("Formiran RTF dokument"));
    return true;
  }
  C__GRESKA(path, QStringLiteral("Nije Formiran RTF dokument"));
  // An incomplete document must not be taken for the contract.
  if (created) sys::unlink(path.toStdString());
  return false;
}

bool MAKE_RTF(const QString& path) {
  xbase::SelectGuard back;
  ContractValues v;
  v.RTF_fajl = path;
  readCard(v);
  if (!readInstitution(v)) {
    S_NET(QStringLiteral("SISTEM"));
    return false;
  }
  return MAKE_RTF(path, v);
}

void RTF___START(const QString& path) {
  xbase::SelectGuard back;
  ContractValues v;
  v.RTF_fajl = path.isEmpty() ? GDE_EXE() + QStringLiteral("/UGOVOR.RTF") : path;

  const QString wp = QStringLiteral("WORDPROCESOR");
  v.WORDPROCESOR = readSetting(wp, wp);
  if (v.WORDPROCESOR.isEmpty()) {
    writeSetting(wp, wp, QStringLiteral("WRITE.EXE"));
    v.WORDPROCESOR = readSetting(wp, wp);
  }
  v.RTF_program = v.WORDPROCESOR;

  readCard(v);
  if (!readInstitution(v)) {
    S_NET(QStringLiteral("SISTEM"));
    return;
  }

  sys::unlink(v.RTF_fajl.toStdString());  // a file that is not there or cannot go is passed over
  writeSetting(QStringLiteral("SERBIAN"), QStringLiteral("CYRILIC"), QStringLiteral("YES"));
  programValues().SERBIANCYRILIC = readSetting(QStringLiteral("SERBIAN"), QStringLiteral("CYRILIC"));

  // Only the document written in this run is opened: one that the erase above left in place
  // belongs to another child.
  if (!MAKE_RTF(v.RTF_fajl, v) || !sys::exists(v.RTF_fajl.toStdString())) {
    C__GRESKA(QStringLiteral("Nema fajla:;") + v.RTF_fajl, QStringLiteral("Greška"));
    return;
  }
  const files::ProgramRun run =
      files::startProgram(v.RTF_program, {QFileInfo(v.RTF_fajl).absoluteFilePath()}, true, {},
                          files::Missing::DocumentOpener);
  if (!run.started) {
    // The document stands all the same: say where it is and where a word processor is named.
    C__GRESKA(QStringList({QStringLiteral("Nije moguće pokrenuti program:"), v.RTF_program,
                           QStringLiteral("RTF dokument je formiran:"), v.RTF_fajl,
                           QStringLiteral("Program za otvaranje dokumenta navedite u fajlu:"), settingsFile(),
                           QStringLiteral("[WORDPROCESOR]"), QStringLiteral("WORDPROCESOR=")})
                  .join(u';'),
              QStringLiteral("Greška"));
  }
}

}  // namespace kirav::documents
