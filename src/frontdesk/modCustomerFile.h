#pragma once
// The customer file's command: the main window's File, Export, Customer Details. The
// file's format, its export and its import are the domain's (domain/frontdesk/customerfile.h).
#include "domain/frontdesk/customerfile.h"

// Supervisors only; asks for the file, writes it and reports how many customers it holds.
void ExportCustomers();
