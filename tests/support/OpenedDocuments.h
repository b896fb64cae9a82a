#pragma once
// The files the program hands to the desktop's opener while it lives, in
// order, none of them really opened; the desktop's opener comes back after.
//
//   pv::test::OpenedDocuments opened;
//   ... "Vezi" ...
//   EXPECT_EQ(opened.files, QStringList{expected});

#include <QStringList>

#include "platform/system/ShellOpen.h"

namespace pv::test {

struct OpenedDocuments {
    QStringList files;
    OpenedDocuments()
        : m_previous(sys::setDocumentOpener([this](const QString& file) {
              files << file;
              return true;
          }))
    {
    }
    ~OpenedDocuments() { sys::setDocumentOpener(m_previous); }
    OpenedDocuments(const OpenedDocuments&) = delete;
    OpenedDocuments& operator=(const OpenedDocuments&) = delete;

private:
    sys::DocumentOpener m_previous;
};

} // namespace pv::test
