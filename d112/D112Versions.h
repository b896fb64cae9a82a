#pragma once
// The versions of the D112 declaration form: one row per legal version of
// the official form, each naming its business-object and screen classes,
// the months it lists, the catalogue version of its field set, its page
// description, its annex report and the switches of the rules that differ.
//
// Every version works through the one business object TFBOD1122501Velmora
// and the one screen TFFD1122501Velmora: the registry makes each version's
// class names as kinds of those two classes, built with their row
// (RegisterD112Versions). A version is a row here, its field differences in
// D112Catalogue.xml (`from`/`to`), its page differences in its page
// description and, when its screen differs in data (caption, list columns),
// a form kind resource; no class is copied. docs/d112.md says how to add one.

#include <QByteArray>
#include <QList>
#include <QString>

namespace pv::d112 {

struct D112Version {
    QString token;        // follows "D112" in the class names: "201901", "iunie22", "2501"
    QString boClass;      // business object class name ("TFBOD112201901Velmora")
    QString formClass;    // screen class name ("TFFD112201901Velmora")
    QString action;       // main-window action that opens the screen
    int firstMonth = 0;   // first month listed, yyyymm
    int lastMonth = 0;    // last month listed, yyyymm; 0: no end
    QString catalogue;    // catalogue version of the field set ("1901")
    QString pages;        // page description of the screen ("D1122501Pages")
    QString annexReport;  // report file of the annex 1.1 print
    // --- switches of the rules
    bool sectionC = true;            // the insured section C exists
    bool copyDeclaration = true;     // the declaration copy (sv_CopiazaDeclaratie) exists
    bool olderInsuredRules = false;  // the simpler insured-person rules of 2019-01..06
    bool duplicateInDocumentView = false; // the duplicate action stays available while a declaration is open
    // "Concedii medicale" as the forms up to December 2019 have it: a new
    // certificate only when the certificates' page is hidden (from 2020, and
    // in 2019-01..06: whenever it is pressed away from section B).
    bool newCertificateWhenPageHidden = false;
    // The object name of the duplicate action (rights and saved layouts name
    // it): acFaDuplicat in the form of 2019-04..06.
    QString copyActionName = QStringLiteral("acCopiazaDeclaratie");

    // Whether a declaration of An/Luna is listed by this version.
    bool Lists(int An, int Luna) const;
};

// Every version, oldest first.
const QList<D112Version>& D112Versions();
// The version of a token, of a business-object or screen class name
// (compared without case); nullptr when none.
const D112Version* D112VersionByToken(const QString& token);
const D112Version* D112VersionOfClass(const QString& className);
// The version whose months hold An/Luna; nullptr when no version lists it.
const D112Version* D112VersionForMonth(int An, int Luna);
// The version of a stored declaration, by its month; raises (RaiseError)
// "Nu exista o versiune a declaratiei D112 pentru luna L/A." when no
// version lists it, and when the declaration does not exist.
const D112Version& D112VersionOfDeclaration(int IdFG, int IdDeclaratie);
// The version the business object of 2025 was made for.
const D112Version& D112CurrentVersion();

// The resource (class `className`) made of the parts of
// D112VersionParts.xml that the catalogue version `catalogue` takes: the
// lookups over the fields and datasets that only some versions have.
// Throws std::runtime_error naming the line on a fault of the file.
QByteArray VersionPartsResource(const QString& catalogue, const QString& className);

// Whether a field of a dataset ("Master", "bifa_AgConLK") is one that a
// part of D112VersionParts.xml declares: a field only some versions have.
bool IsVersionPartField(const QString& dataSet, const QString& field);

// Registers every version's business-object and screen class names.
void RegisterD112Versions();

} // namespace pv::d112
