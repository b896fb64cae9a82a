#pragma once
// The shared prompt for one number with bounds: InputValue shows it and
// answers the value typed (an integer for Kind 0, a pv::Money for Kind 1)
// when the user closes it with OK, a null QVariant otherwise. Every bound
// is checked when the window is closed with OK; the first failing one is
// shown and the window stays.
//
//   QVariant v = InputValue(0, 1, {TOperand::oBige, TOperand::oSmalle}, {1, 12}, "Luna");

#include <QDialog>
#include <QList>
#include <QVariant>

class QLineEdit;
class QPushButton;

namespace pv {

// How the value must stand to its bound: below, at most, above, at least.
enum class TOperand { oSmall, oSmalle, oBig, oBige };

class TFFInputValue : public QDialog {
    Q_OBJECT
public:
    explicit TFFInputValue(QWidget* parent = nullptr);

    QLineEdit* edtValue = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Prepares the prompt for one question.
    void Prepare(int Kind, const QVariant& Default, const QList<TOperand>& Operands, const QList<QVariant>& Bounds,
                 const QString& Caption);
    // The value typed (int or pv::Money), null when the text is no number.
    QVariant Value() const;
    // The message of the first bound the value breaks; empty when none does.
    QString CheckBounds() const;
    // The OK button: closes with OK only when every bound holds.
    bool OKClick();

private:
    int m_kind = 0;
    QList<TOperand> m_operands;
    QList<QVariant> m_bounds;
};

// The process's one prompt (made on first use, hidden between uses).
TFFInputValue* InputValueForm();

QVariant InputValue(int Kind, const QVariant& Default, const QList<TOperand>& Operands,
                    const QList<QVariant>& Bounds, const QString& Caption);

} // namespace pv
