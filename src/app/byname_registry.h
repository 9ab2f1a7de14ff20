#pragma once
// The program's functions callable by name, registered at start-up (one line per operation),
// and the by-name objects of the program values they take or give.
#include <memory>

#include "common/register_view.h"
#include "platform/byname/value.h"
#include "platform/rtf/rich_text.h"

namespace kirav::app {

void registerByNameFunctions();

// The RTF writer as an object of class RICHTEXT: hFile (read only), lTrimSpaces (read and
// write, on the writer itself) and the methods
//   PageSetup(left, right, top, bottom, width, height, tab, ...)  margins and tab NIL = 0,
//     width and height NIL = A4 portrait; positions 8 to 12 are accepted and ignored;
//   Paragraph(text, font, points, appearance, alignment, ...)  NIL = the writer's default,
//     alignment "CENTER" or "LEFT" (NIL = left); positions 6 to 21 are accepted and ignored;
//   xEnd()  ends the document; .T. when the whole file was written.
byname::ObjectRef richTextObject(std::unique_ptr<rtf::RICHTEXT> writer);

// The register's browse as an object of class BROWSE: refreshall re-walks and redraws it.
// Operations that take the register's browse or its element list (GetList) find the view in
// it: the browse's part redraws the rows, the list's part redisplays the elements.
byname::ObjectRef browseObject(std::shared_ptr<common::RegisterView> view);

}  // namespace kirav::app
