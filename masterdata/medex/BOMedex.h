#pragma once
// The versions of the national medicines list (Medex) and the medicines of
// each. A version is a row the user adds with the date it is valid from;
// its medicines come from a file the program imports when the user starts
// the import on the new, unsaved version (in place of a job of the
// database server). The medicines are read-only here.

#include "masterdata/common/BONomenclatorDetaliu.h"
#include "masterdata/products/MedexImport.h"

namespace pv {

class TFBOMedex : public TFBONomenclatorDetaliu {
    Q_OBJECT

public:
    using TFBONomenclatorDetaliu::TFBONomenclatorDetaliu;

    bool CanInsertDetail() override { return false; }
    bool CanDeleteDetail() override { return false; }
    bool CanModifyDetail() override { return false; }

    // A new version: its key, and the user who imports it.
    Q_INVOKABLE void MedexPutMasterId();
    // Only a new, unsaved version is imported (one being typed, or one a
    // refused import left unsaved).
    bool CanStartImport() const;
    // Raises the reason the current version cannot be imported into (not a
    // new one, or without its validity date).
    void CheckImportable();
    // Refuses a version without a validity date; otherwise stamps it with
    // the server's date and saves it together with the file's medicines in
    // one transaction, then re-reads them. The outcome says how many were
    // imported or why none were: a refused file saves no version (the new
    // row stays unsaved on the card, to be imported again or cancelled).
    TMedexImportResult StartImport(const QString& FileName);

protected:
    // The file's medicines go in with the version's row.
    void AfterUpdatesTran() override;

private:
    QString m_ImportFile;
    int m_Imported = 0;
};

} // namespace pv
