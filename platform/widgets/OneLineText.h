#pragma once
// What a one-line text box takes: tabs and line breaks (a pasted cell or
// paragraph) become single spaces, so nothing invisible is stored in a
// one-line field; a text longer than the field holds is refused whole,
// with the limit said, instead of being cut where the field ends.

#include <QLineEdit>
#include <QValidator>

namespace pv::wdg {

class OneLineText : public QValidator {
    Q_OBJECT
public:
    explicit OneLineText(QLineEdit* box);
    // 0: no limit.
    void setLimit(int characters) { m_limit = characters; }
    int limit() const { return m_limit; }
    State validate(QString& input, int& pos) const override;
    // The text a one-line field keeps of `text`: each run of tabs and line
    // breaks one space.
    static QString flattened(const QString& text);

private:
    QLineEdit* m_box;
    int m_limit = 0;
};

} // namespace pv::wdg
