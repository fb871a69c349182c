#pragma once

// Thrown out of a yield when the program was closed during it. It is not an error: it unwinds
// the work in progress (closing every file and the database on its way) and is caught only
// by the code that ends the program.
struct ProgramaEncerrado {};
