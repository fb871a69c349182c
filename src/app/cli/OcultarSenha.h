#pragma once

// The password of a server given with --banco, kept out of the process's arguments: those are
// anyone's to read (ps, /proc/PID/cmdline) for as long as the run lasts.
namespace cli {

// Overwrites, in place, every password that the values of the program's --banco options in
// `argv` write, once they have been read.
void ocultarSenhas(int argc, char* argv[]);

}  // namespace cli
