#include <gtest/gtest.h>

#include "app/byname_registry.h"
#include "platform/byname/functions.h"

namespace kirav::app {
namespace {

// Every operation the program publishes for calls by name, found whatever the case.
TEST(ByNameRegistry, HoldsEveryPublishedOperation) {
  registerByNameFunctions();
  const char* names[] = {
      "UPUTSTVO1", "UPUTSTVO2", "ZADUZENJE_UPISI", "ZADUZENJE_BRISI",
      "STANJE_ZADUZENJA_PO_VRSTA_MESEC", "LISTA_DUZNIKA", "LISTA_ZADUZENJE_UPLATA_PO_MESECIMA",
      "LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA", "LISTA_REGISTAR", "VRSTE_I_GRUPE", "FIRMA", "KONTROLA",
      "BRISANJE_REGISTRA", "PRENOS_STANJA", "PRENOS_STANJA_OBRISI", "SPISAK_ISPISANIH",
      "ARHIVIRANJE_DATABASE", "CUUID_MAKE", "RTF___START", "MAKE_RTF", "SETUP_RTF", "TEKST1",
      "frReportManager", "frEngineOptions", "frPrintOptions", "frPreviewOptions",
      "frReportOptions", "FNDBSTRUCT", "CHECKDBELOADED", "DONOTHING"};
  for (const char* name : names) {
    EXPECT_NE(byname::functions().find(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(byname::functions().find(QString::fromLatin1(name).toLower()), nullptr) << name;
  }
  // The helpers that write into a running list or document are not published.
  for (const char* name : {"ZAD_NASLOV", "STAMP_DETE", "COVER_PAGE"})
    EXPECT_EQ(byname::functions().find(QString::fromLatin1(name)), nullptr) << name;
}

}  // namespace
}  // namespace kirav::app
