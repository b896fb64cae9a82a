/*
 * Asks for one number in a modal window and compares it with a list of bounds. InputValue takes
 * the shared form, loads the question with Prepare, runs the window and reads the result with
 * Value. OKClick keeps the window open while CheckBounds returns a message. The form is reused, so
 * Prepare must run before each showing to replace the kind, bounds and text of the previous
 * question.
 */
#include "shell/tools/InputValue.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/MessageHook.h"
#include "platform/widgets/Containers.h"
#include "platform/db/Money.h"
#include "shell/MainForm.h"

namespace pv {

namespace {

// Integers and money compare as money: the bounds may be of either kind.
std::optional<Money> inputAsMoney(const QVariant& v)
{
    // Null has no amount: as a bound it is skipped by CheckBounds, as a value it breaks the bounds
    // that do have one.
    if (v.isNull())
        return std::nullopt;
    if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    // Floating-point values are taken before the integer attempt below, which would lose the
    // fraction of a bound such as 2.5.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Money::tryFromDouble(v.toDouble());
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok)
        return Money::tryFromInt(i);
    // Reached by text that is no whole number, such as a bound given as the string "12.5".
    return Money::parse(v.toString());
}

QString inputBoundText(const QVariant& bound)
{
    if (bound.userType() == qMetaTypeId<Money>())
        return bound.value<Money>().toString(2);
    return bound.toString();
}

} // namespace

TFFInputValue::TFFInputValue(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFInputValue"));
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    // Enter presses OK.
    const auto buttons = wdg::dialogButtonRow(this, QStringLiteral("OK"), QStringLiteral("btnOK"),
                                              QStringLiteral("Cancel"), QStringLiteral("btnCancel"), true);
    btnOK = buttons.accept;
    btnCancel = buttons.reject;
    auto* main = new QVBoxLayout(this);
    main->addWidget(edtValue);
    main->addLayout(buttons.row);
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
}

void TFFInputValue::Prepare(int Kind, const QVariant& Default, const QList<TOperand>& Operands,
                            const QList<QVariant>& Bounds, const QString& Caption)
{
    setWindowTitle(Caption);
    m_kind = Kind;
    m_operands = Operands;
    m_bounds = Bounds;
    edtValue->clear();
    if (!Default.isNull()) {
        const auto m = inputAsMoney(Default);
        // Kind 0 shows the default as it is. For other kinds a numeric default is shown as money
        // text, and one that cannot be read as money keeps its own text.
        edtValue->setText(Kind == 0 || !m ? Default.toString() : m->toString(2));
    }
    edtValue->selectAll();
    edtValue->setFocus();
}

QVariant TFFInputValue::Value() const
{
    const QString text = edtValue->text().trimmed();
    if (m_kind == 0) {
        bool ok = false;
        // Empty text, "12.5" or a number beyond the range of int fails here and gives null.
        const int v = text.toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    const auto m = Money::parse(text);
    return m ? QVariant::fromValue(*m) : QVariant();
}

// Checks operand and bound pairwise by position, stopping at the shorter list. With 13 typed
// against oBige 1 and oSmalle 12, the first pair leaves the message empty and the second returns
// "Introduceti o valoare mai mica sau egala cu 12".
QString TFFInputValue::CheckBounds() const
{
    const auto value = inputAsMoney(Value());
    for (int i = 0; i < m_operands.size() && i < m_bounds.size(); ++i) {
        const auto bound = inputAsMoney(m_bounds[i]);
        if (!bound)
            continue;
        // A value that is no number breaks every bound.
        const TOperand op = m_operands[i];
        QString message;
        switch (op) {
        case TOperand::oSmall:
            if (!value || !(*value < *bound))
                message = QStringLiteral("Introduceti o valoare mai mica decat ");
            break;
        case TOperand::oSmalle:
            if (!value || !(*value <= *bound))
                message = QStringLiteral("Introduceti o valoare mai mica sau egala cu ");
            break;
        case TOperand::oBig:
            if (!value || !(*value > *bound))
                message = QStringLiteral("Introduceti o valoare mai mare decat ");
            break;
        case TOperand::oBige:
            if (!value || !(*value >= *bound))
                message = QStringLiteral("Introduceti o valoare mai mare sau egala cu ");
            break;
        }
        if (!message.isEmpty())
            return message + inputBoundText(m_bounds[i]);
    }
    return QString();
}

bool TFFInputValue::OKClick()
{
    const QString message = CheckBounds();
    if (!message.isEmpty()) {
        ShowMessage(message, MessageKind::Warning);
        return false;
    }
    accept();
    return true;
}

TFFInputValue* InputValueForm()
{
    // QPointer becomes null if the form is destroyed, so the next call makes a new one instead of
    // using a dangling pointer.
    static QPointer<TFFInputValue> form;
    if (!form)
        form = new TFFInputValue(nullptr);
    return form;
}

QVariant InputValue(int Kind, const QVariant& Default, const QList<TOperand>& Operands,
                    const QList<QVariant>& Bounds, const QString& Caption)
{
    TFFInputValue* f = InputValueForm();
    f->Prepare(Kind, Default, Operands, Bounds, Caption);
    if (RunModal(f) != QDialog::Accepted)
        return QVariant();
    // The text is read again after closing. With no bounds to check, OK on text that is no number
    // also ends in a null answer.
    return f->Value();
}

} // namespace pv

#include "moc_InputValue.cpp"
