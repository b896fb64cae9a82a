#pragma once
// "Validari generale": the runs of the database's document checks
// (_V_Validari), each with its findings (an error or a warning within a
// group) and the documents of each finding. The user starts a run, reads a
// finding's documents, opens one, and marks the documents of a warning as
// resolved ("Rezolvat", saved with "Salveaza"). Ticks not yet saved are
// written when the user moves to another finding, so none is lost.

#include "framework/data/BOMaster.h"

namespace pv {

class TQivClientDataSet;

class TFBOValidari : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    TQivClientDataSet* Detail() const;
    TQivClientDataSet* DetailDocument() const;

    // "Valideaza": a new run of the checks, then the list read again.
    void RunValidation();
    // "Reciteste documente": the documents of the current finding.
    void ReloadDocuments();
    void OpenDocument();
    void ShowMap();
    // The list of a new screen: the newest run only.
    void ShowNewestOnly();

    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterAfterClose(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailBeforeScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterClose(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void BOManagerInitializeDictionary();

private:
    void keepTicks();
    bool m_reloadingChecks = false;
};

} // namespace pv
