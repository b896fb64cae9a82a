#pragma once
// What every part of the accounting note business object reaches through
// the note it belongs to: the note's datasets and the small helpers their
// rules share. The parts (the cost-centre split, the posting models) derive
// from it; each keeps its own state, and the note (TFBONotaContabila)
// forwards its public methods to them, as the global dictionary does with
// its sections.

#include <QString>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"

namespace pv {

class TFBODictionary;
class TFBONotaContabila;

class NoteSection {
public:
    NoteSection(const NoteSection&) = delete;
    NoteSection& operator=(const NoteSection&) = delete;

protected:
    explicit NoteSection(TFBONotaContabila& note) : m_note(note) {}
    ~NoteSection() = default;

    // The note's datasets.
    ds::DataSet* Master() const;
    ds::DataSet* Detail() const;
    ds::DataSet* NotaXCentruCost() const;
    ds::DataSet* NotaXAtribut() const;
    ds::DataSet* ElemNotaXTVA() const;
    ds::DataSet* CentruCost() const;
    ds::DataSet* CentruCostLocate() const;
    ds::DataSet* FakeCentru() const;
    ds::DataSet* Accounts() const;

    static ds::Field* F(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }
    static Money moneyOf(const ds::Field* f) { return f->isNull() ? Money() : f->asMoney(); }
    static Money absMoney(Money m) { return m.raw() < 0 ? -m : m; }
    // The program's dictionary; refused when there is none.
    static TFBODictionary& dictionary();

    // Restores a flag when the scope ends, also on an error.
    struct FlagScope {
        bool& flag;
        bool restore;
        FlagScope(bool& f, bool during) : flag(f), restore(f) { flag = during; }
        ~FlagScope() { flag = restore; }
    };
    // Keeps a dataset's filter and puts it back when the scope ends.
    struct FilterScope {
        ds::DataSet* d;
        QString text;
        bool on;
        explicit FilterScope(ds::DataSet* ds) : d(ds), text(ds->filter()), on(ds->filtered()) {}
        ~FilterScope()
        {
            try {
                d->setFilter(text);
                d->setFiltered(on);
            } catch (...) {
            }
        }
    };

    TFBONotaContabila& m_note;
};

} // namespace pv
