#pragma once
// The note's header: the reference lists opened with the dictionary, the
// defaults of a new note and of a new line, the checks before the header is
// posted, and the rules of the header's fields (the chart, the date and its
// period, the document date, the partner the lines follow, the state's
// text). TFBONotaContabila's handlers forward here.

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "ledger/notes/NoteSection.h"

namespace pv {

class NoteHeaderRules : public NoteSection {
public:
    explicit NoteHeaderRules(TFBONotaContabila& note) : NoteSection(note) {}

    void BOManagerInitializeDictionary();
    void BOManager_M_OnPutMasterId();
    void BOManager_M_OnCheckMaster();
    void BOManager_MD_OnPutDetailId();
    void MasterIdAccountSystemValidate(ds::Field* Sender);
    void MasterIdAccountSystemChange(ds::Field* Sender);
    void MasterDataValidate(ds::Field* Sender);
    void MasterDataChange(ds::Field* Sender);
    void MasterDocumentDateChange(ds::Field* Sender);
    void MasterIdPartenerChange(ds::Field* Sender);
    void MasterStateGetText(ds::Field* Sender, QString& Text, bool DisplayText);
    void MasterStateSetText(ds::Field* Sender, const QString& Text);
};

} // namespace pv
