#pragma once
// The text of an HTML page read from the web, as lines. A lexer of its own,
// one pass over the page with no tree and no recursion: it loads nothing
// the page names (style sheets, images, imports, frames, local files), runs
// no script, and its time grows with the page's length alone, however
// deeply the page nests.
//
// Every block (paragraph, heading, list item, table row, line break, ...)
// ends a line, and every table cell is a line of its own; a cell with no
// text is an empty line, so that a reader that takes "the line after a
// label" never takes the next cell's label for an empty value. Other empty
// blocks give no line. Runs of white space become one blank, lines are
// trimmed, character references (&amp;, &#259;, &#x103;, ...) are decoded,
// and script, style and title texts are left out. The bytes are read in the
// encoding the page declares (UTF-8 when it declares none).

#include <QByteArray>
#include <QStringList>

namespace pv::net {

QStringList htmlTextLines(const QByteArray& page);

} // namespace pv::net
