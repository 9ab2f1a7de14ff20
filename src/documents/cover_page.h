#pragma once
// The body of the enrolment contract: fourteen paragraphs written into the open writer. The
// two head lines, the title with the contract's number and date, the parties, the child block
// from the register's current card (an empty value prints as a run of underscores to be filled
// in by hand), the seven articles with the signature block, and the line of a withdrawn child.
// With SERBIANCYRILIC "YES" (in any letter case) every text but the withdrawn line is written
// in Cyrillic.
#include <QString>

#include "documents/contract.h"
#include "platform/rtf/rich_text.h"

namespace kirav::documents {

void COVER_PAGE(rtf::RICHTEXT& writer, const ContractValues& values);

// The seven articles and the signature block: 69 lines, each ending in CR LF.
QString contractArticles();

}  // namespace kirav::documents
