#pragma once
// Puts a handler of its own in front of a dataset's open: the dataset's
// previous BeforeOpen handler runs first, then the hook's. Detaching (or
// destroying the hook) gives the dataset its previous handler back, so the
// dataset never calls into an object that is gone.

#include <QPointer>
#include <functional>

#include "platform/dataset/DataSet.h"

namespace pv {

class BeforeOpenHook {
public:
    BeforeOpenHook() = default;
    BeforeOpenHook(const BeforeOpenHook&) = delete;
    BeforeOpenHook& operator=(const BeforeOpenHook&) = delete;
    ~BeforeOpenHook() { detach(); }

    ds::DataSet* dataSet() const { return m_dataSet; }

    // Hooks `handler` into `d` (nullptr: only detaches). Attaching the same
    // dataset again changes nothing.
    void attach(ds::DataSet* d, std::function<void(ds::DataSet&)> handler)
    {
        if (m_dataSet == d)
            return;
        detach();
        m_dataSet = d;
        if (!d)
            return;
        m_previous = d->beforeOpen;
        d->beforeOpen = [this, handler = std::move(handler)](ds::DataSet& ds) {
            if (m_previous)
                m_previous(ds);
            handler(ds);
        };
    }

    void detach()
    {
        if (m_dataSet)
            m_dataSet->beforeOpen = m_previous;
        m_previous = nullptr;
        m_dataSet = nullptr;
    }

private:
    QPointer<ds::DataSet> m_dataSet;
    ds::DataSet::Event m_previous;
};

} // namespace pv
