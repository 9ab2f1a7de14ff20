#include "app/byname_registry.h"

#include "admin/archiving.h"
#include "admin/carried_removal.h"
#include "admin/institution_form.h"
#include "admin/purge_withdrawn.h"
#include "admin/integrity_check.h"
#include "admin/register_wipe.h"
#include "admin/test_data.h"
#include "admin/year_transfer.h"
#include "charges/charge_run.h"
#include "charges/charge_state.h"
#include "charges/charge_withdraw.h"
#include "charges/charges_help.h"
#include "charges/debtor_list.h"
#include "charges/group_summary.h"
#include "charges/month_summary.h"
#include "charges/register_list.h"
#include "charges/types_groups_list.h"
#include "documents/contract.h"
#include "documents/manual.h"
#include "documents/report_manager.h"
#include "documents/report_options.h"
#include "documents/workarea_functions.h"
#include "platform/byname/functions.h"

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
// (QString / std::optional<QString> for an optional one), an object carrying a program value
// (const common::RegisterView& for the register's browse, see browseObject); an operation
// that gives a program object wraps it as a by-name object (richTextObject).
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
}

}  // namespace kirav::app
