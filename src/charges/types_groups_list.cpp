/*
 * Builds the list of distinct service type and group pairs found on KARTON cards and shows it in a
 * text viewer. typesAndGroups collects the pairs in an ordered set and formats them. VRSTE_I_GRUPE
 * asks for confirmation, clears the register's filter, builds the text, redraws the register rows
 * and writes the file.
 */
#include "charges/types_groups_list.h"

#include <cerrno>
#include <set>

#include "charges/list_lines.h"
#include "common/service_type.h"
#include "platform/maker/boxes.h"
#include "platform/maker/names.h"
#include "platform/print/viewer.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"

namespace kirav::charges {

QString typesAndGroups(xbase::WorkArea& karton) {
  // VRSTA (1 byte) + GRUPA, in the byte order the key "VRSTA+GRUPA" sorts by.
  std::set<std::string> pairs;
  for (karton.goTop(); !karton.eof(); karton.skip())
    pairs.insert(karton.getText("VRSTA") + karton.getText("GRUPA"));

  const QString blank = QStringLiteral("     \r\n");
  QString text = blank + blank;
  // The first pair's type seeds the comparison, so no blank line comes before the first type. With
  // no cards, the text is only the two leading blank lines.
  std::string type = pairs.empty() ? std::string() : pairs.begin()->substr(0, 1);
  for (const std::string& p : pairs) {
    if (p.substr(0, 1) != type) {
      text += blank;
      type = p.substr(0, 1);
    }
    text += QStringLiteral("    ") + column(VRSTA(type), 12) + QStringLiteral("  grupa: ") +
            fromCp1250(std::string_view(p).substr(1)) + QStringLiteral("\r\n");
  }
  return text;
}

void VRSTE_I_GRUPE(const common::RegisterView& view) {
  xbase::Workspace& ws = xbase::workspace();
  xbase::SelectGuard back(ws);
  if (!C__NEDA(QStringLiteral("INFORMACIJA:;Lista VRSTA i njihovih GRUPA"),
               QStringLiteral("VRSTE I GRUPE")))
    return;
  xbase::WorkArea* karton = ws.select("KARTON");
  if (!karton) return;
  QString text;
  {
    BusyIndicator busy;
    karton->clearFilter();
    text = typesAndGroups(*karton);
    karton->goTop();
    view.rows();
  }
  const std::string file = CTXT().toStdString();
  // The text is converted to CP1250 before writing; a failed write throws an Error carrying errno.
  if (!sys::writeFileAtomic(file, toCp1250(text)))
    throw Error(file, "write", errno, "Lista nije upisana.");
  print::NO2(file, 32, 26);
}

}  // namespace kirav::charges
