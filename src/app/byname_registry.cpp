#include "app/byname_registry.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "admin/archiving.h"
#include "admin/carried_removal.h"
#include "admin/institution_form.h"
#include "admin/purge_withdrawn.h"
#include "admin/integrity_check.h"
#include "admin/register_wipe.h"
#include "admin/test_data.h"
#include "accounts/account_window.h"
#include "accounts/statement.h"
#include "accounts/work_copy.h"
#include "admin/year_transfer.h"
#include "app/main_window.h"
#include "app/program_run.h"
#include "app/startup.h"
#include "charges/charge_run.h"
#include "charges/charge_state.h"
#include "charges/charge_withdraw.h"
#include "charges/charges_help.h"
#include "charges/debtor_list.h"
#include "charges/group_summary.h"
#include "charges/month_summary.h"
#include "charges/register_list.h"
#include "charges/types_groups_list.h"
#include "common/service_type.h"
#include "data/index_rebuild.h"
#include "data/store_check.h"
#include "documents/contract.h"
#include "documents/manual.h"
#include "documents/report_manager.h"
#include "documents/report_options.h"
#include "documents/workarea_functions.h"
#include "platform/byname/functions.h"
#include "platform/byname/named_values.h"
#include "platform/maker/quit.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/workarea.h"
#include "records/editor_window.h"
#include "records/notes_card.h"
#include "register/card_delete.h"
#include "register/name_search.h"

