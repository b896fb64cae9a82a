#pragma once
// "Introducere parametrii": one row with one column per parameter of the
// formula under test, named after it; "Aplica formule" accepts the values,
// "Renunta" leaves them empty.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QVariant>

class QTableWidget;

namespace pv {

class TFFAttributeParams : public QDialog {
    Q_OBJECT

public:
    // The parameters in order, each with its declared type name.
    explicit TFFAttributeParams(const QList<QPair<QString, QString>>& params, QWidget* parent = nullptr);

    QTableWidget* Fields() const { return m_fields; }
    // The values typed, in the parameters' order (null where none).
    QList<QVariant> Values() const;

private:
    QTableWidget* m_fields = nullptr;
};

} // namespace pv
