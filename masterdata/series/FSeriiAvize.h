#pragma once
// The number stock of delivery notes (and, as its kind TFFSeriiFacturi, of
// invoices): the list of numbers and a panel with the range ("de la" /
// "pana la"), prefix, suffix and print point, and the four operations. Each
// checks the range, asks with the count of numbers and runs the business
// object's operation; a refused question cancels silently.

#include "framework/forms/FMaster.h"

class QAction;
class QComboBox;
class QLineEdit;

namespace pv {

class TFBOSeriiAviz;

class TFFSeriiAvize : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFSeriiAvize(QObject* owner = nullptr);

    TFBOSeriiAviz* BOSerii() const;
    QAction* acGenereaza = nullptr;
    QAction* acSterge = nullptr;
    QAction* acAnuleazaSerii = nullptr;
    QAction* acAlocaPunct = nullptr;

protected:
    void FormShow() override;

private:
    // Range check, question, operation; false when anything stopped it.
    bool run(const QString& question,
        const std::function<void(int, int, const QVariant&, const QString&, const QString&)>& operation);
    void fillPrintPoints();

    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_sufix = nullptr;
    QComboBox* m_printPoint = nullptr;
};

} // namespace pv