namespace kirav::app {

namespace {

using byname::Args, byname::Object, byname::Value;

// Position i (from 0) of a method's call as a number, 0 when not given.
double numberAt(const QString& method, Args args, size_t i) {
  const Value& v = byname::arg(args, i);
  return v.isNil() ? 0 : byname::detail::Param<double>::from(v, method, i);
}

rtf::RICHTEXT& writerOf(const Object& self) { return *self.native<rtf::RICHTEXT>(); }

rtf::Alignment alignmentOf(const QString& method, const Value& v) {
  if (v.isNil()) return rtf::Alignment::Left;
  const QString& word = byname::detail::Param<QString>::from(v, method, 4);
  if (byname::sameName(word, QStringLiteral("CENTER"))) return rtf::Alignment::Center;
  if (byname::sameName(word, QStringLiteral("LEFT"))) return rtf::Alignment::Left;
  byname::runtimeError(QStringLiteral("%1: nepoznato poravnanje \"%2\"").arg(method, word));
}

Value pageSetup(Object& self, Args args) {
  const QString m = QStringLiteral("RICHTEXT:PageSetup");
  rtf::Page page{.marginLeft = numberAt(m, args, 0),
                 .marginRight = numberAt(m, args, 1),
                 .marginTop = numberAt(m, args, 2),
                 .marginBottom = numberAt(m, args, 3),
                 .defaultTab = numberAt(m, args, 6)};
  if (!byname::arg(args, 4).isNil()) page.paperWidth = numberAt(m, args, 4);
  if (!byname::arg(args, 5).isNil()) page.paperHeight = numberAt(m, args, 5);
  writerOf(self).PageSetup(page);
  return Value();
}

Value paragraph(Object& self, Args args) {
  const QString m = QStringLiteral("RICHTEXT:Paragraph");
  const Value& appearance = byname::arg(args, 3);
  writerOf(self).Paragraph(
      byname::detail::Param<QString>::from(byname::arg(args, 0), m, 0),
      {.font = static_cast<int>(numberAt(m, args, 1)),
       .points = static_cast<int>(numberAt(m, args, 2)),
       .appearance =
           appearance.isNil() ? QString() : byname::detail::Param<QString>::from(appearance, m, 3),
       .alignment = alignmentOf(m, byname::arg(args, 4))});
  return Value();
}

Value xEnd(Object& self, Args) { return Value(writerOf(self).xEnd()); }

Value hFile(const Object& self) { return Value(writerOf(self).hFile()); }

Value trimSpaces(const Object& self) { return Value(writerOf(self).lTrimSpaces); }

void setTrimSpaces(Object& self, const Value& v) {
  writerOf(self).lTrimSpaces =
      byname::detail::Param<bool>::from(v, QStringLiteral("RICHTEXT:lTrimSpaces"), 0);
}

Value refreshAll(Object& self, Args) {
  self.native<common::RegisterView>()->rows();
  return Value();
}

// The row buffer of the account work copy: xVEZA ... xREC as named values, made by a read and
// released by the write that follows, so that a caller by name can look at and change the row
// between the two.
const char* const kRowBuffer[] = {"xVEZA",     "xMESEC",      "xZADUZENJE", "xUPLATA",
                                  "xDAT_ZADUZE", "xDAT_UPLATE", "xPROCENAT", "xSTATUS",
                                  "xOPIS",     "xVD",         "xREC"};

// Never destroyed: the named values it holds must not go after the table that lists them.
std::vector<std::unique_ptr<byname::NamedValue>>& rowBuffer() {
  static auto* values = new std::vector<std::unique_ptr<byname::NamedValue>>;
  return *values;
}

// Amounts are kept in cents; by name they are the numbers the fields show.
Value amount(int64_t cents) { return Value(static_cast<double>(cents) / 100.0); }

void fillRowBuffer(const accounts::AccountRow& r) {
  const Value values[] = {fromCp1250(r.VEZA), Value(static_cast<double>(r.MESEC)),
                          amount(r.ZADUZENJE), amount(r.UPLATA), Value(r.DAT_ZADUZE),
                          Value(r.DAT_UPLATE), Value(static_cast<double>(r.PROCENAT)),
                          fromCp1250(r.STATUS), fromCp1250(r.OPIS), fromCp1250(r.VD),
                          Value(static_cast<double>(r.REC))};
  auto& buffer = rowBuffer();
  buffer.clear();
  for (size_t i = 0; i < std::size(kRowBuffer); ++i)
    buffer.push_back(std::make_unique<byname::NamedValue>(QString::fromLatin1(kRowBuffer[i]),
                                                          values[i]));
}

// The row buffer as it stands now; a value missing or of another type is a run-time error.
accounts::AccountRow rowFromBuffer(const QString& fn) {
  std::vector<Value> v;
  for (const char* name : kRowBuffer) {
    const auto value = byname::namedValue(QString::fromLatin1(name));
    if (!value) byname::runtimeError(QStringLiteral("%1: nema vrednosti %2").arg(fn, name));
    v.push_back(*value);
  }
  const auto wrong = [&](size_t i, const char* wanted) {
    byname::runtimeError(QStringLiteral("%1: %2 mora biti %3")
                             .arg(fn, kRowBuffer[i], QString::fromUtf8(wanted)));
  };
  const auto text = [&](size_t i) {
    if (!v[i].isText()) wrong(i, "tekst");
    return toCp1250(v[i].text());
  };
  const auto number = [&](size_t i) {
    if (!v[i].isNumber()) wrong(i, "broj");
    return v[i].number();
  };
  const auto date = [&](size_t i) {
    if (!v[i].isDate()) wrong(i, "datum");
    return v[i].date();
  };
  accounts::AccountRow r;
  r.VEZA = text(0);
  r.MESEC = std::llround(number(1));
  r.ZADUZENJE = std::llround(number(2) * 100);
  r.UPLATA = std::llround(number(3) * 100);
  r.DAT_ZADUZE = date(4);
  r.DAT_UPLATE = date(5);
  r.PROCENAT = std::llround(number(6));
  r.STATUS = text(7);
  r.OPIS = text(8);
  r.VD = text(9);
  r.REC = std::llround(number(10));
  return r;
}

// Writes the row buffer with write, then releases it.
void writeRowBuffer(const QString& fn, void (*write)(const accounts::AccountRow&)) {
  write(rowFromBuffer(fn));
  rowBuffer().clear();
}

// DBradna: the work file's name, made visible by the caller of the copy-out.
std::string workFileName() {
  const auto name = byname::namedValue(QStringLiteral("DBradna"));
  if (!name || !name->isText() || name->text().trimmed().isEmpty())
    byname::runtimeError(QStringLiteral("UZMI_RACUN_IZ_ARHIVE: DBradna nije zadat"));
  return xbase::workspace().resolve(name->text().toStdString(), ".DBF");
}

// The register's browse and its element list as one view: the browse redraws the rows, the
// list redisplays the elements.
common::RegisterView registerView(const common::RegisterView& browse,
                                  const common::RegisterView& list) {
  common::RegisterView view = browse;
  view.refreshElements = list.refreshElements;
  return view;
}

}  // namespace

byname::ObjectRef richTextObject(std::unique_ptr<rtf::RICHTEXT> writer) {
  static const auto cls = std::make_shared<const byname::ClassDef>(byname::ClassDef{
      .name = QStringLiteral("RICHTEXT"),
      .variables = {},
      .methods = {{QStringLiteral("PageSetup"), &pageSetup},
                  {QStringLiteral("Paragraph"), &paragraph},
                  {QStringLiteral("xEnd"), &xEnd}},
      .accessors = {{QStringLiteral("hFile"), {&hFile}},
                    {QStringLiteral("lTrimSpaces"), {&trimSpaces, &setTrimSpaces}}}});
  return byname::nativeObject(cls, std::move(writer));
}

byname::ObjectRef browseObject(std::shared_ptr<common::RegisterView> view) {
  static const auto cls = std::make_shared<const byname::ClassDef>(byname::ClassDef{
      QStringLiteral("BROWSE"), {}, {{QStringLiteral("refreshall"), &refreshAll}}});
  return byname::nativeObject(cls, std::move(view));
}

// One line per published operation with its argument form: no arguments, a text
// (QString / std::optional<QString> for an optional one, NIL giving the default), a Value
// where any value is taken, an object carrying a program value (const common::RegisterView&
// for the register's browse and its element list, see browseObject); an operation that gives
// a program object wraps it as a by-name object (richTextObject). Arguments past those taken
// are ignored (the register passes its browse and list to operations that do not use them).
void registerByNameFunctions() {
  byname::Functions& f = byname::functions();
  // Charges and lists.
  f.add("UPUTSTVO1", &charges::UPUTSTVO1);
  f.add("UPUTSTVO2", &charges::UPUTSTVO2);
  f.add("ZADUZENJE_UPISI", &charges::ZADUZENJE_UPISI);
  f.add("ZADUZENJE_BRISI", &charges::ZADUZENJE_BRISI);
  f.add("STANJE_ZADUZENJA_PO_VRSTA_MESEC", &charges::STANJE_ZADUZENJA_PO_VRSTA_MESEC);
  f.add("LISTA_DUZNIKA", &charges::LISTA_DUZNIKA);
  f.add("LISTA_ZADUZENJE_UPLATA_PO_MESECIMA", &charges::LISTA_ZADUZENJE_UPLATA_PO_MESECIMA);
  f.add("LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA", &charges::LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA);
  f.add("LISTA_REGISTAR", &charges::LISTA_REGISTAR);
  f.add("VRSTE_I_GRUPE", &charges::VRSTE_I_GRUPE);
  // Administration.
  f.add("FIRMA", &admin::FIRMA);
  f.add("KONTROLA", [] { return admin::KONTROLA(); });
  f.add("BRISANJE_REGISTRA", [] { return admin::BRISANJE_REGISTRA(); });
  f.add("ARHIVIRANJE_DATABASE", &admin::ARHIVIRANJE_DATABASE);
  f.add("PRENOS_STANJA", [] { admin::PRENOS_STANJA(); });
  f.add("PRENOS_STANJA_OBRISI", [] { admin::PRENOS_STANJA_OBRISI(); });
  f.add("SPISAK_ISPISANIH", [] { admin::SPISAK_ISPISANIH(); });
  f.add("CUUID_MAKE", [] { admin::CUUID_MAKE(); });
  // Documents.
  f.add("RTF___START",
        [](const std::optional<QString>& path) { documents::RTF___START(path.value_or(QString())); });
  f.add("MAKE_RTF", [](const QString& path) { return documents::MAKE_RTF(path); });
  f.add("SETUP_RTF",
        [](const QString& path) { return richTextObject(documents::SETUP_RTF(path)); });
  f.add("TEKST1", &documents::TEKST1);
  // The report-engine binding and the work-area functions beside it.
  f.add("frReportManager", &documents::frReportManager);
  f.add("frEngineOptions", &documents::frEngineOptions);
  f.add("frPrintOptions", &documents::frPrintOptions);
  f.add("frPreviewOptions", &documents::frPreviewOptions);
  f.add("frReportOptions", &documents::frReportOptions);
  f.add("FNDBSTRUCT", &documents::FNDBSTRUCT);
  f.add("CHECKDBELOADED", &documents::CHECKDBELOADED);
  f.add("DONOTHING", &documents::DONOTHING);
  // Start-up and the program run (MAIN stays the process entry). A start-up step that fails
  // ends the process, as at the entry.
  f.add("APPSYS", [] { if (!APPSYS()) endOfProgram(1); });
  f.add("DBESYS", [] { if (!DBESYS()) endOfProgram(1); });
  f.add("GLAVNI_MENI", [] { GLAVNI_MENI(); });
  f.add("KRAJ", &KRAJ);
  // Store tables and their indexes.
  f.add("SISTEM_CR", [] { data::SISTEM_CR(); return 0; });
  f.add("KARTON_CR", [] { data::KARTON_CR(); return 0; });
  f.add("DOSIJE_CR", [] { data::DOSIJE_CR(); return 0; });
  f.add("FINANS_CR", [] { data::FINANS_CR(); return 0; });
  f.add("INDEKSI", [] { return data::INDEKSI(); });
  f.add("INDEKSIRANJE", [] { data::INDEKSIRANJE(); });
  // The register and the child's card (a code that is no text has no name).
  f.add("VRSTA",
        [](const Value& code) { return code.isText() ? VRSTA(code.text()) : QString(); });
  f.add("CVRSTA", [](const QString& name, const common::RegisterView& list) {
    CVRSTA(name, [&list] { list.elements(); });
  });
  f.add("CDEL", [](const common::RegisterView& browse, const common::RegisterView& list) {
    return registar::CDEL(registerView(browse, list));
  });
  f.add("SELEKCIJA_SPISAK", [](const std::optional<QString>& selekcija,
                               const std::optional<QString>& kind, const Value& /*parent*/,
                               const std::optional<QString>& file) {
    registar::SELEKCIJA_SPISAK(selekcija.value_or(QStringLiteral("A")),
                               kind.value_or(QStringLiteral("DEONAZIVA")),
                               file.value_or(QString()));
  });
  f.add("MEMOCARD", &records::MEMOCARD);  // the register's browse and list are not used
  // The editor sets snimljeno, where its caller made one, only on "Snimi izmene".
  f.add("EDITOR1", [](const std::optional<QString>& file, const QString& title1,
                      const QString& title2) {
    bool snimljeno = false;
    records::EDITOR1(file, title1, title2, snimljeno);
    if (snimljeno) byname::setNamedValue(QStringLiteral("snimljeno"), true);
  });
  // The account work copy and its row buffer; the account window's footer; the statement.
  f.add("UZMI_RACUN_IZ_ARHIVE", [](const QString& xsifra) {
    return accounts::UZMI_RACUN_IZ_ARHIVE(toCp1250(xsifra), workFileName());
  });
  f.add("VRATI_RACUN_U_ARHIVU",
        [](const Value& /*xsifra*/) { return accounts::VRATI_RACUN_U_ARHIVU(); });
  f.add("PROCITAJ_IZ_ARHIVE", [] { fillRowBuffer(accounts::PROCITAJ_IZ_ARHIVE()); });
  f.add("PROCITAJ_IZ_RACUNA", [] { fillRowBuffer(accounts::PROCITAJ_IZ_RACUNA()); });
  f.add("ZAPISI_U_RACUN", [] { writeRowBuffer("ZAPISI_U_RACUN", &accounts::ZAPISI_U_RACUN); });
  f.add("ZAPISI_U_ARHIVU", [] { writeRowBuffer("ZAPISI_U_ARHIVU", &accounts::ZAPISI_U_ARHIVU); });
  f.add("PONISTI_STAVKU", &accounts::PONISTI_STAVKU);
  f.add("XXSAL", [](const Value& n) {
    // Any footer number but 1 and 2 gives the footer of 0.
    return accounts::XXSAL(n.isNumber() && (n.number() == 1 || n.number() == 2)
                               ? static_cast<int>(n.number())
                               : 0);
  });
  f.add("RACUN_STAMPA", [](const std::optional<QString>& mode) {
    accounts::RACUN_STAMPA(mode.value_or(QStringLiteral("pregled")));
  });
}

}  // namespace kirav::app
