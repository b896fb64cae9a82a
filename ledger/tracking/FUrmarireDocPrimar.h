#pragma once
// "Urmarire documente primare" (TFFUrmarireDocPrimar): the list of primary
// documents with their notes, the tick column, the count of rows, and the
// batch commands below it ("Genereaza note", "Sterge note", "Sterge
// documente", each after its question, with the progress window), the
// single-row commands ("Vezi document primar", "Vezi nota contabila"),
// "Check all" and "Trece peste erori" (no message for a failing document).

#include <functional>

#include "framework/forms/FMaster.h"

class QCheckBox;
class QLabel;

namespace pv {

class TFBOUrmarireDocPrimar;

class TFFUrmarireDocPrimar : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFUrmarireDocPrimar(QObject* owner = nullptr);

    TFBOUrmarireDocPrimar* Urmarire() const;
    QLabel* lblCount = nullptr;
    QCheckBox* chkTrecePesteErori = nullptr;

    void FormCreate() override;
    void ActionList1Update() override;

    void PostSelected();
    void DeleteSelectedNotes();
    void DeleteSelected();

    // Reports the bar's value after each document (tests read it).
    std::function<void(int)> OnProgress;

private:
    enum class Batch { Post, DeleteNotes, DeleteDocuments };
    void runBatch(Batch what);
    void updateCount();
    QAction* makeCommand(const QString& caption, const char* name, std::function<void()> run);
};

} // namespace pv
