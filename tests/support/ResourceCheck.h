#pragma once
// The check that every resource of a test program loads: each file under
// ":/bo" onto a bare object (constructor only, no database) made from the
// class or kind it names, and every registered kind has a resource. Call it
// after the registration functions of the libraries the test links.
// References to the dictionary's shared lookups are checked against a set
// of them made for the check when there is none; datasets marked Active are
// not opened.
#include <gtest/gtest.h>

#include <memory>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/Resource.h"

namespace pv::test {

inline void ExpectEveryResourceLoads()
{
    pv::RescanResources();
    std::unique_ptr<QObject> sharedLookups;
    if (!pv::SharedLookupOwner()) {
        sharedLookups = std::make_unique<QObject>();
        pv::CreateDictionaryLookups(sharedLookups.get());
    }
    const bool opened = pv::OpenActiveDataSets();
    pv::SetOpenActiveDataSets(false);
    struct Restore {
        bool open;
        ~Restore() { pv::SetOpenActiveDataSets(open); }
    } restore{opened};
    for (const QString& path : pv::ResourceFiles()) {
        SCOPED_TRACE(path.toStdString());
        const QString cls = pv::ResourceClassName(path);
        const QString kind = pv::ResourceKindName(path);
        ASSERT_FALSE(cls.isEmpty()) << "the resource names no class";
        const auto entry = pv::FindClass(kind.isEmpty() ? cls : kind);
        if (!kind.isEmpty()) {
            ASSERT_TRUE(entry.has_value()) << "kind " << kind.toStdString() << " is not registered";
            EXPECT_TRUE(entry->isKind()) << kind.toStdString() << " is registered as a class";
        } else {
            ASSERT_TRUE(entry.has_value()) << "class " << cls.toStdString() << " is not registered";
        }
        std::unique_ptr<QObject> obj(entry->allocate(nullptr));
        try {
            pv::LoadResources(obj.get());
        } catch (const pv::ResourceError& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_TRUE(pv::AppliedResources(obj.get()).contains(path));
    }
    for (const QString& kind : pv::RegisteredKindNames())
        EXPECT_FALSE(pv::ResourcePathOf(kind).isEmpty()) << "kind " << kind.toStdString() << " has no resource";
}

} // namespace pv::test
