#pragma once
// A user's hands on the account picker: while an AccountPicking lives, the
// picker that opens gets `symbol` typed into its box and "Adauga" clicked.
//
//   pv::test::AccountPicking pick(QStringLiteral("371"));
//   ClickCellButton(lines, row, "Cont");
//   EXPECT_TRUE(pick.picked);

#include <QDialog>
#include <QString>
#include <QTest>

#include "framework/data/ModalRun.h"
#include "ledger/accounts/AccountPicker.h"
#include "tests/support/UserInput.h"

namespace pv::test {

struct AccountPicking {
    explicit AccountPicking(const QString& symbol)
        : hook([this, symbol](QDialog& d) {
              auto* picker = qobject_cast<pv::TFFAlegereCont*>(&d);
              if (!picker)
                  return int(QDialog::Rejected);
              picked = true;
              picker->show();
              TypeInto(picker->Edit1, symbol);
              QTest::mouseClick(picker->btnAdauga, Qt::LeftButton);
              return picker->result();
          })
    {
    }
    bool picked = false;
    pv::ScopedModalHook hook;
};

} // namespace pv::test
