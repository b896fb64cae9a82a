/*
 * Gives a document screen its forecast command and a line filter, and leaves the work of both to
 * the business object. Forecast() is the single way to that object and may return null, so each
 * use tests it. ActionList1Update brings the command and the lines' grid in step with the
 * document's state.
 */
#include "purchasing/orders/FForecast.h"

#include <QAction>
#include <QComboBox>

#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "purchasing/orders/BOForecast.h"

namespace pv {

TFFForecast::TFFForecast(QObject* owner) : TFFDoc(owner)
{
    setObjectName(QStringLiteral("FFForecast"));
    m_acForecast = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acForecast"),
                              QStringLiteral("Forecast"));
    connect(m_acForecast, &QAction::triggered, this, [this] {
        // Errors are shown here, since an exception must not leave a slot called by Qt.
        try {
            if (TFBOForecast* f = Forecast())
                f->RunForecast();
        } catch (const EAbort&) {
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    LoadClassResource(this, &staticMetaObject);
}

TFBOForecast* TFFForecast::Forecast() const { return qobject_cast<TFBOForecast*>(BO); }

QWidget* TFFForecast::HeadPlaceholder(const QString& name, QWidget* parent)
{
    if (name != QLatin1String("phFiltru"))
        return TFFDoc::HeadPlaceholder(name, parent);
    m_filter = new QComboBox(parent);
    m_filter->setObjectName(QStringLiteral("cbFiltru"));
    m_filter->addItems({QStringLiteral("Fara filtru"), QStringLiteral("Cant < 0"), QStringLiteral("Cant = 0"),
                        QStringLiteral("Cant > 0")});
    // The caption itself is what FilterLines receives, so rewording an entry changes its input.
    // Connected after the entries are added, so filling the box filters nothing.
    connect(m_filter, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (TFBOForecast* f = Forecast())
            f->FilterLines(text);
    });
    return m_filter;
}

void TFFForecast::ActionList1Update()
{
    TFFDoc::ActionList1Update();
    TFBOForecast* f = Forecast();
    m_acForecast->setEnabled(f && f->CanRunForecast());
    if (f && DBGrid2()) {
        const ds::DataSet* m = f->Master();
        // A closed or empty document counts as not open, and this is tested before its flags are
        // read.
        const bool open = m->isActive() && !m->isEmpty() && !documents::FlagSet(m, "IsConfirmat")
                          && !documents::FlagSet(m, "IsAnulat");
        DBGrid2()->setReadOnly(!open);
    }
}

} // namespace pv

#include "moc_FForecast.cpp"
