#pragma once
// Steps the document benchmarks share, written against any document
// business object (the consumption voucher, the outgoing documents, the
// client invoice): kept as templates so the support library needs no forms.

#include <QString>
#include <benchmark/benchmark.h>

#include "framework/data/MessageHook.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv::bench {

// Each iteration ticks "Confirmat" on the open document, saves it and
// unconfirms it, answering Yes to every question; `lines` items an iteration.
template <class Document>
void confirmThenUnconfirm(benchmark::State& state, Document& bo, int lines)
{
    pv::ScopedMessageHook yes([](const pv::MessageRequest&) { return pv::MessageButton::Yes; });
    pv::ds::DataSet* m = bo.Master();
    for (auto _ : state) {
        m->edit();
        m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        m->post();
        bo.Save();
        if (!bo.UnconfirmDocument())
            state.SkipWithError("not unconfirmed");
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

} // namespace pv::bench
