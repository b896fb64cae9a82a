#pragma once
// "Urmarire documente primare": every primary document whose posting link
// is to be posted, with its accounting note or its absence. The accountant
// ticks documents and, in one batch, posts them again, deletes their notes
// or deletes the documents; each document's step is one procedure in a
// transaction of its own, so one failing document does not stop the
// others. Ticking is no change: the object never saves and never asks to.

#include <functional>

#include "framework/data/BOMaster.h"

namespace pv {

// The progress bar's steps of a batch of n documents: s per d documents
// (s = 100 / n, a half to the even whole number; below one, s = 1 and d
// = n / 100 rounded the same way), and the bar after document k (counted
// from 0), never 100 or more while the batch runs.
struct BatchProgress {
    int step = 100;
    int per = 1;
    explicit BatchProgress(int n);
    int after(int k) const;
};

class TFBOUrmarireDocPrimar : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    bool HasChanges() override { return false; }

    // One document's step: its procedure in a transaction of its own; an
    // error rolls that step back and is shown unless `silent`, never passed
    // on. True when the step went through.
    bool PostDocument(int IdSpatiu, int IdDocument, const QString& Tip, bool silent);
    bool DeleteNote(int IdSpatiu, int IdAccountingNote, const QString& Tip, bool silent);
    bool DeleteDocument(int IdSpatiu, int IdDocument, const QString& Tip, bool silent);

    // "Check all": the list read again with every row ticked (or none), the
    // user's filter off for that read only.
    void SelectAll(bool flag);
    void OpenPrimaryDocument();
    void ShowNote();

    // The ticked rows of the list as it stands: location, document, note
    // (null when none), kind code.
    struct Row {
        int idSpatiu = 0;
        int idDocument = 0;
        QVariant idAccountingNote;
        QVariant idSpatiuNota;
        QString tip;
    };
    QList<Row> SelectedRows();

    Q_INVOKABLE void MasterBeforeOpen(pv::ds::DataSet* DataSet);
    // The filter's lists.
    Q_INVOKABLE void BOManagerInitializeDictionary();

private:
    bool runStep(const QString& procedure, const QList<QPair<QString, QVariant>>& values, bool silent);
    int m_selectat = 0;
};

} // namespace pv
