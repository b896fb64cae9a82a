#pragma once
// "Tip documente primare": the primary document types edited in the list
// (posting flag, folder of attachments) and the page of one, with its
// accounting document type and the button that opens it.

#include <functional>

#include "framework/forms/FMasterDetail.h"

class QPushButton;

namespace pv {

class TFFTipDocPrimar : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFTipDocPrimar(QObject* owner = nullptr);

    // Asks for a folder starting at the given one; an empty answer is a
    // cancel. A folder dialog unless replaced (tests answer through it).
    std::function<QString(QWidget* parent, const QString& start)> FolderDialog;

    QPushButton* btnTipDocContabil = nullptr; // "Vezi / Modifica tipul de doc contabil"

    // The folder of the current row's attachments, chosen in a folder
    // dialog; the row takes it and is posted.
    void ChooseRepositoryPath();

    void FormCreate() override;
    void HeadBuilt() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace pv
