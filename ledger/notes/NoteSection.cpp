/*
 * Gives the parts of an accounting note their way to its data: each dataset accessor forwards to
 * the note held by reference, so the section stores no dataset pointer of its own, and the
 * dictionary is fetched anew at each call.
 */
#include "ledger/notes/NoteSection.h"

#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "ledger/notes/BONotaContabila.h"

namespace pv {

ds::DataSet* NoteSection::Master() const { return m_note.Master(); }
ds::DataSet* NoteSection::Detail() const { return m_note.Detail(); }
ds::DataSet* NoteSection::NotaXCentruCost() const { return m_note.NotaXCentruCost(); }
ds::DataSet* NoteSection::NotaXAtribut() const { return m_note.NotaXAtribut(); }
ds::DataSet* NoteSection::ElemNotaXTVA() const { return m_note.ElemNotaXTVA(); }
ds::DataSet* NoteSection::CentruCost() const { return m_note.CentruCost(); }
ds::DataSet* NoteSection::CentruCostLocate() const { return m_note.CentruCostLocate(); }
ds::DataSet* NoteSection::FakeCentru() const { return m_note.FakeCentru(); }
ds::DataSet* NoteSection::Accounts() const { return m_note.Accounts(); }

TFBODictionary& NoteSection::dictionary()
{
    // Raising on a missing dictionary lets callers use the reference without a null test.
    TFBODictionary* d = FBODictionary();
    if (!d)
        RaiseError(QStringLiteral("Dictionarul nu este creat"));
    return *d;
}

} // namespace pv
