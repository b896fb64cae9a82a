#include "platform/widgets/OneLineText.h"

#include <QPointer>
#include <QTimer>

#include "platform/dataset/InputError.h"
#include "platform/widgets/DataAwareControl.h"

namespace pv::wdg {

OneLineText::OneLineText(QLineEdit* box) : QValidator(box), m_box(box)
{
    // The box's own cut is replaced by the refusal below.
    box->setMaxLength(32767);
}

QString OneLineText::flattened(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inBreak = false;
    for (const QChar ch : text) {
        const bool isBreak = ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\v' || ch == u'\f'
                             || ch == QChar(QChar::LineSeparator) || ch == QChar(QChar::ParagraphSeparator);
        if (isBreak) {
            if (!inBreak)
                out += u' ';
        } else {
            out += ch;
        }
        inBreak = isBreak;
    }
    return out;
}

QValidator::State OneLineText::validate(QString& input, int& pos) const
{
    const QString flat = flattened(input);
    if (flat.size() != input.size()) {
        pos = std::min<int>(int(flat.size()), pos);
        input = flat;
    } else if (flat != input) {
        input = flat;
    }
    if (m_limit > 0 && input.size() > m_limit) {
        // A stored text shown by the program is shown whole; only what the
        // user types or pastes into the box is refused.
        if (!m_box->hasFocus())
            return Intermediate;
        // Said once the box has put its text back (not from inside its
        // edit).
        const QString said = QStringLiteral("Textul are %1 caractere, dar campul primeste cel mult %2. "
                                            "Textul nu a fost preluat; scurtati-l.")
                                  .arg(input.size())
                                  .arg(m_limit);
        QPointer<QLineEdit> box(m_box);
        QTimer::singleShot(0, m_box, [box, said] {
            try {
                throw ds::InputError(said);
            } catch (const ds::InputError&) {
                DataAwareControl::reportError(box, said);
            }
        });
        return Invalid;
    }
    return Acceptable;
}

} // namespace pv::wdg

#include "moc_OneLineText.cpp"
