/*
 * Stops requests to add a document, to add a line or to delete a line: the handlers do nothing but
 * call Abort, so the request ends before any row changes.
 */
#include "stock/tools/BOCorectieDocument.h"

#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"

namespace pv {

void TFBOCorectieDocument::BOManager_MD_OnAddMaster() { Abort(); }
void TFBOCorectieDocument::BOManager_MD_OnAddDetail() { Abort(); }
void TFBOCorectieDocument::BOManager_MD_OnDeleteDetail() { Abort(); }
void TFBOCorectieDocument::MasterBeforeInsert(ds::DataSet*) { Abort(); }
void TFBOCorectieDocument::DetailBeforeInsert(ds::DataSet*) { Abort(); }
void TFBOCorectieDocument::DetailBeforeDelete(ds::DataSet*) { Abort(); }

} // namespace pv

#include "moc_BOCorectieDocument.cpp"
