#pragma once
// The layouts of the declaration file, made from the field catalogue: for
// each dataset of a version that has a file element, which element its rows
// become and which of its fields become attributes (the catalogue's `xml`
// names, in catalogue order, each in its field's element).

#include <QString>

#include "d112/D112Catalogue.h"
#include "d112/database/DeclarationText.h"

namespace pv::d112 {

DeclarationLayout declarationLayout(const D112Catalogue& catalogue, const QString& version);

// The version of the catalogue whose periods hold An/Luna; raises
// pv::db::DbError when none does.
QString versionOfPeriod(const D112Catalogue& catalogue, int An, int Luna);

// Installs the compiled-in catalogue as the source of the layouts that
// sv_GenereazaXML writes with (each version's layout made once).
void installDeclarationLayouts();

} // namespace pv::d112
