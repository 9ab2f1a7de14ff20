/*
 * Builds the description of the institution data form and runs it. institutionForm fills a
 * RecordForm whose source is the first record of SISTEM. It adds one row per entry of the table
 * below, each binding a field name, caption and status message, and a help text joined with
 * semicolons. FIRMA hands that description to runRecordForm, which does the editing.
 */
#include "admin/institution_form.h"

#include <QStringList>

namespace kirav::admin {

common::RecordForm institutionForm() {
  struct Row {
    const char* field;
    const char* caption;
    const char* message;
  };
  // The order of these entries is the order of the form's rows; each field name serves both as the
  // row's name and as its field.
  static const Row rows[] = {
      {"FIRMA1", "Uvodni naziv ustanove", "Prvi deo naziva"},
      {"FIRMA2", "Naziv ustanove", "Drugi deo naziva"},
      {"ADRESA", "Adresa", "Ulica i broj u mestu sedišta"},
      {"MESTO", "Mesto", "Naziv mesta sedišta"},
      {"PBROJ", "Poštanski broj", "Poštanski broj mesta sedišta"},
      {"TEL1", "Telefon stacionarni", "Telefon u mestu sedišta stacionarni"},
      {"TEL2", "Telefon mobilni", "Telefon u mestu sedišta mobilni"},
      {"EMAIL", "eMail", "Elektronska pošta - eMail"},
      {"WEBSITE", "WEBsite", "Internet Adresa WEB sajta"},
      {"ZRACUN", "Tekući račun", "Poslovni račun firme - obavezno 18 znakova bez crtica"},
      {"DIREKTOR", "Direktor", "Prezime i ime direktora ili odgovornog lica"},
      {"DRZAVA", "Država", "Naziv države, oznaka države, oznaka države, oznaka valute"},
  };
  common::RecordForm form;
  form.title = QStringLiteral("OZNAKE FIRME KOJA KORISTI PROGRAM");
  form.sirina = 87;
  form.source = common::RecordSource::firstRecordOf("SISTEM", QStringLiteral("SISTEM"));
  for (const Row& r : rows) {
    // Field names are plain ASCII and are read as Latin-1; captions and messages hold Serbian
    // letters and are read as UTF-8.
    common::FormRow row{QString::fromLatin1(r.field), QString::fromUtf8(r.caption),
                        QString::fromUtf8(r.message), {}, r.field};
    const std::string field = r.field;
    // 40 columns of the 100-character fields, scrolling.
    if (field == "EMAIL" || field == "WEBSITE") row.picture = QStringLiteral("@S40");
    form.rows.push_back(std::move(row));
  }
  // The lines are joined with ';', the line separator used by these boxes; the 48-space line and
  // the padded last sentence set the box's width to 48 columns.
  const QStringList help = {
      QStringLiteral("OZNAKE FIRME"),
      QString(48, u' '),
      QStringLiteral("Oznake firme su osnovni podaci ustanove, odnosno"),
      QStringLiteral("firme koja koristi program. Štampaju se na svakom"),
      QStringLiteral("dokumentu koji program pravi, a koriste ih i sve"),
      QStringLiteral("druge operacije programa.").leftJustified(48, u' '),
      QStringLiteral(" "),
  };
  form.helpText = help.join(u';');
  form.helpTitle = QStringLiteral("OZNAKE FIRME");
  return form;
}

void FIRMA() { common::runRecordForm(institutionForm()); }

}  // namespace kirav::admin
