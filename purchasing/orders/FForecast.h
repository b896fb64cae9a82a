#pragma once
// The supply order's screen ("Comanda aprovizionare"): the forecast inputs,
// "Forecast" (only while the document has no lines and is open), the line
// filter by the suggested quantity, and the approval state ("Aprobat",
// "Procesat"). Only the requested quantity is typed in the lines, and only
// while the document is open.

#include "framework/documents/forms/FDoc.h"

class QComboBox;

namespace pv {

class TFBOForecast;

class TFFForecast : public TFFDoc {
    Q_OBJECT
public:
    explicit TFFForecast(QObject* owner = nullptr);

    TFBOForecast* Forecast() const;
    QAction* acForecast() const { return m_acForecast; }
    QComboBox* cbFiltru() const { return m_filter; }

    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;
    void ActionList1Update() override;

private:
    QAction* m_acForecast = nullptr;
    QComboBox* m_filter = nullptr;
};

} // namespace pv
