#pragma once
// Registration of framework/data's classes by name. Called at start-up by
// the program (and by the registrations of the layers above); calling any
// of these again does nothing more.

namespace pv {

// Registers the business-object bases (TFBO and its master, master-detail
// and wizard kinds), the filter and report dataset classes, and makes the
// library's resources available.
void RegisterFrameworkDataClasses();

// The list filter's field classes (TFilterField, TOrderField).
void RegisterFilterClientDatasetClasses();
// The report dataset and its order field (TReportClientDataset,
// TReportOrderField).
void RegisterReportClientDatasetClasses();

} // namespace pv
