#pragma once
// "Medex": the versions of the medicines list; the card shows when the
// version was imported, the date it is valid from, "Start job import" and
// the version's medicines. The import asks for the file and shows its
// outcome.

#include <functional>

#include "masterdata/common/FNomenclatorDetaliu.h"

class QAction;
class QPushButton;

namespace pv {

class TFBOMedex;

class TFFMedex : public TFFNomenclatorDetaliu {
    Q_OBJECT

public:
    explicit TFFMedex(QObject* owner = nullptr);

    // Asks for the file to import (empty: none chosen); tests replace it.
    static std::function<QString(QWidget* parent)>& ChooseFile();

    TFBOMedex* Medex() const;
    QAction* acStartJob = nullptr;
    QPushButton* btnStartJob = nullptr;

    void ActionList1Update() override;
    Q_INVOKABLE void acStartJobExecute();
};

} // namespace pv
