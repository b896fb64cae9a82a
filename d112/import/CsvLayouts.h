#pragma once
// The layouts of the ten payroll files of each version of the form, made
// from the field catalogue beside the layout of the declaration file, so
// that the files and the declaration file never disagree.

#include "d112/D112Catalogue.h"
#include "d112/database/D112Csv.h"

namespace pv::d112 {

QList<CsvLayout> csvLayoutsOf(const D112Catalogue& catalogue);

// Installs the compiled-in catalogue's layouts as the source of the import
// and of the split (made once, on first use).
void installCsvLayouts();

} // namespace pv::d112
