/*
 * Swaps in a Qt message handler that stores warnings and worse in a list, and puts the previous
 * handler back on destruction. Qt takes a plain function with no object pointer, so the list and
 * the category are static: only one instance may live at a time, and the category text must
 * outlive it.
 */
#pragma once
// Collects what QAbstractItemModelTester reports (in its Warning mode) while
// the object lives: warnings of `category`, or of any category when empty.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace pv::test {

class ModelTesterFailures {
public:
    explicit ModelTesterFailures(const char* category = nullptr)
    {
        s_category = category;
        s_failures.clear();
        m_old = qInstallMessageHandler(record);
    }
    ~ModelTesterFailures() { qInstallMessageHandler(m_old); }
    ModelTesterFailures(const ModelTesterFailures&) = delete;
    ModelTesterFailures& operator=(const ModelTesterFailures&) = delete;

    const QStringList& failures() const { return s_failures; }
    std::string text() const { return s_failures.join(QLatin1Char('\n')).toStdString(); }

private:
    // Messages are not passed on to the previous handler, so the list is the only place they show
    // up.
    static void record(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
    {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        const QString category = QString::fromLatin1(ctx.category ? ctx.category : "");
        if (s_category && category != QLatin1String(s_category))
            return;
        s_failures << QStringLiteral("%1: %2").arg(category, msg);
    }

    inline static QStringList s_failures;
    inline static const char* s_category = nullptr;
    QtMessageHandler m_old = nullptr;
};

} // namespace pv::test
